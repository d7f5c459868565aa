#include "Auto.h"
#include "CompteAllocations.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

// The controller's capture and worker, driven directly (no processor, no message loop needed).

using korvane::autoreglage::Auto;
using korvane::autoreglage::Resultat;
namespace ar = korvane::autoreglage;

namespace
{
constexpr double FS = 48000.0;
} // namespace

TEST(AutoTempsReel, ListeningNeitherAllocatesNorLocks)
{
    Auto a;
    a.preparer(FS, 2);
    a.fonctionCalcul = [](const juce::AudioBuffer<float>&, double) { return Resultat{}; };

    auto stereo = signaux::salve(2, FS, 0.02, 1000.0, 0.5f, 0.0, 1.0);
    auto mono = signaux::salve(1, FS, 0.02, 1000.0, 0.5f, 0.0, 1.0);
    auto calme = signaux::salve(2, FS, 0.02, 1000.0, 0.0005f, 0.0, 1.0);
    juce::AudioBuffer<float> vide(2, 960);
    vide.clear();

    // Outside a pass.
    {
        compte::Compteur compteur;
        a.ecouter(stereo);
        EXPECT_EQ(compteur.allocations(), 0);
        EXPECT_EQ(compteur.verrous(), 0);
    }
    EXPECT_EQ(a.ecrits.load(), 0);

    a.lancer();
    {
        compte::Compteur compteur;
        for (int i = 0; i < 50; ++i)
        {
            a.ecouter(stereo);
            a.ecouter(mono);
            a.ecouter(calme);
            a.ecouter(vide);
        }
        EXPECT_EQ(compteur.allocations(), 0);
        EXPECT_EQ(compteur.verrous(), 0);
    }
    EXPECT_EQ(a.ecrits.load(), 100 * 960);
    a.arreter();
}

TEST(AutoCapture, ChannelsFollowTheCapture)
{
    // A mono block fills both channels of a stereo capture; a stereo block into a mono capture
    // keeps its first channel.
    Auto a;
    a.fonctionCalcul = [](const juce::AudioBuffer<float>&, double) { return Resultat{}; };
    auto gauche = signaux::salve(2, FS, 0.01, 1000.0, 0.5f, 0.0, 1.0);
    gauche.clear(1, 0, gauche.getNumSamples());
    auto mono = signaux::salve(1, FS, 0.01, 700.0, 0.5f, 0.0, 1.0);

    a.preparer(FS, 2);
    EXPECT_EQ(a.enregistrement.getNumChannels(), 2);
    EXPECT_EQ(a.enregistrement.getNumSamples(), 288000);
    a.lancer();
    a.ecouter(mono);
    for (int i = 0; i < 480; ++i)
    {
        ASSERT_EQ(a.enregistrement.getSample(0, i), mono.getSample(0, i));
        ASSERT_EQ(a.enregistrement.getSample(1, i), mono.getSample(0, i));
    }
    a.arreter();

    a.preparer(44100.0, 1);
    EXPECT_EQ(a.enregistrement.getNumChannels(), 1);
    EXPECT_EQ(a.enregistrement.getNumSamples(), 264600);
    a.lancer();
    a.ecouter(gauche);
    for (int i = 0; i < 480; ++i)
        ASSERT_EQ(a.enregistrement.getSample(0, i), gauche.getSample(0, i));
    a.arreter();

    // The capture stops at its capacity and stops listening by itself.
    a.preparer(1000.0, 1); // 6000 samples
    a.lancer();
    auto long1s = signaux::salve(1, 1000.0, 7.0, 100.0, 0.5f, 0.0, 7.0);
    a.ecouter(long1s);
    EXPECT_EQ(a.ecrits.load(), 6000);
    EXPECT_FALSE(a.enEcoute.load());
    a.arreter();

    // A rate the capture cannot use leaves it without capacity: a click says "not ready".
    a.preparer(std::nan(""), 2);
    EXPECT_EQ(a.enregistrement.getNumSamples(), 0);
    a.lancer();
    EXPECT_EQ(a.phase.load(), ar::echec);
}

TEST(AutoFil, DestructionWaitsForARunningCalculation)
{
    std::atomic<bool> fini{false};
    {
        Auto a;
        a.preparer(1000.0, 1);
        a.fonctionCalcul = [&fini](const juce::AudioBuffer<float>&, double)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            fini = true;
            return Resultat{};
        };
        a.lancer();
        auto son = signaux::salve(1, 1000.0, 6.0, 100.0, 0.5f, 0.0, 6.0);
        a.ecouter(son);
        a.timerCallback(); // capture full: the worker starts
        EXPECT_EQ(a.phase.load(), ar::calcul);
    }
    EXPECT_TRUE(fini.load());
}

namespace
{
#if !defined(VASTELO_SANITIZER) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) &&        \
    !defined(_WIN32)
long tailleVirtuelleOctets()
{
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne))
        if (ligne.rfind("VmSize:", 0) == 0) return std::stol(ligne.substr(7)) * 1024;
    return -1;
}

// Starts a calculation with the address space capped just above its current size: the copy
// fits, the worker's stack does not, so creating the thread throws std::system_error. Exits 0
// when the pass ended in the failure it should.
[[noreturn]] void sansFil()
{
    Auto a;
    a.preparer(1000.0, 2);
    a.fonctionCalcul = [](const juce::AudioBuffer<float>&, double) { return Resultat{}; };
    a.lancer();
    auto son = signaux::salve(2, 1000.0, 6.0, 100.0, 0.5f, 0.0, 6.0);
    a.ecouter(son);
    a.stopTimer();
    a.phase = ar::calcul;
    const long taille = tailleVirtuelleOctets();
    const auto plafond = static_cast<rlim_t>(taille + (2 << 20));
    const rlimit limite{plafond, plafond};
    if (taille < 0 || setrlimit(RLIMIT_AS, &limite) != 0) std::_Exit(2);
    a.lancerCalcul(a.ecrits.load());
    const bool ok = a.phase.load() == ar::echec && !a.fil.joinable() &&
                    a.message == juce::String::fromUTF8("Auto : le calcul n'a pas pu démarrer.");
    std::_Exit(ok ? 0 : 1);
}
#endif
} // namespace

TEST(AutoFil, AWorkerThatCannotStartEndsThePass)
{
#if defined(VASTELO_SANITIZER) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "needs a hard address-space limit, which the sanitizers' shadow memory cannot live with";
#elif defined(_WIN32)
    GTEST_SKIP() << "needs a hard address-space limit (setrlimit), which Windows does not offer";
#else
    // In a child process of its own: the address-space cap must not touch the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sansFil(), ::testing::ExitedWithCode(0), "");
#endif
}
