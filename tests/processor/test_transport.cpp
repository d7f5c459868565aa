// The host's transport and the modulation: taken to the timeline position when playback starts or
// jumps (at once while the echoes are silent, gliding there while they sound), left alone while it runs
// on, so that two renders of the same passage are identical, live playback sways as before, and a loop
// or a varispeed host never steps the echoes.

#include "CompteAllocations.h"
#include "Outils.h"
#include "Transport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

using hote::HoteTest;

namespace
{
using Info = juce::AudioPlayHead::PositionInfo;

std::optional<Info> info(bool lecture, std::optional<std::int64_t> echantillon)
{
    Info i;
    i.setIsPlaying(lecture);
    if (echantillon.has_value()) i.setTimeInSamples(*echantillon);
    return i;
}

struct Etape
{
    std::optional<Info> position; // none: the play head reports nothing for this block
    int echantillons;
    std::optional<std::int64_t> attendu; // the restart expected, if any
};

TEST(SuiviTransport, RedemarreAuDepartEtAuxSautsSeulement)
{
    const std::optional<Info> rien;
    const std::optional<std::int64_t> non;
    struct Cas
    {
        const char* nom;
        std::vector<Etape> etapes;
    };
    const Cas cas[] = {
        {"start, then runs on",
         {{info(true, 1000), 512, 1000}, {info(true, 1512), 512, non}, {info(true, 2024), 100, non}}},
        {"stopped, then started where it stood",
         {{info(false, 500), 512, non},
          {info(false, 500), 512, non},
          {info(true, 500), 512, 500},
          {info(true, 1012), 64, non}}},
        {"locate while playing",
         {{info(true, 0), 512, 0}, {info(true, 512), 512, non}, {info(true, 96000), 512, 96000}}},
        {"backwards by one block (a loop)",
         {{info(true, 0), 512, 0}, {info(true, 512), 512, non}, {info(true, 512), 512, 512}}},
        {"stop and start again in place",
         {{info(true, 0), 512, 0}, {info(false, 512), 512, non}, {info(true, 512), 512, 512}}},
        {"no time from the host", {{info(true, non), 512, non}, {info(true, non), 512, non}}},
        {"no play head information", {{rien, 512, non}, {rien, 512, non}}},
        // LV2: a position message on changes only; the blocks between continue it.
        {"position on changes only",
         {{info(true, 48000), 256, 48000},
          {rien, 256, non},
          {rien, 100, non},
          {info(true, 48612), 256, non},
          {rien, 256, non},
          {info(true, 0), 256, 0}}},
        {"stopped, then blocks without news",
         {{info(false, 0), 256, non}, {rien, 256, non}, {info(true, 0), 256, 0}}},
        {"a pre-roll before the timeline's start",
         {{info(true, -4800), 4800, -4800}, {info(true, 0), 512, non}}},
    };
    for (const auto& c : cas)
    {
        SuiviTransport suivi;
        int numero = 0;
        for (const auto& e : c.etapes)
        {
            juce::Optional<Info> position;
            if (e.position.has_value()) position = *e.position;
            EXPECT_EQ(suivi.bloc(position, e.echantillons), e.attendu) << c.nom << ", block " << numero;
            ++numero;
        }
    }

    // After the engine was cleared the next playing block restarts even if it runs on.
    SuiviTransport suivi;
    EXPECT_EQ(suivi.bloc(*info(true, 0), 512), std::optional<std::int64_t>(0));
    suivi.oublier();
    EXPECT_EQ(suivi.bloc(*info(true, 512), 512), std::optional<std::int64_t>(512));
}

// Echoes only, feedback, wow and flutter at 100 %: any difference in the modulation shows.
void reglerModulation(HoteTest& h)
{
    h.regler("modulation", 100.0f);
    h.regler("mix", 100.0f);
    h.regler("feedback", 60.0f);
    h.regler("sync", 0.0f);
    h.regler("temps", 120.0f);
}

juce::AudioBuffer<float> phrase(int n)
{
    auto b = hote::sinus(2, n, 48000.0, 330.0, 0.4f);
    for (int i = n / 2; i < n; ++i) // then let the echoes ring
        for (int c = 0; c < 2; ++c)
            b.setSample(c, i, 0.0f);
    return b;
}

TEST(Transport, DeuxRendusDuMemePassageSontIdentiques)
{
    constexpr std::int64_t PASSAGE = 1234567; // mid-way through a drift segment
    for (const bool lv2 : {false, true})
    {
        juce::AudioBuffer<float> rendus[2];
        for (int tour = 0; tour < 2; ++tour)
        {
            DelaiProcessor p;
            HoteTest h(p);
            h.tete.tempo = 100.0;
            h.tete.seulementAuxChangements = lv2;
            h.preparer(48000.0, 512);
            reglerModulation(h);
            if (tour == 1)
            {
                // The second time, the host played something else first (silence, so that nothing
                // rings into the passage), then stopped a while.
                h.tete.deplacer(0);
                auto avant = hote::silence(2, 100000);
                h.traiter(avant, {512});
                h.tete.deplacer(100000, false);
                auto arret = hote::silence(2, 7000);
                h.traiter(arret, {256});
            }
            h.tete.deplacer(PASSAGE);
            rendus[tour] = phrase(96000);
            h.traiter(rendus[tour], {512, 333});
        }
        EXPECT_GT(outils::maxAbs(rendus[0], 0, 0, 96000), 0.1f);
        int differences = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 96000; ++i)
                differences += rendus[0].getSample(c, i) != rendus[1].getSample(c, i) ? 1 : 0;
        EXPECT_EQ(differences, 0) << (lv2 ? "positions on changes only" : "a position every block");
    }
}

