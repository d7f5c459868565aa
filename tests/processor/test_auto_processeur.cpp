// Auto inside the real processor, driven by the test host as a DAW would: the audio thread feeds
// the listening pass through processBlock, the calculation reads the host tempo and track name,
// and the proposal lands on the processor's own parameters.

#include "../autosetting/Signaux.h"
#include "Outils.h"

#include <gtest/gtest.h>

namespace
{
namespace ar = korvane::autoreglage;

bool attendre(const std::function<bool()>& condition, int millisecondes)
{
    const auto fin = juce::Time::getMillisecondCounterHiRes() + millisecondes;
    while (!condition() && juce::Time::getMillisecondCounterHiRes() < fin)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    return condition();
}

juce::String message(ar::Auto& a)
{
    std::lock_guard<std::mutex> verrou(a.verrou);
    return a.message;
}

TEST(AutoDansLeProcesseur, UnPassageDeVoixEstEcouteCalculeEtApplique)
{
    DelaiProcessor p;
    hote::HoteTest h(p);
    h.tete.tempo = 98.0;
    h.preparer(48000.0, 512);
    h.nommerPiste("Lead Vox");
    h.regler("mix", 60.0f);

    p.autoReglage.etatCible = &p.etat;
    p.autoReglage.lancer();
    ASSERT_EQ(p.autoReglage.phase.load(), ar::ecoute);

    // Six seconds of singing, played through the processor in host-sized blocks.
    auto voix = signaux::voix(2, 48000.0, 6.5, 3.5, 0.3f, 0.002f);
    h.traiter(voix, {512});
    EXPECT_EQ(p.autoReglage.ecrits.load(), 6 * 48000);

    ASSERT_TRUE(attendre([&] { return p.autoReglage.phase.load() == ar::applique; }, 20000))
        << "phase " << p.autoReglage.phase.load() << ", message " << message(p.autoReglage);
    const auto resume = message(p.autoReglage);
    EXPECT_TRUE(resume.startsWith(juce::String::fromUTF8("Voix"))) << resume;
    EXPECT_TRUE(resume.contains(" 98 BPM")) << resume; // the host tempo reached the calculation
    EXPECT_FLOAT_EQ(h.lire("sync"), 1.0f);
    EXPECT_FLOAT_EQ(h.lire("mode"), 2.0f);
    EXPECT_GE(h.lire("mix"), 5.0f);
    EXPECT_LE(h.lire("mix"), 50.0f);

    // A further click puts the user's settings back.
    p.autoReglage.revenir();
    EXPECT_FLOAT_EQ(h.lire("mix"), 60.0f);
    EXPECT_EQ(message(p.autoReglage), juce::String::fromUTF8("Réglages d'avant l'Auto remis."));
}

TEST(AutoDansLeProcesseur, AvantPrepareToPlayLePluginNEstPasPret)
{
    DelaiProcessor p;
    p.autoReglage.etatCible = &p.etat;
    p.autoReglage.lancer();
    EXPECT_EQ(p.autoReglage.phase.load(), ar::echec);
    EXPECT_EQ(message(p.autoReglage),
              juce::String::fromUTF8("Auto : le plugin n'est pas encore prêt : relance la lecture."));
}
} // namespace
