// Audio through the hosted bundles: echoes at the host's tempo, and every item of the three choice
// parameters selecting itself when the host sets it (LV2: by its labelled value, the way an LV2
// host's menu does; VST3: by its normalised value). The plug-in's actual item is read from the
// audio and from the state it saves.

#include "Hotes.h"

#include <gtest/gtest.h>

#include <vector>

using hotes::Format;

namespace
{
constexpr int DEBUT = 1000;  // index of the impulse in a rendered buffer
constexpr int REPOS = 24000; // 0.5 s of silence after a change: glides (20 ms), crossfade (50 ms)
constexpr int TOLERANCE = 1; // samples: the echo time is a whole number of samples

// Renders an impulse (`gauche`, `droite`) and returns the output, long enough for `duree` samples
// of echoes after it. The silence before it is longer than `duree` too: a delay line keeps its
// past input, and a longer echo time replays an earlier impulse still in it.
juce::AudioBuffer<float> rendreImpulsion(const hotes::Instance& inst, int duree, float gauche, float droite)
{
    inst.silence(REPOS + duree);
    return inst.traiter(hotes::impulsion(DEBUT + duree + 2000, DEBUT, gauche, droite));
}

// Delay in samples from the impulse to the first echo (the largest sample past the dry impulse,
// on the louder side).
int premierEcho(const juce::AudioBuffer<float>& sortie)
{
    const int debut = DEBUT + 100;
    const int fin = sortie.getNumSamples();
    const int canal =
        hotes::niveauDans(sortie, 0, debut, fin) >= hotes::niveauDans(sortie, 1, debut, fin) ? 0 : 1;
    return hotes::picDans(sortie, canal, debut, fin) - DEBUT;
}

// Sets item `i` of a choice as a host does (LV2: its labelled value; VST3: its normalised value)
// and checks the host took it.
void poserItem(const hotes::Instance& inst, Format f, const juce::String& nom,
               const std::vector<const char*>& items, size_t i)
{
    auto* p = inst.parametre(nom);
    ASSERT_NE(p, nullptr) << nom;
    if (f == Format::lv2)
        p->setValue(p->getValueForText(items[i])); // the scale point's rdf:value
    else
        p->setValue(static_cast<float>(i) / static_cast<float>(items.size() - 1));
    EXPECT_EQ(inst.texte(nom), juce::String(items[i])) << "the host's own reading of " << nom;
}

// The item the plug-in saved for `id`, then a fresh instance restored from that state shows it.
void verifierEtat(const hotes::Instance& inst, Format f, const juce::String& nom, const juce::String& id,
                  const std::vector<const char*>& items, size_t i)
{
    juce::MemoryBlock etat;
    inst->getStateInformation(etat);
    const auto xml = hotes::etatPlugin(etat);
    ASSERT_NE(xml, nullptr) << "no plug-in state inside the host's block";
    const auto sauve = hotes::valeurSauvee(*xml, id);
    ASSERT_TRUE(sauve.has_value()) << id;
    EXPECT_EQ(*sauve, static_cast<double>(i)) << "item the plug-in saved for " << id;

    auto copie = hotes::charger(f);
    ASSERT_NE(copie.plugin, nullptr);
    copie->setStateInformation(etat.getData(), static_cast<int>(etat.getSize()));
    copie.silence(hotes::BLOC);
    EXPECT_EQ(copie.texte(nom), juce::String(items[i]))
        << nom << " after restoring the state in a new instance";
}

class Audio : public testing::TestWithParam<Format>
{
};

TEST_P(Audio, EchoALHeureDuTempoDeLHote)
{
    // 1/4 note: 0.5 s at 120 BPM, 2/3 s at 90 BPM (the host's play head gives the tempo).
    struct Cas
    {
        double bpm;
        int retard;
    };
    for (const auto c : {Cas{120.0, 24000}, Cas{90.0, 32000}})
    {
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM");
        auto inst = hotes::charger(GetParam(), c.bpm);
        ASSERT_NE(inst.plugin, nullptr);
        inst.reglagesMesure();
        const auto sortie = rendreImpulsion(inst, c.retard, 0.5f, 0.5f);

        // Dry signal whole at 50 % mix, no latency.
        EXPECT_NEAR(sortie.getSample(0, DEBUT), 0.5f, 1e-3f);
        EXPECT_NEAR(sortie.getSample(1, DEBUT), 0.5f, 1e-3f);
        EXPECT_NEAR(premierEcho(sortie), c.retard, TOLERANCE);
        // Ping-pong: the first echo is on the left; the dry sum (0.5) enters at full echo gain.
        const float niveau = hotes::niveauDans(sortie, 0, DEBUT + c.retard - 20, DEBUT + c.retard + 20);
        EXPECT_GT(niveau, 0.3f) << "echo level " << niveau;
        // Feedback 0: nothing at twice the time.
        EXPECT_LT(hotes::niveauDans(sortie, 1, DEBUT + 2 * c.retard - 20, DEBUT + 2 * c.retard + 20), 1e-3f);
    }
}

TEST_P(Audio, ChaqueNoteSeChoisitElleMeme)
{
    const auto f = GetParam();
    const std::vector<const char*> items = {"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"};
    const int retards[] = {3000, 6000, 12000, 24000, 48000, 96000}; // samples at 120 BPM, 48 kHz
    auto inst = hotes::charger(f);
    ASSERT_NE(inst.plugin, nullptr);
    inst.reglagesMesure();
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE(items[i]);
        poserItem(inst, f, "Note", items, i);
        const auto sortie = rendreImpulsion(inst, retards[i], 0.5f, 0.5f);
        EXPECT_NEAR(premierEcho(sortie), retards[i], TOLERANCE);
        verifierEtat(inst, f, "Note", "note", items, i);
    }
}