TEST(Transport, LaLectureContinueSonneCommeAvant)
{
    // A transport that starts at 0 and runs on must sound exactly like no transport at all: the
    // modulation is only ever restarted, never disturbed.
    juce::AudioBuffer<float> rendus[2];
    for (int tour = 0; tour < 2; ++tour)
    {
        DelaiProcessor p;
        HoteTest h(p);
        h.tete.tempo = 100.0;
        if (tour == 1) h.tete.deplacer(0);
        h.preparer(48000.0, 512);
        reglerModulation(h);
        rendus[tour] = phrase(3 * 48000);
        h.traiter(rendus[tour], {512, 100, 1024});
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < rendus[0].getNumSamples(); ++i)
            ASSERT_EQ(rendus[0].getSample(c, i), rendus[1].getSample(c, i))
                << "channel " << c << ", sample " << i;
}

// Largest sample-to-sample step of the echoes of a steady tone, over the part where they sound.
double pasMaximal(const juce::AudioBuffer<float>& b, int debut)
{
    double m = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = debut + 1; i < b.getNumSamples(); ++i)
            m = std::max(m, std::abs(static_cast<double>(b.getSample(c, i)) - b.getSample(c, i - 1)));
    return m;
}

TEST(Transport, UnRenduDAutrePartSonneSansCassure)
{
    // The same steady tone rendered from the timeline's start and from far into it: the echoes sway
    // differently but just as smoothly, with no step from a state that does not follow on.
    double pas[2] = {};
    const std::int64_t departs[2] = {0, 5 * 33600 + 20000};
    for (int tour = 0; tour < 2; ++tour)
    {
        DelaiProcessor p;
        HoteTest h(p);
        h.preparer(48000.0, 512);
        reglerModulation(h);
        h.regler("feedback", 0.0f);
        h.tete.deplacer(departs[tour]);
        auto b = hote::sinus(2, 4 * 48000, 48000.0, 440.0, 0.4f);
        h.traiter(b, {512});
        pas[tour] = pasMaximal(b, 48000);
    }
    // Plain tone: 0.4 x 2 pi 440 / 48000 = 0.023 per sample; the wow and flutter bend its pitch by a
    // few per cent.
    EXPECT_LT(pas[1], 1.1 * pas[0]) << "largest step " << pas[1] << " vs " << pas[0] << " from the start";
    EXPECT_GT(pas[1], 0.9 * pas[0]) << "largest step " << pas[1] << " vs " << pas[0] << " from the start";
}

TEST(Transport, NiAllocationNiVerrouQuandLaLectureSaute)
{
    DelaiProcessor p;
    HoteTest h(p);
    h.preparer(48000.0, 512);
    reglerModulation(h);
    auto b = hote::sinus(2, 512, 48000.0, 330.0, 0.5f);
    juce::MidiBuffer midi;
    for (int bloc = 0; bloc < 8; ++bloc)
    {
        h.tete.deplacer(bloc * 1000003LL, bloc % 3 != 2);
        compte::Compteur c;
        if (bloc % 2 == 0)
            p.processBlock(b, midi);
        else
            p.processBlockBypassed(b, midi);
        EXPECT_EQ(c.allocations(), 0) << "block " << bloc;
        EXPECT_EQ(c.verrous(), 0) << "block " << bloc;
    }
}
} // namespace

