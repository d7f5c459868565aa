// The factory presets as hosts find them: each .vstpreset loaded through the framework's VST3
// hosting, each pset:Preset of the LV2 bundle applied as a program through its LV2 hosting, and
// each .aupreset read as an Audio Unit host reads it (a property list whose "jucePluginState" data
// the wrapper hands to the plug-in; no Audio Unit host here, so those bytes are compared with the
// state the .vstpreset restores).
// Either way the instance then holds exactly the preset's fourteen values and an impulse comes back
// at the preset's echo time.

#include "Bundles.h"
#include "Hotes.h"
#include "Parametres.h"
#include "Presets.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>

using hotes::Format;

namespace
{
namespace pr = korvane::presets;
constexpr double BPM = 98.0;

// Echo time of a preset at BPM (note values as the engine's tables give them).
double tempsEchoS(const pr::Preset& p)
{
    constexpr std::array<double, 6> noires = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0};
    constexpr std::array<double, 3> facteurs = {1.0, 1.5, 2.0 / 3.0};
    if (p.valeurs[idx::sync] > 0.5f)
        return noires[static_cast<size_t>(p.valeurs[idx::note])] *
               facteurs[static_cast<size_t>(p.valeurs[idx::rythme])] * 60.0 / BPM;
    return p.valeurs[idx::temps] / 1000.0;
}

// Checks the instance's saved values and times its first echo.
void verifier(const hotes::Instance& inst, const pr::Preset& p)
{
    juce::MemoryBlock etat;
    inst->getStateInformation(etat);
    const auto xml = hotes::etatPlugin(etat);
    ASSERT_NE(xml, nullptr);
    for (size_t i = 0; i < IDS.size(); ++i)
    {
        const auto v = hotes::valeurSauvee(*xml, IDS[i]);
        ASSERT_TRUE(v.has_value()) << IDS[i];
        EXPECT_EQ(static_cast<float>(*v), p.valeurs[i]) << IDS[i];
    }

    // Echoes alone: the output minus the dry impulse (whole up to 50 % mix, times the output gain).
    const double t = tempsEchoS(p);
    const int debut = 1000;
    const auto entree =
        hotes::impulsion(static_cast<int>((t * 1.6) * hotes::FREQUENCE) + 2 * debut, debut, 0.5f, 0.5f);
    auto sortie = inst.traiter(entree);
    const float seche = std::min(2.0f * (1.0f - p.valeurs[idx::mix] / 100.0f), 1.0f) *
                        juce::Decibels::decibelsToGain(p.valeurs[idx::sortie]);
    for (int c = 0; c < 2; ++c)
        sortie.setSample(c, debut, sortie.getSample(c, debut) - seche * 0.5f);
    const int a = debut + static_cast<int>(0.5 * t * hotes::FREQUENCE);
    const int b = debut + static_cast<int>(1.5 * t * hotes::FREQUENCE);
    const int pic = hotes::niveauDans(sortie, 0, a, b) >= hotes::niveauDans(sortie, 1, a, b)
                        ? hotes::picDans(sortie, 0, a, b)
                        : hotes::picDans(sortie, 1, a, b);
    const double ms = (pic - debut) / hotes::FREQUENCE * 1000.0;
    EXPECT_NEAR(ms, t * 1000.0, 2.0) << "first echo at " << ms << " ms";
}

// A .vstpreset file given to a VST3 instance as a host's preset browser gives it; then the preset
// file the instance writes itself from its new state, as a host's "save preset" does.
bool chargerVstpreset(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& donnees,
                      juce::MemoryBlock& relu)
{
    struct Visiteur : juce::ExtensionsVisitor
    {
        const juce::MemoryBlock& donnees;
        juce::MemoryBlock& relu;
        bool charge = false;
        Visiteur(const juce::MemoryBlock& d, juce::MemoryBlock& r) : donnees(d), relu(r) {}
        void visitVST3Client(const VST3Client& client) override
        {
            charge = client.setPreset(donnees);
            relu = client.getPreset();
        }
    } visiteur(donnees, relu);
    plugin.getExtensions(visiteur);
    return visiteur.charge;
}

