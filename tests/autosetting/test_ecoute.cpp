#include "Ecoute.h"
#include "EcouteDetail.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <vector>

using delai::autodelai::ecouter;
namespace detail = delai::autodelai::detail;

namespace
{
constexpr double FS = 48000.0;

void attendreZero(const delai::autodelai::Ecoute& e)
{
    EXPECT_EQ(e.syllabesParSeconde, 0.0);
    EXPECT_EQ(e.partActive, 0.0);
    EXPECT_EQ(e.partGrave, 0.0);
    EXPECT_EQ(e.partMedium, 0.0);
    EXPECT_EQ(e.partAigu, 0.0);
    EXPECT_EQ(e.chuteDb, 0.0);
    EXPECT_EQ(e.tempsActif, 0.0);
}
} // namespace

TEST(Ecoute, RecordingsThatCannotBeAnalysedGiveTheAllZeroRecord)
{
    // 95 ms at 48 kHz: nine whole frames.
    attendreZero(ecouter(signaux::salve(2, FS, 0.095, 1000.0, 0.5f, 0.0, 1.0), FS));
    // Rates that make no sense: zero, negative, not finite.
    const auto son = signaux::salve(2, FS, 1.0, 1000.0, 0.5f, 0.0, 1.0);
    for (const double fs : {0.0, -48000.0, std::nan(""), HUGE_VAL, 1e300})
    {
        SCOPED_TRACE(fs);
        attendreZero(ecouter(son, fs));
    }
    attendreZero(ecouter(juce::AudioBuffer<float>(0, 48000), FS));
}

namespace
{
// A buffer that is analysed but carries no sound: nothing is above −70 dB, no energy to share
// (so the middle share is 1 − 0 − 0), no onset.
void attendreSilence(const delai::autodelai::Ecoute& e)
{
    EXPECT_EQ(e.tempsActif, 0.0);
    EXPECT_EQ(e.partActive, 0.0);
    EXPECT_EQ(e.syllabesParSeconde, 0.0);
    EXPECT_EQ(e.partGrave, 0.0);
    EXPECT_EQ(e.partAigu, 0.0);
    EXPECT_EQ(e.partMedium, 1.0);
    EXPECT_EQ(e.chuteDb, 0.0);
}
} // namespace

TEST(Ecoute, SilenceIsAnalysedAsSilence)
{
    attendreSilence(ecouter(signaux::salve(2, FS, 1.0, 1000.0, 0.0f, 0.0, 1.0), FS));
    // Non-finite samples count as silence instead of poisoning the filters.
    auto son = signaux::salve(2, FS, 1.0, 1000.0, 0.0f, 0.0, 1.0);
    son.setSample(0, 100, std::nanf(""));
    son.setSample(1, 200, HUGE_VALF);
    attendreSilence(ecouter(son, FS));
    signaux::ajouterSinus(son, FS, 1000.0, 0.5f, 0.0, 1.0);
    son.setSample(0, 100, std::nanf(""));
    const auto e = ecouter(son, FS);
    EXPECT_EQ(e.partActive, 1.0);
    EXPECT_NEAR(e.partMedium, 1.0, 1e-3) << e.partMedium;
}

TEST(Ecoute, SpectralSharesOfSteadySines)
{
    // A 1 kHz sine sits in the middle band and every frame carries sound.
    const auto milieu = ecouter(signaux::salve(1, FS, 2.0, 1000.0, 0.5f, 0.0, 2.0), FS);
    EXPECT_EQ(milieu.partActive, 1.0);
    EXPECT_NEAR(milieu.tempsActif, 2.0, 1e-9);
    EXPECT_NEAR(milieu.partMedium, 1.0, 1e-3);

    // 80 Hz: each of the two 150 Hz low-pass sections passes (1 + (80/150)^4)^-1 of the power.
    const double attendu = std::pow(1.0 / (1.0 + std::pow(80.0 / 150.0, 4.0)), 2.0);
    const auto grave = ecouter(signaux::salve(2, FS, 2.0, 80.0, 0.5f, 0.0, 2.0), FS);
    EXPECT_NEAR(grave.partGrave, attendu, 0.01) << grave.partGrave;
    EXPECT_NEAR(grave.partGrave, 0.86, 0.01) << grave.partGrave;
    EXPECT_NEAR(grave.partAigu, 0.0, 1e-4);
    EXPECT_NEAR(grave.partMedium, 1.0 - attendu, 0.01) << grave.partMedium;

    // 10 kHz lands in the high band.
    const auto aigu = ecouter(signaux::salve(2, FS, 2.0, 10000.0, 0.5f, 0.0, 2.0), FS);
    EXPECT_GT(aigu.partAigu, 0.85) << aigu.partAigu;
    EXPECT_LT(aigu.partMedium, 0.15) << aigu.partMedium;
}