namespace
{
TEST(Transport, UnSautEnLectureDansLesEchosQuiSonnent)
{
    // A locate while echoes ring: the modulation glides from where it was toward the new position's
    // sway instead of stepping there, so the echoes of what played before the locate go on without a
    // tick (the dry signal jumps there anyway). A step to the new sway at once measured 0.048 here,
    // against 0.011 in the same echoes without the locate.
    double pas[2] = {};
    for (int tour = 0; tour < 2; ++tour)
    {
        DelaiProcessor p;
        HoteTest h(p);
        h.preparer(48000.0, 480);
        h.tete.deplacer(0);
        auto b = hote::sinus(2, 3 * 48000, 48000.0, 330.0, 0.5f);
        for (int i = 48000; i < b.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                b.setSample(c, i, 0.0f);
        auto debut = juce::AudioBuffer<float>(b.getArrayOfWritePointers(), 2, 0, 72000);
        h.traiter(debut, {480});
        if (tour == 1) h.tete.deplacer(5000000);
        auto suite = juce::AudioBuffer<float>(b.getArrayOfWritePointers(), 2, 72000, 4800);
        h.traiter(suite, {480});
        double m = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 72000 - 48; i < 72000 + 48; ++i)
                m = std::max(m, std::abs(static_cast<double>(b.getSample(c, i)) - b.getSample(c, i - 1)));
        pas[tour] = m;
    }
    std::printf("largest step around the locate: %.5f (without it %.5f)\n", pas[1], pas[0]);
    EXPECT_LT(pas[1], 1.2 * pas[0]) << "step " << pas[1] << " vs " << pas[0];
}
} // namespace

namespace
{
// The echoes alone (feedback 0, mix 100 %) of a steady 440 Hz tone, rendered in blocks of 512 with the
// play head told before every block where it stands (`position` of the block's index). Returns the
// largest sample-to-sample step over both channels once the echoes sound (from 1 s on).
double pasDesEchos(float modulation, const std::function<std::int64_t(int)>& position)
{
    constexpr int BLOC = 512;
    DelaiProcessor p;
    HoteTest h(p);
    h.tete.tempo = 120.0; // 1/4: the echoes come back 0.5 s later
    h.preparer(48000.0, BLOC);
    h.regler("modulation", modulation);
    h.regler("feedback", 0.0f);
    h.regler("mix", 100.0f);
    auto signal = hote::sinus(2, 8 * 48000, 48000.0, 440.0, 0.4f);
    for (int b = 0; b * BLOC < signal.getNumSamples(); ++b)
    {
        h.tete.deplacer(position(b));
        juce::AudioBuffer<float> bloc(signal.getArrayOfWritePointers(), 2, b * BLOC, BLOC);
        h.traiter(bloc, {BLOC});
    }
    return pasMaximal(signal, 48000);
}

TEST(Transport, LesEchosRestentContinusQuandLaTeteDeLectureSaute)
{
    // A loop that wraps every 2 s while the echoes sound, and a host whose timeline runs at 1.5 times
    // the audio (varispeed): the echoes must sway as smoothly as in steady playback, their largest
    // step within 1.2 times the steady one. Without care the modulation steps at every wrap (a tick)
    // or at every block (a zipper).
    constexpr std::int64_t DEPART = 480000; // 10 s into the timeline
    struct Cas
    {
        const char* nom;
        std::function<std::int64_t(int)> position;
    };
    const Cas cas[] = {
        {"a loop wrapping every 2 s", [](int b) { return DEPART + (b * 512LL) % 96000; }},
        {"a timeline advancing 1.5 blocks per block", [](int b) { return DEPART + b * 768LL; }},
    };
    for (const float modulation : {10.0f, 100.0f})
    {
        const double stable = pasDesEchos(modulation, [](int b) { return DEPART + b * 512LL; });
        for (const auto& c : cas)
        {
            const double pas = pasDesEchos(modulation, c.position);
            const double rapport = pas / stable;
            std::printf("modulation %3.0f %%, %s: largest step %.5f, %.3f times steady playback's %.5f\n",
                        modulation, c.nom, pas, rapport, stable);
            EXPECT_LE(rapport, 1.2) << c.nom << " at " << modulation << " %: largest step " << pas << " vs "
                                    << stable << " in steady playback";
        }
    }
}
} // namespace
