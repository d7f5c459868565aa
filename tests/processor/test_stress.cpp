// Stress through the test host: a long deterministic run in which everything a host (or a damaged
// host) can do changes at random between blocks — automation of all fourteen parameters, raw
// parameter values that are NaN, infinite or absurd, block sizes from 1 to 8192, sample rates from
// 22.05 to 192 kHz with re-preparation, mono and stereo layouts, bypass, state restores, tempo
// jumps, full-scale bursts and non-finite samples. Every block is checked: finite output where the
// input was finite, a bounded level, no allocation and no lock on the audio path, a sane tail
// length and a sane measurement record.

#include "CompteAllocations.h"
#include "DelaiProcessor.h"
#include "HoteTest.h"
#include "Parametres.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Length of both work buffers, and the upper limit of the sizes announced in preparer and of those
// drawn in tailleBloc.
constexpr int TAILLE_MAX = 8192;
constexpr int NB_BLOCS = 36000;
// +12 dB, the largest output gain: the dry signal passes at unity at most and the echoes are held
// within +-1 by the loop's limiter, so no sample may exceed (input peak + 1) x this.
const float GAIN_MAX = juce::Decibels::decibelsToGain(12.0f);

constexpr std::array<double, 8> FREQUENCES = {22050.0, 32000.0, 44100.0,  48000.0,
                                              88200.0, 96000.0, 176400.0, 192000.0};

// Tally of the run. The test itself only compares blocs with NB_BLOCS; the other counts are
// printed, so that a run in which some event hardly occurred can be noticed.
struct Bilan
{
    long blocs = 0;
    long echantillons = 0;
    long preparations = 0;
    long restaurations = 0;
    long contournes = 0;
    long nonFinisInjectes = 0;
    float plusGrandRapport = 0.0f; // largest |output| / bound seen
};

// Every random choice draws from the one generator with its fixed seed, so a failing block comes
// back at the same index on the next run. Adding, removing or reordering a draw shifts everything
// after it. The standard distributions are not specified bit for bit, so another standard library
// gives another sequence.
class Stress
{
  public:
    Stress() : hote(processeur), alea(0x5EED2026u), entree(2, TAILLE_MAX), sortie(2, TAILLE_MAX)
    {
        // automatiser dereferences these pointers unchecked, so each parameter has to be a
        // RangedAudioParameter. It also uses the same index for processeur.parametres, which must
        // have at least as many entries.
        for (auto* p : processeur.getParameters())
            parametres.push_back(dynamic_cast<juce::RangedAudioParameter*>(p));
        hote.tete.tempo = 120.0;
        changerDisposition(2);
        // One state from the start keeps etats from being empty: evenements draws an index from 0
        // to size - 1, which would be an invalid range with no state.
        etats.push_back(hote.sauver());
    }

    // Events and automation come before the size draw, so each block runs under settings that stay
    // fixed while it is processed and checked. A fatal failure ends the loop before the next
    // block, since ASSERT only leaves the function it stands in.
    void lancer()
    {
        for (int bloc = 0; bloc < NB_BLOCS && !::testing::Test::HasFatalFailure(); ++bloc)
        {
            evenements();
            automatiser();
            const int n = tailleBloc();
            remplir(n);
            traiter(n);
            verifier(n, bloc);
            // A sweep after every 500th block, 72 in all; the last one falls on block 35999, the
            // final one.
            if (bloc % 500 == 499) verifierAnneaux(bloc);
            // HasFailure stays true once anything has failed, so fautes counts the first failing
            // block and all those after it. The run therefore goes on for 20 more blocks and
            // breaks at the 21st.
            if (::testing::Test::HasFailure() && ++fautes > 20) break; // enough to diagnose
        }
    }

    // The history rings (what the display draws): finite and not negative, whatever went in.
    void verifierAnneaux(int bloc)
    {
        for (size_t i = 0; i < DelaiProcessor::TAILLE_HISTOIRE; ++i)
        {
            const float e = processeur.histEntree[i].load();
            const float x = processeur.histEchos[i].load();
            const float d = processeur.histDucking[i].load();
            // Written as the negation of what is wanted: a NaN makes its comparison false and so
            // lands in the failure branch.
            if (!(std::isfinite(e) && e >= 0.0f && std::isfinite(x) && x >= 0.0f && std::isfinite(d) &&
                  d >= 0.0f))
            {
                ADD_FAILURE() << "block " << bloc << ", ring entry " << i << ": input " << e << ", echoes "
                              << x << ", ducking " << d;
                // One report per sweep, otherwise a single fault could print a message for each
                // entry of the ring.
                return;
            }
        }
    }