TEST(Ecoute, OnlyTheFirstTwoChannelsAreMixed)
{
    // Channels 0 and 1 in opposite phase cancel; a loud bass on channel 2 must not be heard.
    juce::AudioBuffer<float> son(3, 96000);
    const auto sinus = signaux::salve(1, FS, 2.0, 1000.0, 0.5f, 0.0, 2.0);
    const auto basse = signaux::salve(1, FS, 2.0, 80.0, 0.9f, 0.0, 2.0);
    son.copyFrom(0, 0, sinus, 0, 0, 96000);
    son.copyFrom(1, 0, sinus, 0, 0, 96000);
    son.applyGain(1, 0, 96000, -1.0f);
    son.copyFrom(2, 0, basse, 0, 0, 96000);
    attendreSilence(ecouter(son, FS));

    // In phase: the same result as the mono sine alone.
    son.copyFrom(1, 0, sinus, 0, 0, 96000);
    const auto deux = ecouter(son, FS);
    const auto mono = ecouter(sinus, FS);
    EXPECT_EQ(deux.partActive, 1.0);
    EXPECT_DOUBLE_EQ(deux.partGrave, mono.partGrave);
    EXPECT_DOUBLE_EQ(deux.partMedium, mono.partMedium);
}

TEST(Ecoute, FramesMoreThan30dBUnderTheLoudestAreSilent)
{
    // First second at full level, second second `ecart` dB lower (still far above −70 dB).
    struct Cas
    {
        double ecartDb;
        double partActive;
    };
    for (const Cas cas : {Cas{29.0, 1.0}, Cas{31.0, 0.5}})
    {
        SCOPED_TRACE(cas.ecartDb);
        auto son = signaux::salve(2, FS, 1.0, 1000.0, 0.5f, 0.0, 1.0);
        son.setSize(2, 96000, true, true);
        signaux::ajouterSinus(son, FS, 1000.0, 0.5f * static_cast<float>(std::pow(10.0, -cas.ecartDb / 20.0)),
                              1.0, 2.0);
        const auto e = ecouter(son, FS);
        EXPECT_NEAR(e.partActive, cas.partActive, 1e-9) << e.partActive;
        EXPECT_NEAR(e.tempsActif, 2.0 * cas.partActive, 1e-9);
    }
}

TEST(Ecoute, SilencesOf250msOrMoreAreLeftOutOfThePhraseTime)
{
    // A steady tone with a frame-aligned gap: one onset (the tone before the gap), so the rate is
    // 1 ÷ phrase time. 300 ms of gap is a pause (1.7 s of phrase), 200 ms is not (2.0 s).
    struct Cas
    {
        double trouS;
        double phraseS;
    };
    for (const Cas cas : {Cas{0.30, 1.7}, Cas{0.20, 2.0}, Cas{0.24, 2.0}, Cas{0.25, 1.75}})
    {
        SCOPED_TRACE(cas.trouS);
        auto son = signaux::salve(2, FS, 2.0, 1000.0, 0.5f, 0.0, 0.8);
        signaux::ajouterSinus(son, FS, 1000.0, 0.5f, 0.8 + cas.trouS, 2.0);
        const auto e = ecouter(son, FS);
        EXPECT_NEAR(e.syllabesParSeconde, 1.0 / cas.phraseS, 1e-9) << e.syllabesParSeconde;
        EXPECT_NEAR(e.tempsActif, 2.0 - cas.trouS, 1e-9);
    }
}

TEST(Ecoute, DecayIsMeasuredOnlyWhen120msFollowTheOnset)
{
    // A 1 kHz bed with a 30 ms burst 24 dB louder (the bed stays within 30 dB, so every frame
    // sounds and the phrase lasts the whole second): the burst is the only onset. Frames 40–42
    // have twelve frames after them in a 100-frame recording, frames 88–90 do not.
    struct Cas
    {
        double salveS;
        double chuteMin, chuteMax;
    };
    for (const Cas cas : {Cas{0.40, 20.0, 30.0}, Cas{0.88, 0.0, 0.0}})
    {
        SCOPED_TRACE(cas.salveS);
        auto son = signaux::salve(1, FS, 1.0, 1000.0, 0.03f, 0.0, 1.0);
        signaux::ajouterSinus(son, FS, 1000.0, 0.47f, cas.salveS, cas.salveS + 0.03);
        const auto e = ecouter(son, FS);
        EXPECT_NEAR(e.syllabesParSeconde, 1.0, 1e-9) << "one onset expected";
        EXPECT_GE(e.chuteDb, cas.chuteMin) << e.chuteDb;
        EXPECT_LE(e.chuteDb, cas.chuteMax) << e.chuteDb;
    }
}