TEST_P(Audio, ChaqueRythmeSeChoisitLuiMeme)
{
    const auto f = GetParam();
    const std::vector<const char*> items = {"Straight", "Dotted", "Triplet"};
    const int retards[] = {24000, 36000, 16000}; // 1/4 at 120 BPM: ×1, ×1.5, ×2/3
    auto inst = hotes::charger(f);
    ASSERT_NE(inst.plugin, nullptr);
    inst.reglagesMesure();
    // From the last item back, so that every item is reached by a change.
    for (size_t k = items.size(); k-- > 0;)
    {
        SCOPED_TRACE(items[k]);
        poserItem(inst, f, "Rhythm", items, k);
        const auto sortie = rendreImpulsion(inst, retards[k], 0.5f, 0.5f);
        EXPECT_NEAR(premierEcho(sortie), retards[k], TOLERANCE);
        verifierEtat(inst, f, "Rhythm", "rythme", items, k);
    }
}

TEST_P(Audio, ChaqueModeSeChoisitLuiMeme)
{
    const auto f = GetParam();
    const std::vector<const char*> items = {"Mono", "Stereo", "Ping-Pong"};
    constexpr int T = 24000; // 1/4 at 120 BPM
    constexpr float PRESENT = 0.03f, ABSENT = 3e-3f;
    auto inst = hotes::charger(f);
    ASSERT_NE(inst.plugin, nullptr);
    inst.reglagesMesure("50");
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE(items[i]);
        poserItem(inst, f, "Mode", items, i);
        // An impulse on the left only; feedback 50 % gives a second echo.
        inst.silence(3 * T); // let the previous mode's echoes die out (50 % a pass)
        const auto sortie = rendreImpulsion(inst, 2 * T, 0.5f, 0.0f);
        auto niveau = [&](int canal, int k)
        { return hotes::niveauDans(sortie, canal, DEBUT + k * T - 30, DEBUT + k * T + 30); };
        const float g1 = niveau(0, 1), d1 = niveau(1, 1), g2 = niveau(0, 2), d2 = niveau(1, 2);
        testing::Message mesures;
        mesures << "first echo L " << g1 << " R " << d1 << ", second L " << g2 << " R " << d2;
        switch (i)
        {
        case 0: // mono: the same echo on both sides
            EXPECT_GT(g1, PRESENT) << mesures;
            EXPECT_NEAR(d1, g1, 0.01f * g1) << mesures;
            EXPECT_NEAR(d2, g2, 0.01f * g2) << mesures;
            break;
        case 1: // stereo: each side keeps its echoes, both on the left
            EXPECT_GT(g1, PRESENT) << mesures;
            EXPECT_GT(g2, PRESENT) << mesures;
            EXPECT_LT(d1, ABSENT) << mesures;
            EXPECT_LT(d2, ABSENT) << mesures;
            break;
        default: // ping-pong: left, then right
            EXPECT_GT(g1, PRESENT) << mesures;
            EXPECT_LT(d1, ABSENT) << mesures;
            EXPECT_GT(d2, PRESENT) << mesures;
            EXPECT_LT(g2, ABSENT) << mesures;
            break;
        }
        verifierEtat(inst, f, "Mode", "mode", items, i);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Audio, testing::ValuesIn(hotes::formats()), hotes::nomCas);
} // namespace