    Bilan bilan;

  private:
    double uniforme(double a, double b) { return std::uniform_real_distribution<double>(a, b)(alea); }
    int entier(int a, int b) { return std::uniform_int_distribution<int>(a, b)(alea); }
    bool chance(double p) { return uniforme(0.0, 1.0) < p; }

    // The layout may only change while the processor is released, and has to be followed by a new
    // preparation before the next block.
    void changerDisposition(int c)
    {
        processeur.releaseResources();
        // On a refusal this returns with canaux still at the old width and nothing prepared.
        ASSERT_TRUE(hote.disposer(c)) << c << " channel(s) refused";
        canaux = c;
        preparer();
    }

    // The announced block size is drawn independently of the sizes tailleBloc gives later, so a
    // processor prepared for 10 samples may well receive 8192.
    void preparer()
    {
        hote.preparer(FREQUENCES[static_cast<size_t>(entier(0, static_cast<int>(FREQUENCES.size()) - 1))],
                      entier(1, TAILLE_MAX));
        ++bilan.preparations;
    }

    // The draws are independent, except that a layout change excludes a separate re-preparation,
    // as it already includes one. Over 36000 blocks this gives on average about 90 layout changes,
    // 144 new rates, 120 resets and 600 restores.
    void evenements()
    {
        if (chance(1.0 / 400.0))
            changerDisposition(canaux == 2 ? 1 : 2);
        else if (chance(1.0 / 250.0))
            preparer(); // a new rate mid-stream, as when the host's device changes
        if (chance(1.0 / 300.0)) processeur.reset();

        // With 15 places left after the constructor, the list fills in about 2250 blocks on
        // average and then stays as it is.
        if (chance(1.0 / 150.0) && etats.size() < 16) etats.push_back(hote.sauver());
        if (chance(1.0 / 60.0))
        {
            const auto& etat = etats[static_cast<size_t>(entier(0, static_cast<int>(etats.size()) - 1))];
            // Sometimes a truncated block, as from a damaged project.
            const int taille =
                chance(0.2) ? entier(0, static_cast<int>(etat.getSize())) : static_cast<int>(etat.getSize());
            // The size may be anything from 0 to the full length, so the processor can be handed
            // an empty or half-read state between two blocks.
            processeur.setStateInformation(etat.getData(), taille);
            ++bilan.restaurations;
        }

        if (chance(1.0 / 25.0))
        {
            constexpr std::array<double, 8> absurdes = {
                0.0, 1.0, -120.0, 1e9, 1e-9, 19.0, 1000.0, std::numeric_limits<double>::infinity()};
            // 0 to 3 give a plausible tempo, 4 to 6 an absurd one, 7 a NaN, 8 none at all. 9
            // withholds the whole position and sets an absurd tempo behind it; the position
            // returns at the next draw that is not 9.
            const int choix = entier(0, 9);
            hote.tete.sansPosition = choix == 9;
            if (choix == 8)
                hote.tete.tempo.reset();
            else if (choix == 7)
                hote.tete.tempo = std::numeric_limits<double>::quiet_NaN();
            else if (choix < 4)
                hote.tete.tempo = uniforme(40.0, 240.0);
            else
                hote.tete.tempo = absurdes[static_cast<size_t>(entier(0, 7))];
        }
        // A toggle, so each stretch with or without bypass lasts 40 blocks on average and the
        // switches fall between blocks.
        if (chance(1.0 / 40.0)) contourne = !contourne;
    }

