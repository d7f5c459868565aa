// The engine against the plain scalar arithmetic it must reproduce: same output within 1e-9 of the
// signal's peak over a varied run (every mode, drive, modulation, ducking, feedback past 100 %,
// crossfades and glides, restarts of the modulation from timeline positions, one and two channels),
// with each compiled version of the loop this processor can run.
//
// The outputs and the delay lines are floats, so a difference inside the engine shows only when it
// moves a float rounding; over a quarter of a million samples per channel, a systematic error of 1e-12
// would already move several. The bound 1e-9 thus holds the doubles inside to a few units in the last
// place in practice.

#include "JeuInstructions.h"
#include "MoteurReference.h"
#include "OutilsMoteur.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using delai::Moteur;
using delai::Reglages;
using reference::MoteurReference;
constexpr double FS = 48000.0;
constexpr double TOLERANCE = 1e-9; // of the reference's peak over the run

// A phrase-like signal: tones with a vibrato and a tremolo, a little noise, loud bursts that push the
// saturation and the limiter, and silences that let the ducking and the echoes decay.
std::vector<float> signal(int n, std::uint32_t graine, double frequence)
{
    auto v = essai::bruit(n, 0.03f, graine);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / FS;
        const double phrase = std::fmod(t, 1.1);
        double enveloppe = phrase < 0.7 ? 0.3 * (0.6 + 0.4 * std::sin(2.0 * essai::PI * 3.0 * t)) : 0.0;
        if (std::fmod(t, 2.9) < 0.15) enveloppe = 1.4; // above full scale
        const double ton =
            std::sin(2.0 * essai::PI * frequence * t + 3.0 * std::sin(2.0 * essai::PI * 5.0 * t));
        v[static_cast<size_t>(i)] = phrase < 0.7 || enveloppe > 1.0
                                        ? static_cast<float>(enveloppe * ton) + v[static_cast<size_t>(i)]
                                        : 0.0f;
    }
    return v;
}

// One segment of the run: from sample `debut` on, these settings.
struct Segment
{
    double debutS;
    Reglages r;
};

std::vector<Segment> scenario()
{
    std::vector<Segment> s;
    Reglages r; // defaults: ping-pong, 1/4 at 120 BPM, modulation 10 %
    s.push_back({0.0, r});
    r.drive = 100.0f;
    r.modulation = 100.0f;
    r.ducking = 100.0f;
    r.feedback = 110.0f;
    r.sync = false;
    r.temps = 250.0f;
    s.push_back({0.9, r});
    r.temps = 700.0f; // a crossfade while everything is on
    s.push_back({1.6, r});
    r.temps = 702.0f; // a glide of the delay
    r.mode = 0;       // and a mode change
    r.coupeHaut = 17000.0f;
    r.coupeBas = 400.0f;
    s.push_back({2.3, r});
    r.mode = 1;
    r.drive = 35.0f;
    r.largeur = 30.0f;
    r.mix = 80.0f;
    r.sortie = -4.5f;
    r.coupeHaut = 20000.0f;
    r.ducking = 0.0f;
    s.push_back({3.0, r});
    r.modulation = 0.0f; // integer read positions
    r.feedback = 60.0f;
    r.temps = 3.0f; // the shortest loop
    s.push_back({3.6, r});
    r.sync = true;
    r.note = 1;
    r.rythme = 2;
    r.tempo = 133.0;
    r.modulation = 45.0f;
    r.mode = 2;
    s.push_back({4.1, r});
    return s;
}

struct Rendu
{
    std::vector<float> gauche, droite, niveau, ducking;
    float duckingFinal = 0.0f;
};

// Renders the scenario in blocks of varying size through either engine.
template <typename M>
Rendu rendre(bool stereo, int n, double fs = FS, const std::vector<Segment>& segments = scenario())
{
    M moteur;
    moteur.preparer(fs, 512, 0);
    Rendu out;
    out.gauche = signal(n, 7u, 220.0);
    out.droite = signal(n, 8u, 330.0);
    out.gauche[static_cast<size_t>(n / 3)] = std::numeric_limits<float>::quiet_NaN();
    out.niveau.assign(static_cast<size_t>(n), 0.0f);
    out.ducking.assign(static_cast<size_t>(n), 0.0f);
    static constexpr int BLOCS[] = {256, 31, 512, 1, 1024, 97};
    // Timeline positions told to the engine (a host's transport starting or jumping): on a boundary
    // of the random drift, far into the timeline, in a pre-roll.
    struct Saut
    {
        double aS;
        std::int64_t position;
    };
    static constexpr Saut SAUTS[] = {{1.2, 7 * 33600}, {2.0, 123456789}, {3.3, -5000}, {4.3, 40000}};
    size_t prochainSaut = 0;
    int i = 0;
    for (int b = 0; i < n; ++b)
    {
        if (prochainSaut < std::size(SAUTS) && i >= static_cast<int>(SAUTS[prochainSaut].aS * fs))
            moteur.poserPosition(SAUTS[prochainSaut++].position);
        const int taille = std::min(BLOCS[b % 6], n - i);
        Reglages r = segments.front().r;
        for (const auto& s : segments)
            if (i >= static_cast<int>(s.debutS * fs)) r = s.r;
        float* canaux[2] = {out.gauche.data() + i, out.droite.data() + i};
        typename M::Traces traces{out.niveau.data() + i, out.ducking.data() + i};
        moteur.traiter(canaux, stereo ? 2 : 1, taille, r, &traces);
        i += taille;
    }
    out.duckingFinal = moteur.duckingActuelDb;
    return out;
}