// A .vstpreset's parts: the 32-character class ID after "VST3" and the version, and the chunk
// named `id` ("Comp": the component state) found through the chunk list, whose offset ends the
// header. Little-endian throughout. Empty when the file has no such chunk or is cut short.
juce::String classeVstpreset(const juce::MemoryBlock& f)
{
    return f.getSize() >= 48 ? juce::String(static_cast<const char*>(f.getData()) + 8, 32) : juce::String();
}

juce::MemoryBlock morceauVstpreset(const juce::MemoryBlock& f, const char* id)
{
    const auto* d = static_cast<const char*>(f.getData());
    const auto taille = static_cast<juce::int64>(f.getSize());
    if (taille < 48) return {};
    const auto liste = static_cast<juce::int64>(juce::ByteOrder::littleEndianInt64(d + 40));
    if (liste < 48 || liste + 8 > taille || std::memcmp(d + liste, "List", 4) != 0) return {};
    const auto n = static_cast<juce::int64>(juce::ByteOrder::littleEndianInt(d + liste + 4));
    for (juce::int64 i = 0; i < n && liste + 8 + 20 * (i + 1) <= taille; ++i)
    {
        const char* entree = d + liste + 8 + 20 * i;
        const auto debut = static_cast<juce::int64>(juce::ByteOrder::littleEndianInt64(entree + 4));
        const auto longueur = static_cast<juce::int64>(juce::ByteOrder::littleEndianInt64(entree + 12));
        if (std::memcmp(entree, id, 4) == 0 && debut >= 0 && longueur >= 0 && debut + longueur <= taille)
            return juce::MemoryBlock(d + debut, static_cast<size_t>(longueur));
    }
    return {};
}

TEST(PresetsHotes, Vst3ChaqueFichierVstpreset)
{
    const juce::File dossier{juce::String::fromUTF8(hotes::presetsVst3().c_str())};
    for (const auto& p : pr::usine())
    {
        SCOPED_TRACE(p.nom.toStdString());
        const auto fichier = dossier.getChildFile(pr::nomFichier(p.nom) + ".vstpreset");
        juce::MemoryBlock donnees;
        ASSERT_TRUE(fichier.loadFileAsData(donnees)) << fichier.getFullPathName();
        auto inst = hotes::charger(Format::vst3, BPM);
        ASSERT_NE(inst.plugin, nullptr);
        juce::MemoryBlock relu;
        ASSERT_TRUE(chargerVstpreset(*inst.plugin, donnees, relu));
        verifier(inst, p);

        // The file holds what the plug-in's own VST3 wrapper writes for that state: the same
        // component class and the same component state, byte for byte.
        EXPECT_EQ(classeVstpreset(donnees), classeVstpreset(relu));
        const auto composant = morceauVstpreset(donnees, "Comp");
        EXPECT_GT(composant.getSize(), 0u);
        EXPECT_TRUE(composant == morceauVstpreset(relu, "Comp"))
            << "the file's component state (" << composant.getSize() << " bytes) is not the one the "
            << "instance writes (" << morceauVstpreset(relu, "Comp").getSize() << " bytes)";
    }
}

#if JUCE_PLUGINHOST_LV2
TEST(PresetsHotes, Lv2ChaquePresetDuBundle)
{
    // The framework's LV2 host offers the bundle's presets as programs, by their labels (in an
    // order of its own, so each instance is asked for the index of the one wanted).
    for (const auto& p : pr::usine())
    {
        SCOPED_TRACE(p.nom.toStdString());
        auto inst = hotes::charger(Format::lv2, BPM);
        ASSERT_NE(inst.plugin, nullptr);
        juce::StringArray noms;
        for (int i = 0; i < inst->getNumPrograms(); ++i)
            noms.add(inst->getProgramName(i));
        EXPECT_EQ(noms.size(), static_cast<int>(pr::usine().size())) << noms.joinIntoString(" | ");
        const int programme = noms.indexOf(p.nom);
        ASSERT_GE(programme, 0) << "not among " << noms.joinIntoString(" | ");
        inst->setCurrentProgram(programme);
        verifier(inst, p);
    }
}
#endif
} // namespace