    void automatiser()
    {
        for (size_t i = 0; i < parametres.size(); ++i)
        {
            if (!chance(0.3)) continue;
            // In each block a parameter has a 25.5 % chance of the host's path and a 4.5 % chance
            // of a raw store. On the host's path a third of the values lie outside 0..1.
            if (chance(0.85))
            {
                // The host's normalised path, across and beyond 0..1.
                auto* p = parametres[i];
                // JUCE expects every gesture that is begun to be ended before the next one on the
                // same parameter.
                p->beginChangeGesture();
                p->setValueNotifyingHost(static_cast<float>(uniforme(-0.25, 1.25)));
                p->endChangeGesture();
            }
            else
            {
                // Straight into the raw value, as a damaged host could leave it.
                constexpr float inf = std::numeric_limits<float>::infinity();
                constexpr std::array<float, 7> brutes = {
                    std::numeric_limits<float>::quiet_NaN(), inf,  -inf, 1e30f, -1e30f,
                    std::numeric_limits<float>::max(),       -0.0f};
                const float v = chance(0.5) ? brutes[static_cast<size_t>(entier(0, 6))]
                                            : static_cast<float>(uniforme(-3e4, 3e4));
                // No parameter method stands in between, so nothing limits or rounds the value:
                // the audio code meets the NaN or 1e30 itself.
                processeur.parametres[i]->store(v);
            }
        }
    }

    int tailleBloc()
    {
        // Log-uniform over 1..8192: as many tiny blocks as large ones.
        const double t = std::exp(uniforme(0.0, std::log(static_cast<double>(TAILLE_MAX) + 1.0)));
        // The draw lies in 1 to 8193 and is cut to an integer, so 8192 gets its share. The middle
        // of the logarithmic range gives 90, so half of the blocks have about 90 samples or fewer.
        // The clamp catches a rounding of exp at either end.
        return std::clamp(static_cast<int>(t), 1, TAILLE_MAX);
    }