// Largest difference over the run relative to the reference's peak; NaN must match NaN.
double ecartRelatif(const std::vector<float>& v, const std::vector<float>& ref)
{
    double pic = 0.0;
    double ecart = 0.0;
    for (size_t i = 0; i < ref.size(); ++i)
    {
        if (std::isnan(ref[i]) || std::isnan(v[i]))
        {
            if (std::isnan(ref[i]) != std::isnan(v[i])) return std::numeric_limits<double>::infinity();
            continue;
        }
        pic = std::max(pic, std::fabs(static_cast<double>(ref[i])));
        ecart = std::max(ecart, std::fabs(static_cast<double>(v[i]) - ref[i]));
    }
    return pic > 0.0 ? ecart / pic : ecart;
}

struct CasEquivalence
{
    int jeu; // compiled version of the loop: 0 baseline, 1 AVX2, 2 AVX-512
    bool stereo;
};

void PrintTo(const CasEquivalence& cas, std::ostream* os)
{
    *os << (cas.stereo ? "stereo" : "mono") << ", loop version " << cas.jeu;
}

class Equivalence : public ::testing::TestWithParam<CasEquivalence>
{
  protected:
    void SetUp() override
    {
        delai::plafonnerJeu(GetParam().jeu);
        if (delai::jeuDisponible() != GetParam().jeu) GTEST_SKIP() << "not available on this processor";
    }
    void TearDown() override { delai::plafonnerJeu(2); }
};

TEST_P(Equivalence, MemeSortieQueLArithmetiqueDeReference)
{
    const bool stereo = GetParam().stereo;
    const int n = static_cast<int>(4.8 * FS);
    const auto rapide = rendre<Moteur>(stereo, n);
    const auto ref = rendre<MoteurReference>(stereo, n);

    EXPECT_LT(ecartRelatif(rapide.gauche, ref.gauche), TOLERANCE);
    if (stereo)
    {
        EXPECT_LT(ecartRelatif(rapide.droite, ref.droite), TOLERANCE);
    }
    EXPECT_LT(ecartRelatif(rapide.niveau, ref.niveau), TOLERANCE);
    EXPECT_LT(ecartRelatif(rapide.ducking, ref.ducking), TOLERANCE);
    EXPECT_NEAR(rapide.duckingFinal, ref.duckingFinal, TOLERANCE * 24.0);
    // The run must really have exercised the loop: echoes well above the noise, the ducking engaged.
    EXPECT_GT(*std::max_element(ref.niveau.begin(), ref.niveau.end()), 0.5f);
    EXPECT_GT(*std::max_element(ref.ducking.begin(), ref.ducking.end()), 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Moteur, Equivalence,
                         ::testing::Values(CasEquivalence{0, true}, CasEquivalence{0, false},
                                           CasEquivalence{1, true}, CasEquivalence{1, false},
                                           CasEquivalence{2, true}, CasEquivalence{2, false}),
                         [](const auto& cas) {
                             return std::string(cas.param.stereo ? "stereo" : "mono") + "_jeu" +
                                    std::to_string(cas.param.jeu);
                         });
// Other sample rates, down to absurd ones where the oscillators' phases grow without bound (a rate
// below their frequencies): the engine still follows the plain arithmetic.
TEST(Equivalence, AutresFrequences)
{
    for (double fs : {44100.0, 96000.0, 3.0})
    {
        const int n = fs > 100.0 ? static_cast<int>(fs) : 200000; // at 3 Hz phases pass 1e6
        const auto rapide = rendre<Moteur>(true, n, fs);
        const auto ref = rendre<MoteurReference>(true, n, fs);
        EXPECT_LT(ecartRelatif(rapide.gauche, ref.gauche), TOLERANCE) << fs << " Hz";
        EXPECT_LT(ecartRelatif(rapide.droite, ref.droite), TOLERANCE) << fs << " Hz";
    }
}

// Echoes so short that the loop reads back fewer samples than the saturation gathers before running
// (the shortest line delay is 9 samples at 22.05 kHz), swayed by the full modulation, gliding and
// crossfading between 3 and 12 ms: the loop must run the waiting samples before any read reaches them.
TEST(Equivalence, EchosPlusCourtsQueLesPaquetsDeSaturation)
{
    std::vector<Segment> courts;
    Reglages r;
    r.sync = false;
    r.temps = 3.0f;
    r.modulation = 100.0f;
    r.feedback = 70.0f; // hundreds of repeats a second: near 100 % a float rounding would grow
    r.drive = 50.0f;
    r.mode = 1;
    courts.push_back({0.0, r});
    r.temps = 4.0f; // a glide
    courts.push_back({0.3, r});
    r.temps = 12.0f; // a crossfade
    courts.push_back({0.6, r});
    r.temps = 3.0f; // and back, in ping-pong
    r.mode = 2;
    courts.push_back({0.9, r});
    r.temps = 5.0f;
    r.modulation = 30.0f;
    courts.push_back({1.2, r});
    for (double fs : {22050.0, 48000.0})
        for (bool stereo : {true, false})
        {
            const int n = static_cast<int>(1.5 * fs);
            const auto rapide = rendre<Moteur>(stereo, n, fs, courts);
            const auto ref = rendre<MoteurReference>(stereo, n, fs, courts);
            EXPECT_LT(ecartRelatif(rapide.gauche, ref.gauche), TOLERANCE) << fs << " Hz, stereo " << stereo;
            if (stereo)
            {
                EXPECT_LT(ecartRelatif(rapide.droite, ref.droite), TOLERANCE) << fs << " Hz";
            }
            EXPECT_GT(*std::max_element(ref.niveau.begin(), ref.niveau.end()), 0.3f) << fs << " Hz";
        }
}
} // namespace
