/*
 * Drives the processor through a simulated host and checks its layouts, tempo, meters, bypass,
 * tail length, real-time behaviour and handling of odd buffers. Most tests build a fresh
 * processor, attach a HoteTest to it, prepare it, set parameters or play-head values, then run a
 * buffer through in place. Results are read from that same buffer or from the processor's atomics.
 * The host refers to the processor, so the processor is declared first, and an input needed for
 * comparison has to be copied before the run. Expected delays are whole samples worked out from
 * tempo and rate.
 */
#include "CompteAllocations.h"
#include "Outils.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using hote::HoteTest;

TEST(Dispositions, SeulsMonoMonoEtStereoStereo)
{
    DelaiProcessor p;
    using S = juce::AudioChannelSet;
    struct Cas
    {
        S entree, sortie;
        bool accepte;
    };
    const Cas cas[] = {
        {S::mono(), S::mono(), true},          {S::stereo(), S::stereo(), true},
        {S::mono(), S::stereo(), false},       {S::stereo(), S::mono(), false},
        {S::disabled(), S::disabled(), false}, {S::create5point1(), S::create5point1(), false},
    };
    for (const auto& c : cas)
    {
        juce::AudioProcessor::BusesLayout d;
        d.inputBuses.add(c.entree);
        d.outputBuses.add(c.sortie);
        // This only asks whether the layout would be accepted and applies nothing, so one
        // processor can serve all cases.
        EXPECT_EQ(p.checkBusesLayoutSupported(d), c.accepte)
            << c.entree.getDescription() << " -> " << c.sortie.getDescription();
    }
}

// Where the first echo of an impulse lands, for a given play-head tempo history.
int positionEcho(HoteTest& h, int longueur)
{
    auto b = hote::impulsion(2, longueur, 100);
    h.traiter(b, {512});
    // The search starts at 200, past the dry impulse at 100, so only echoes later than 100 samples
    // can be found. The buffer has to be longer than 100 plus the expected delay.
    return outils::picDe(b, 0, 200, longueur) - 100;
}

TEST(Tempo, LEchoSuitLeTempoDeLHoteAuSample)
{
    DelaiProcessor p;
    HoteTest h(p);
    h.preparer(48000.0, 512);
    outils::echoPropre(h);
    h.tete.tempo = 98.0;
    // 1/4 at 98 BPM = 60/98 s = 29387.755 samples at 48 kHz -> 29388.
    EXPECT_EQ(positionEcho(h, 40000), 29388);
    EXPECT_TRUE(p.tempoConnu.load());
    EXPECT_DOUBLE_EQ(p.tempoHote.load(), 98.0);
}

// Each unusable value is tried twice, on a processor that has never had a tempo and on one that
// has, because the fallback differs.
TEST(Tempo, SansTempoUtilisableLeDernierRecuOu120)
{
    struct Cas
    {
        const char* nom;
        std::function<void(hote::TeteLecture&)> regler;
    };
    const Cas cas[] = {
        {"pas de position", [](auto& t) { t.sansPosition = true; }},
        {"tempo absent", [](auto& t) { t.tempo.reset(); }},
        {"tempo 0", [](auto& t) { t.tempo = 0.0; }},
        {"tempo 1", [](auto& t) { t.tempo = 1.0; }},
        {"tempo NaN", [](auto& t) { t.tempo = std::numeric_limits<double>::quiet_NaN(); }},
        {"tempo infini", [](auto& t) { t.tempo = std::numeric_limits<double>::infinity(); }},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        {
            // Nothing ever received: 120 BPM, 1/4 = 24000 samples.
            DelaiProcessor p;
            HoteTest h(p);
            h.preparer(48000.0, 512);
            outils::echoPropre(h);
            c.regler(h.tete);
            EXPECT_EQ(positionEcho(h, 30000), 24000);
            // The fallback to 120 does not count as a tempo received from the host.
            EXPECT_FALSE(p.tempoConnu.load());
        }
        {
            // 100 BPM received first, then the bad value: the echoes stay at 100 BPM (28800).
            DelaiProcessor p;
            HoteTest h(p);
            h.preparer(48000.0, 512);
            outils::echoPropre(h);
            h.tete.tempo = 100.0;
            // One block is enough to hand over the 100 BPM. It is silent, so it leaves no echo
            // that the peak search could mistake for the impulse's.
            auto b = hote::silence(2, 512);
            h.traiter(b, {512});
            c.regler(h.tete);
            EXPECT_EQ(positionEcho(h, 35000), 28800);
            EXPECT_DOUBLE_EQ(p.tempoHote.load(), 100.0);
        }
    }
    // And no play head at all.
    DelaiProcessor p;
    HoteTest h(p);
    // Detached once the host exists and before any block, so the processor has nothing to ask.
    p.setPlayHead(nullptr);
    h.preparer(48000.0, 512);
    outils::echoPropre(h);
    EXPECT_EQ(positionEcho(h, 30000), 24000);
}