    // One block in ten is silent, two are square bursts, one is noise and six are sines of random
    // level. entree keeps what was sent, as the reference for verifier.
    void remplir(int n)
    {
        const int genre = entier(0, 9);
        // In cycles per sample: 4800 Hz at 48 kHz is 0.1. The top of 8000 Hz stays below half the
        // lowest rate, 11025 Hz.
        const double f = uniforme(40.0, 8000.0) / hote.frequence;
        const float a = static_cast<float>(uniforme(0.0, 1.0));
        for (int c = 0; c < canaux; ++c)
        {
            float* x = entree.getWritePointer(c);
            for (int i = 0; i < n; ++i)
            {
                phase += c == 0 ? f : 0.0;
                switch (genre)
                {
                case 0:
                    x[i] = 0.0f;
                    break;
                case 1: // full-scale burst (square)
                case 2:
                    x[i] = std::sin(2.0 * juce::MathConstants<double>::pi * phase) >= 0.0 ? 1.0f : -1.0f;
                    break;
                case 3:
                    x[i] = static_cast<float>(uniforme(-1.0, 1.0));
                    break; // full-scale noise
                default:
                    x[i] = a * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * phase));
                    break;
                }
            }
        }
        // Put into entree before the copy, so that verifier can tell which samples went in
        // non-finite. Two of them may fall on the same place.
        if (chance(1.0 / 30.0))
        {
            constexpr float inf = std::numeric_limits<float>::infinity();
            constexpr std::array<float, 3> mauvais = {std::numeric_limits<float>::quiet_NaN(), inf, -inf};
            for (int k = entier(1, 4); k > 0; --k)
                entree.setSample(entier(0, canaux - 1), entier(0, n - 1),
                                 mauvais[static_cast<size_t>(entier(0, 2))]);
            ++bilan.nonFinisInjectes;
        }
        // The processor works in place, so it gets a copy.
        for (int c = 0; c < canaux; ++c)
            sortie.copyFrom(c, 0, entree, c, 0, n);
    }

    void traiter(int n)
    {
        // The host's buffer: its own memory, as many channels as the bus is wide.
        std::array<float*, 2> pointeurs = {sortie.getWritePointer(0), sortie.getWritePointer(1)};
        // Refers to the memory of sortie without copying, so the results are found there
        // afterwards. In mono the second pointer is ignored.
        juce::AudioBuffer<float> vue(pointeurs.data(), canaux, n);
        // Declared outside the counter's scope because the expectations come after it: building a
        // failure text allocates, and must not be counted.
        compte::Resultat r;
        {
            compte::Compteur compteur;
            if (contourne)
                processeur.processBlockBypassed(vue, midi);
            else
                processeur.processBlock(vue, midi);
            r = compteur.lire();
        }
        EXPECT_EQ(r.allocations, 0) << (contourne ? "processBlockBypassed" : "processBlock") << ", " << n
                                    << " samples";
        EXPECT_EQ(r.verrous, 0) << (contourne ? "processBlockBypassed" : "processBlock") << ", " << n
                                << " samples";
        bilan.contournes += contourne ? 1 : 0;
    }

    // The peak is taken over both channels and finite samples only. With a full-scale input the
    // bound is (1 + 1) x 3.981 x 1.0001 = 7.963, with silence 3.981; the last factor leaves room
    // for rounding.
    void verifier(int n, int bloc)
    {
        float pic = 0.0f;
        for (int c = 0; c < canaux; ++c)
            for (int i = 0; i < n; ++i)
                if (std::isfinite(entree.getSample(c, i)))
                    pic = std::max(pic, std::abs(entree.getSample(c, i)));
        const float borne = (pic + 1.0f) * GAIN_MAX * 1.0001f;

        for (int c = 0; c < canaux; ++c)
            for (int i = 0; i < n; ++i)
            {
                // Only the very sample that went in non-finite is excused. Its neighbours and all
                // later blocks are checked, so a NaN that stayed in the delay memory would show.
                if (!std::isfinite(entree.getSample(c, i))) continue;
                const float y = sortie.getSample(c, i);
                if (!std::isfinite(y) || std::abs(y) > borne)
                {
                    ADD_FAILURE() << "block " << bloc << " (" << n << " samples, " << canaux << " ch, "
                                  << hote.frequence << " Hz" << (contourne ? ", bypassed" : "")
                                  << "): sample " << i << " of channel " << c << " is " << y << ", bound "
                                  << borne;
                    // Leaves before the block is counted, so bilan.blocs also falls short of
                    // NB_BLOCS.
                    return;
                }
                bilan.plusGrandRapport = std::max(bilan.plusGrandRapport, std::abs(y) / borne);
            }

        const double queue = processeur.getTailLengthSeconds();
        EXPECT_TRUE(std::isfinite(queue) && queue >= 0.003 && queue <= 20.0)
            << "block " << bloc << ": tail " << queue;

        // Read with load and not exchange, so the check does not start a new maximum.
        const float picEntree = processeur.picEntree.load();
        const float picEchos = processeur.picEchos.load();
        EXPECT_TRUE(std::isfinite(picEntree) && picEntree >= 0.0f)
            << "block " << bloc << ": picEntree " << picEntree;
        EXPECT_TRUE(std::isfinite(picEchos) && picEchos >= 0.0f)
            << "block " << bloc << ": picEchos " << picEchos;
        // posPrecedente is never set back, so the position may not fall through a reset, a new
        // preparation or a restored state either.
        const int pos = processeur.posHist.load();
        EXPECT_GE(pos, posPrecedente) << "block " << bloc << ": posHist went back";
        posPrecedente = pos;

        bilan.blocs += 1;
        bilan.echantillons += n;
    }

    // Has to stand before hote, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    DelaiProcessor processeur;
    hote::HoteTest hote;
    std::mt19937 alea;
    std::vector<juce::RangedAudioParameter*> parametres;
    std::vector<juce::MemoryBlock> etats;
    juce::AudioBuffer<float> entree;
    juce::AudioBuffer<float> sortie;
    juce::MidiBuffer midi;
    double phase = 0.0;
    int canaux = 2;
    bool contourne = false;
    int posPrecedente = 0;
    int fautes = 0;
};
} // namespace

TEST(Stress, UnHoteDesordonneNeFaitNiDebordementNiAllocationNiVerrou)
{
    Stress stress;
    stress.lancer();
    const auto& b = stress.bilan;
    std::cout << "[ info ] " << b.blocs << " blocks, " << b.echantillons << " samples, " << b.preparations
              << " preparations, " << b.restaurations << " restores, " << b.contournes << " bypassed blocks, "
              << b.nonFinisInjectes << " blocks with non-finite samples; largest |output| / bound "
              << b.plusGrandRapport << "\n";
    // Fails when the loop stopped early, whatever the reason.
    EXPECT_EQ(b.blocs, NB_BLOCS);
}