// The Audio Unit preset files, written for this test by the Linux build (tests/hosts/CMakeLists.txt).
#if defined(VASTELO_PRESETS_AU)
namespace
{
// A four-character code as the Audio Unit property list stores it: a big-endian 32-bit integer.
juce::int64 code4(const char* c)
{
    return (static_cast<juce::int64>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<unsigned char>(c[1]) << 16) | (static_cast<unsigned char>(c[2]) << 8) |
           static_cast<unsigned char>(c[3]);
}
} // namespace

TEST(PresetsHotes, AuChaqueFichierAupreset)
{
    const juce::File dossier(VASTELO_PRESETS_AU);
    for (const auto& p : pr::usine())
    {
        SCOPED_TRACE(p.nom.toStdString());
        const auto fichier = dossier.getChildFile(pr::nomFichier(p.nom) + ".aupreset");
        ASSERT_TRUE(fichier.existsAsFile()) << fichier.getFullPathName();
        const auto plist = juce::XmlDocument::parse(fichier);
        ASSERT_NE(plist, nullptr);
        ASSERT_TRUE(plist->hasTagName("plist"));
        EXPECT_EQ(plist->getStringAttribute("version"), "1.0");
        const auto* dict = plist->getChildByName("dict");
        ASSERT_NE(dict, nullptr);

        // <key>k</key> then its value, in pairs.
        std::map<juce::String, const juce::XmlElement*> valeurs;
        for (int i = 0; i + 1 < dict->getNumChildElements(); i += 2)
        {
            const auto* cle = dict->getChildElement(i);
            ASSERT_TRUE(cle->hasTagName("key")) << cle->getTagName();
            valeurs[cle->getAllSubText()] = dict->getChildElement(i + 1);
        }
        ASSERT_EQ(dict->getNumChildElements() % 2, 0);
        const auto entier = [&](const char* cle) -> juce::int64
        {
            const auto it = valeurs.find(cle);
            if (it == valeurs.end() || !it->second->hasTagName("integer")) return -1;
            return it->second->getAllSubText().getLargeIntValue();
        };
        // The identity the Audio Unit base class checks before it restores anything.
        EXPECT_EQ(entier("type"), code4("aufx"));
        EXPECT_EQ(entier("subtype"), code4("Vstl"));
        EXPECT_EQ(entier("manufacturer"), code4("Korv"));
        EXPECT_EQ(entier("version"), 0);
        ASSERT_TRUE(valeurs.count("name"));
        EXPECT_EQ(valeurs["name"]->getAllSubText(), p.nom);

        // <data> is standard base 64 (RFC 4648), whitespace allowed between the characters.
        ASSERT_TRUE(valeurs.count("jucePluginState"));
        ASSERT_TRUE(valeurs["jucePluginState"]->hasTagName("data"));
        const auto texte = valeurs["jucePluginState"]->getAllSubText().removeCharacters(" \t\r\n");
        ASSERT_TRUE(texte.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="))
            << texte.substring(0, 40);
        juce::MemoryOutputStream etat;
        ASSERT_TRUE(juce::Base64::convertFromBase64(etat, texte));

        // The framework's Audio Unit wrapper gives those bytes to the plug-in as they are. A
        // .vstpreset's component chunk (which the test above loads in a real host) holds the same
        // plug-in block followed by the VST3 wrapper's own private data: the same bytes restore
        // the same preset.
        juce::MemoryBlock vstpreset;
        ASSERT_TRUE(juce::File(juce::String(hotes::presetsVst3()))
                        .getChildFile(pr::nomFichier(p.nom) + ".vstpreset")
                        .loadFileAsData(vstpreset));
        // "VST3", version, 32-character class ID, then the chunk list's offset; the component's
        // state runs from byte 48 up to that list.
        ASSERT_GT(vstpreset.getSize(), 48u);
        const auto finComposant = static_cast<size_t>(
            juce::ByteOrder::littleEndianInt64(static_cast<const char*>(vstpreset.getData()) + 40));
        ASSERT_LE(finComposant, vstpreset.getSize());
        ASSERT_GE(finComposant - 48, etat.getDataSize());
        const juce::MemoryBlock blocPlugin(static_cast<const char*>(vstpreset.getData()) + 48,
                                           etat.getDataSize());
        EXPECT_TRUE(etat.getMemoryBlock() == blocPlugin)
            << "the .aupreset's " << etat.getDataSize()
            << " bytes differ from the .vstpreset's plug-in block";
    }
}
#endif