// The step is 10 ms in samples, for example 441 at 44.1 kHz. The 7680 expected for the absurd rate
// corresponds to a limit of 768 kHz.
TEST(Mesures, LHistoireAvanceToutesLes10msAcrossBlocs)
{
    struct Cas
    {
        double frequence;
        int pas;
    };
    // A rate the engine cannot use is taken as the engine takes it (48 kHz when unusable, its
    // maximum above that), so the step stays 10 ms of the engine's time and never wraps.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto c :
         {Cas{48000.0, 480}, Cas{44100.0, 441}, Cas{nan, 480}, Cas{0.0, 480}, Cas{1.0e12, 7680}})
        for (const auto& tailles : {std::vector<int>{2500}, std::vector<int>{1, 17, 441, 2500, 8192}})
        {
            DelaiProcessor p;
            HoteTest h(p);
            h.preparer(c.frequence, 8192);
            // Twenty and a half steps: 9840 samples at 48 kHz. The half step left over must not be
            // counted, and a step lost or added at a block border would change the 20.
            const int total = 20 * c.pas + c.pas / 2;
            // The tone is always computed for 48 kHz, about 109 samples per period whatever rate
            // is prepared. Even the shortest step, 441 samples, holds four periods and so reaches
            // the 0.25 peak.
            auto b = hote::sinus(2, total, 48000.0, 440.0, 0.25f);
            h.traiter(b, tailles);
            EXPECT_EQ(p.posHist.load(), 20) << c.frequence << " Hz, blocks of " << tailles.size() << " sizes";
            // Each entry holds the step's input maximum, whatever the chunking.
            for (int k = 0; k < 20; ++k)
                EXPECT_NEAR(p.histEntree[static_cast<size_t>(k)].load(), 0.25f, 0.01f) << k;
        }
}

TEST(Mesures, UnNaNEnEntreeCompteZeroDansLHistoire)
{
    DelaiProcessor p;
    HoteTest h(p);
    h.preparer(48000.0, 480);
    // Exactly one history step, so entry 0 is complete when it is read. Each channel gets one bad
    // sample, the rest is silence.
    auto b = hote::silence(2, 480);
    b.setSample(0, 10, std::numeric_limits<float>::quiet_NaN());
    b.setSample(1, 20, std::numeric_limits<float>::infinity());
    h.traiter(b, {480});
    ASSERT_EQ(p.posHist.load(), 1);
    EXPECT_EQ(p.histEntree[0].load(), 0.0f);
    EXPECT_EQ(p.picEntree.load(), 0.0f); // non-finite samples are not levels
    // Still at its initial zero: a non-finite sample does not count as sound.
    EXPECT_EQ(p.dernierSonMs.load(), 0.0);
}