TEST(Ecoute, VoiceLikeMaterialGivesItsSyllableRate)
{
    const auto e = ecouter(signaux::voix(2, FS, 6.0, 3.5), FS);
    EXPECT_NEAR(e.syllabesParSeconde, 3.5, 0.2) << e.syllabesParSeconde;
    EXPECT_GT(e.partMedium, 0.9) << e.partMedium;
    EXPECT_GT(e.tempsActif, 2.0) << e.tempsActif;
}

// --- The building blocks ------------------------------------------------------------------------

TEST(EcouteDetail, OnsetPickerNeedsTenFramesBetweenMaxima)
{
    // Two maxima of −10 dB over a −40 dB bed, each followed by a fall of 10 dB.
    auto deuxPics = [](int ecart)
    {
        std::vector<double> u(60, -40.0);
        u[10] = -10.0;
        for (int i = 11; i < 10 + ecart; ++i)
            u[static_cast<size_t>(i)] = -20.0;
        u[static_cast<size_t>(10 + ecart)] = -10.0;
        return u;
    };
    EXPECT_EQ(detail::attaques(deuxPics(9), -35.0), (std::vector<int>{10}));
    EXPECT_EQ(detail::attaques(deuxPics(10), -35.0), (std::vector<int>{10, 20}));
}

TEST(EcouteDetail, OnsetPickerRules)
{
    struct Cas
    {
        const char* nom;
        std::vector<double> u;
        double plancher;
        std::vector<int> attendu;
    };
    const std::vector<Cas> cas = {
        // A fall of exactly 4 dB is not enough; 4.01 is.
        {"fall of 4 dB", {-30, -20, -24, -24, -24}, -50, {}},
        {"fall past 4 dB", {-30, -20, -24.01, -24, -24}, -50, {1}},
        // The maximum must be above the floor and above −65 dB (strictly).
        {"at the floor", {-30, -20, -30}, -20, {}},
        {"at -65 dB", {-70, -65, -70}, -90, {}},
        {"above -65 dB", {-70, -64.9, -70}, -90, {1}},
        // The index is the frame of the maximum; the recording ending on a peak drops it.
        {"peak at the end", {-40, -40, -30, -20}, -50, {}},
        // The very first frame can be the maximum.
        {"first frame", {-10, -20, -20}, -50, {0}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(detail::attaques(c.u, c.plancher), c.attendu) << c.nom;

    // Re-arming after a valley takes a rise of more than 4 dB above its bottom.
    auto vallee = [](double remontee)
    {
        std::vector<double> u = {-30.0, -10.0};
        u.insert(u.end(), 11, -20.0);
        u.push_back(-20.0 + remontee); // frame 13, twelve frames after the first maximum
        u.push_back(-30.0);
        return u;
    };
    EXPECT_EQ(detail::attaques(vallee(4.0), -50.0), (std::vector<int>{1}));
    EXPECT_EQ(detail::attaques(vallee(4.1), -50.0), (std::vector<int>{1, 13}));
}

TEST(EcouteDetail, PausesCountWholeRunsFrom25Frames)
{
    auto avecTrou = [](int trou)
    {
        std::vector<bool> s(100, true);
        for (int i = 30; i < 30 + trou; ++i)
            s[static_cast<size_t>(i)] = false;
        return s;
    };
    EXPECT_EQ(detail::tramesEnPause(avecTrou(24)), 0);
    EXPECT_EQ(detail::tramesEnPause(avecTrou(25)), 25);
    EXPECT_EQ(detail::tramesEnPause(avecTrou(40)), 40);
    // Two runs, one long enough, at the end of the recording.
    std::vector<bool> s(100, true);
    for (int i = 10; i < 20; ++i)
        s[static_cast<size_t>(i)] = false;
    for (int i = 70; i < 100; ++i)
        s[static_cast<size_t>(i)] = false;
    EXPECT_EQ(detail::tramesEnPause(s), 30);
}

TEST(EcouteDetail, SmoothingAveragesOnlyExistingNeighbours)
{
    const auto u = detail::lisser({0.0, 10.0, 20.0, 30.0, 40.0, 50.0});
    EXPECT_DOUBLE_EQ(u[0], 10.0); // (0 + 10 + 20) / 3
    EXPECT_DOUBLE_EQ(u[1], 15.0); // (0 + 10 + 20 + 30) / 4
    EXPECT_DOUBLE_EQ(u[2], 20.0);
    EXPECT_DOUBLE_EQ(u[5], 40.0); // (30 + 40 + 50) / 3
}

TEST(EcouteDetail, DecayMedianIsTheUpperOne)
{
    EXPECT_EQ(detail::medianeHaute({}), 0.0);
    EXPECT_EQ(detail::medianeHaute({7.0}), 7.0);
    EXPECT_EQ(detail::medianeHaute({10.0, 5.0}), 10.0);
    EXPECT_EQ(detail::medianeHaute({30.0, 10.0, 20.0, 40.0}), 30.0);
    EXPECT_EQ(detail::medianeHaute({3.0, 1.0, 2.0}), 2.0);
}
