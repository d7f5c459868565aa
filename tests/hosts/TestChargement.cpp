// The built bundles load in a real plug-in host and show the parameters a DAW would list.

#include "Bundles.h"
#include "Hotes.h"

#include <gtest/gtest.h>

#include <array>

using hotes::Format;

namespace
{
struct Ligne
{
    const char* id;
    const char* nom;
};

// The parameters in the order the plug-in declares them (the host's order).
constexpr std::array<Ligne, 14> TABLE = {{{"sync", "Sync"},
                                          {"note", "Note"},
                                          {"rythme", "Rhythm"},
                                          {"temps", "Time"},
                                          {"feedback", "Feedback"},
                                          {"mode", "Mode"},
                                          {"coupeHaut", "High Cut"},
                                          {"coupeBas", "Low Cut"},
                                          {"modulation", "Modulation"},
                                          {"drive", "Drive"},
                                          {"ducking", "Ducking"},
                                          {"largeur", "Width"},
                                          {"mix", "Mix"},
                                          {"sortie", "Output"}}};

class Chargement : public testing::TestWithParam<Format>
{
};

TEST_P(Chargement, LeHoteVoitLesQuatorzeParametres)
{
    const auto f = GetParam();
    auto inst = hotes::charger(f);
    ASSERT_NE(inst.plugin, nullptr);
    EXPECT_EQ(inst->getName(), "Vastelo");
    EXPECT_EQ(inst->getLatencySamples(), 0);
    EXPECT_EQ(inst->getTotalNumInputChannels(), 2);
    EXPECT_EQ(inst->getTotalNumOutputChannels(), 2);

    const auto& params = inst->getParameters();
    if (f == Format::vst3)
    {
        // VST3: the plug-in's order, then the wrapper's own bypass parameter.
        ASSERT_EQ(params.size(), 15);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(params[i]->getName(256), TABLE[static_cast<size_t>(i)].nom) << "index " << i;
        EXPECT_EQ(params[14]->getName(256), "Bypass");
        EXPECT_EQ(inst->getBypassParameter(), params[14]);
    }
    else
    {
        // LV2 parameters are patch properties named <URI>:<id>; this host lists them sorted by
        // URI after its own bypass (the bundle's lv2:enabled port), so the check is that every
        // row is there under its own property and name.
        juce::StringArray noms;
        for (auto* p : params)
            noms.add(p->getName(256));
        ASSERT_EQ(params.size(), 15) << noms.joinIntoString(", ").toStdString();
        ASSERT_NE(inst->getBypassParameter(), nullptr);
        EXPECT_EQ(inst->getBypassParameter()->getName(256), "Bypass");
        for (const auto& ligne : TABLE)
        {
            auto* p = inst.parametre(ligne.nom);
            ASSERT_NE(p, nullptr) << "no parameter named " << ligne.nom;
            auto* hote = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
            ASSERT_NE(hote, nullptr);
            EXPECT_EQ(hote->getParameterID(), juce::String("des:" VASTELO_LV2_URI ":") + ligne.id)
                << ligne.nom;
        }
    }
}

TEST_P(Chargement, TextesDesValeurs)
{
    const auto f = GetParam();
    auto inst = hotes::charger(f);
    ASSERT_NE(inst.plugin, nullptr);

    // A VST3 host asks the plug-in for its texts. An LV2 host only has the bundle's description:
    // the labels of the choices and the switch, and plain numbers for the rest (compared as
    // numbers). Rows run in order; `entree` null = the value at that point, else typed first.
    struct Cas
    {
        const char* nom;
        const char* entree;
        const char* vst3;
        const char* lv2;
    };
    const Cas cas[] = {{"Sync", nullptr, "On", "On"},
                       {"Note", nullptr, "1/4", "1/4"},
                       {"Rhythm", nullptr, "Straight", "Straight"},
                       {"Mode", nullptr, "Ping-Pong", "Ping-Pong"},
                       {"Feedback", nullptr, "35", "35"},
                       {"Time", nullptr, "300", "300"},
                       {"High Cut", nullptr, "8000", "8000"},
                       {"Output", nullptr, "0.0", "0"},
                       {"High Cut", "20000", "Off", "20000"},
                       {"Time", "12.5", "12.5", "12.5"},
                       {"Output", "3.5", "+3.5", "3.5"},
                       {"Note", "1/16", "1/16", "1/16"},
                       {"Rhythm", "Triplet", "Triplet", "Triplet"},
                       {"Mode", "Mono", "Mono", "Mono"},
                       {"Sync", "Off", "Off", "Off"}};
    for (const auto& c : cas)
    {
        if (c.entree != nullptr) inst.poserTexte(c.nom, c.entree);
        const auto texte = inst.texte(c.nom);
        const juce::String attendu(f == Format::vst3 ? c.vst3 : c.lv2);
        const auto contexte =
            juce::String(c.nom) +
            (c.entree != nullptr ? " set from " + juce::String(c.entree) : " at its default");
        if (f == Format::lv2 && attendu.containsOnly("0123456789.-"))
            EXPECT_NEAR(texte.getDoubleValue(), attendu.getDoubleValue(), 1e-3)
                << contexte << ": \"" << texte << "\"";
        else
            EXPECT_EQ(texte, attendu) << contexte;
    }
}

TEST(ChargementVst3, LEditeurGeneriqueDuHoteLitLesSaisiesFrancaises)
{
    // A VST3 host's generic editor hands the typed text to the plug-in through the wrapper's
    // parameter (getParamValueByString) and shows the plug-in's text of the value it gets back.
    // A bare number is in the unit of that text (Hz for High Cut); an unreadable text changes
    // nothing. Rows run in order.
    auto inst = hotes::charger(Format::vst3);
    ASSERT_NE(inst.plugin, nullptr);
    struct Cas
    {
        const char* nom;
        const char* entree;
        const char* texte;
    };
    const Cas cas[] = {{"High Cut", "12,5 kHz", "12500"}, {"High Cut", "9000", "9000"},
                       {"High Cut", "12k", "12000"},      {"Time", "1,2 s", "1200"},
                       {"Time", "12,5", "12.5"},          {"Output", "−6 dB", "-6.0"},
                       {"Output", "abc", "-6.0"},         {"Output", "‐4,5", "-4.5"},
                       {"Feedback", "45 %", "45"},        {"Note", "8", "1/8"}};
    for (const auto& c : cas)
    {
        inst.poserTexte(c.nom, juce::String::fromUTF8(c.entree));
        EXPECT_EQ(inst.texte(c.nom), juce::String(c.texte)) << c.nom << " set from \"" << c.entree << "\"";
    }
}

TEST(ChargementVst3, DureeDeTraineALaValeurParDefaut)
{
    // 1/4 at 120 BPM = 0.5 s, feedback 35 % (-9.12 dB a pass): 8 audible passes, + 0.1 s.
    auto inst = hotes::charger(Format::vst3);
    ASSERT_NE(inst.plugin, nullptr);
    inst.silence(hotes::BLOC);
    EXPECT_NEAR(inst->getTailLengthSeconds(), 4.1, 1e-3);
}

#if JUCE_WINDOWS
TEST(ChargementVst3, LeHoteLeTrouveLaOuIlCherche)
{
    // A Windows host scans the standard VST3 folders (Common Files\VST3 first): the installed
    // plug-in is among what it finds there.
    juce::VST3PluginFormat format;
    const auto trouves = format.searchPathsForPlugins(format.getDefaultLocationsToSearch(), true, false);
    EXPECT_TRUE(trouves.contains(juce::String::fromUTF8(hotes::binaireVst3().c_str()), true))
        << "searched " << format.getDefaultLocationsToSearch().toString() << ", found "
        << trouves.joinIntoString(", ");
}
#endif

INSTANTIATE_TEST_SUITE_P(Formats, Chargement, testing::ValuesIn(hotes::formats()), hotes::nomCas);
} // namespace