TEST(Mesures, PicEntreeEstLeMaximumDepuisLaDerniereLecture)
{
    DelaiProcessor p;
    HoteTest h(p);
    h.preparer(48000.0, 256);
    // The loudest block is in the middle, so neither the first nor the last level would pass for
    // the maximum.
    for (float a : {0.3f, 0.7f, 0.2f})
    {
        auto b = hote::sinus(1, 256, 48000.0, 1000.0, a);
        auto s = hote::silence(2, 256);
        // Only the first channel carries the tone, so the peak has to be found with the other one
        // silent.
        s.copyFrom(0, 0, b, 0, 0, 256);
        h.traiter(s, {256});
    }
    // The exchange reads the maximum and starts a new one in a single step, which the next line
    // confirms.
    EXPECT_NEAR(p.picEntree.exchange(0.0f), 0.7f, 1e-3f);
    EXPECT_EQ(p.picEntree.load(), 0.0f);
    EXPECT_GT(p.dernierSonMs.load(), 0.0);
    EXPECT_GT(p.nbDucking.load(), 0);
}

// One delay memory is followed through three one-second runs: sounding, bypassed, sounding again.
// The same processor has to be used throughout, as the last run depends on what the first left
// circulating.
TEST(Contournement, LesEchosSEffacentPuisReviennent)
{
    DelaiProcessor p;
    HoteTest h(p);
    h.preparer(48000.0, 480);
    h.regler("feedback", 90.0f);
    h.regler("mix", 50.0f);
    h.regler("sync", 0.0f);
    h.regler("temps", 100.0f);

    // A burst, then silence with echoes ringing.
    auto b = hote::sinus(2, 48000, 48000.0, 500.0, 0.5f);
    b.clear(4800, 48000 - 4800);
    h.traiter(b, {480});
    // The window starts 0.4 s after the 100 ms burst ends, so what is heard there has already gone
    // round several times.
    EXPECT_GT(outils::maxAbs(b, 0, 24000, 48000), 0.05f);

    // Bypassed: the output is the (silent) dry signal within a few tens of ms.
    auto c = hote::silence(2, 48000);
    // The function is asked for each block whether it is bypassed; here all are.
    h.traiter(c, {480}, [](int) { return true; });
    EXPECT_LT(outils::maxAbs(c, 0, 4800, 48000), 1e-3f) << "echoes still heard 100 ms into the bypass";

    // Un-bypassed: the echoes that kept circulating come back.
    auto d = hote::silence(2, 48000);
    h.traiter(d, {480});
    // The input is silent, so the level can only come from the delay. About twenty trips at 0.9
    // leave some 0.12 of the first echo before any filtering, so the threshold is lower than in
    // the first run.
    EXPECT_GT(outils::maxAbs(d, 0, 4800, 48000), 0.02f);
}

TEST(Contournement, LeSonDirectPasseIntactEtSansSaut)
{
    DelaiProcessor p;
    HoteTest h(p);
    h.preparer(48000.0, 480);
    auto b = hote::sinus(2, 96000, 48000.0, 220.0, 0.5f);
    // Taken before the run, which overwrites b.
    const auto original = b;
    // Block 50 starts at sample 24000, so the comparison begins 0.75 s after the switch. Its
    // stride of 97 shares no factor with 480, so the samples fall at varying places within the
    // blocks.
    h.traiter(b, {480}, [](int bloc) { return bloc >= 50; });
    // Well after the switch, the bypassed output is the input (the echo term has faded out).
    for (int i = 60000; i < 96000; i += 97)
        ASSERT_NEAR(b.getSample(0, i), original.getSample(0, i), 1e-3f) << i;
}

// Without feedback the tail is one delay plus 0.1 s: 0.5 + 0.1 when synchronised, where the 300 ms
// is ignored, and 0.25 + 0.1 when free. At 35 % the 4.1 s are eight quarter notes plus 0.1. Long
// tails end at 20 s, even with feedback above 100 %.
TEST(Queue, DureeDeLaQueue)
{
    struct Cas
    {
        float feedback;
        bool sync;
        float temps;
        double attendu;
    };
    const Cas cas[] = {
        {98.0f, true, 300.0f, 20.0}, {110.0f, true, 300.0f, 20.0}, {0.0f, true, 300.0f, 0.6},
        {0.0f, false, 250.0f, 0.35}, {35.0f, true, 300.0f, 4.1},   {90.0f, false, 2000.0f, 20.0},
    };
    for (const auto& c : cas)
    {
        DelaiProcessor p;
        HoteTest h(p);
        h.regler("feedback", c.feedback);
        h.regler("sync", c.sync ? 1.0f : 0.0f);
        h.regler("temps", c.temps);
        // Nothing is prepared or processed here, so the length has to follow from the parameters
        // alone, with the quarter note at 120 BPM.
        EXPECT_NEAR(p.getTailLengthSeconds(), c.attendu, 1e-9)
            << "feedback " << c.feedback << " sync " << c.sync << " time " << c.temps;
    }
}

// A new processor for each size and mode, so the first block after preparation is measured every
// time, bypassed or not.
TEST(TempsReel, ProcessBlockNAlloueRienEtNeVerrouillePas)
{
    for (const int taille : {1, 17, 441, 2500, 8192})
        for (const bool contourne : {false, true})
        {
            DelaiProcessor p;
            HoteTest h(p);
            h.tete.tempo = 93.0;
            h.preparer(48000.0, taille);
            h.regler("ducking", 50.0f);
            h.regler("drive", 40.0f);
            auto b = hote::sinus(2, taille, 48000.0, 330.0, 0.5f);
            juce::MidiBuffer midi;
            for (int bloc = 0; bloc < 3; ++bloc) // including the first block after prepareToPlay
            {
                // Created after the buffers, whose own memory must not be counted.
                compte::Compteur c;
                if (contourne)
                    p.processBlockBypassed(b, midi);
                else
                    p.processBlock(b, midi);
                EXPECT_EQ(c.allocations(), 0) << "block size " << taille << ", block " << bloc;
                EXPECT_EQ(c.verrous(), 0) << "block size " << taille << ", block " << bloc;
            }
        }
}

TEST(Traitement, TamponsEtrangesSansDommage)
{
    DelaiProcessor p;
    HoteTest h(p);
    h.preparer(48000.0, 512);
    juce::MidiBuffer midi;
    // An empty block, a block wider than the bus, and a buffer narrower than the bus.
    juce::AudioBuffer<float> vide(2, 0);
    p.processBlock(vide, midi);
    auto large = hote::sinus(4, 256, 48000.0, 440.0, 0.5f);
    p.processBlock(large, midi);
    // Both extra channels went in with the tone, so silence here means they were cleared.
    EXPECT_EQ(outils::maxAbs(large, 2, 0, 256), 0.0f);
    EXPECT_EQ(outils::maxAbs(large, 3, 0, 256), 0.0f);
    auto etroit = hote::sinus(1, 256, 48000.0, 440.0, 0.5f);
    p.processBlock(etroit, midi);
    EXPECT_NEAR(outils::maxAbs(etroit, 0, 0, 256), 0.5f, 1e-3f); // left alone
}

// The same processor is prepared again and again. A delay length or an old echo kept from the
// previous rate would move the peak away from half a second, which is 22050, 48000, 11025 and
// 24000 samples in turn.
TEST(Traitement, ChangementDeFrequenceEnCoursDeRoute)
{
    DelaiProcessor p;
    HoteTest h(p);
    for (const double f : {44100.0, 96000.0, 22050.0, 48000.0})
    {
        h.preparer(f, 512);
        outils::echoPropre(h);
        const int attendu = static_cast<int>(std::lround(0.5 * f)); // 1/4 at 120 BPM
        auto b = hote::impulsion(2, attendu + 2000, 100);
        h.traiter(b, {512});
        EXPECT_EQ(outils::picDe(b, 0, 200, attendu + 2000) - 100, attendu) << f;
    }
}
} // namespace
