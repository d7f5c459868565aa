// Echo timing, echo-time changes, stereo modes and the stability of the feedback loop.

#include "OutilsMoteur.h"

#include <gtest/gtest.h>

namespace
{
using delai::Moteur;
using delai::Reglages;

struct CasEcho
{
    const char* nom;
    double fs;
    bool sync;
    float tempsMs;
    int echo; // samples from the source to the centre of its repeat
};

void PrintTo(const CasEcho& cas, std::ostream* os)
{
    *os << cas.nom;
}

class Echo : public ::testing::TestWithParam<CasEcho>
{
};

// With the loop transparent, a sound comes back once, centred exactly `echo` samples later, at unity
// gain; the published time is that delay.
TEST_P(Echo, RevientUneFoisAuBonRetardGainUnite)
{
    const auto& cas = GetParam();
    Reglages r = essai::reglagesTransparents();
    r.sync = cas.sync;
    r.temps = cas.tempsMs;
    Moteur moteur;
    moteur.preparer(cas.fs, 512, 0);

    constexpr int debut = 64;
    const int n = debut + 2 * cas.echo + 400;
    std::vector<float> g(static_cast<size_t>(n), 0.0f);
    g[debut] = 0.01f;
    auto d = g;
    essai::rendre(moteur, r, g, &d, 512);

    EXPECT_NEAR(moteur.tempsEffectifMs.load() * cas.fs / 1000.0, cas.echo, 1e-6);
    EXPECT_EQ(g[debut], 0.01f) << "the dry signal passes whole at 50 %";
    EXPECT_EQ(essai::indiceMaxAbs(g, debut + 1, n) - debut, cas.echo);
    EXPECT_EQ(essai::indiceMaxAbs(d, debut + 1, n) - debut, cas.echo);
    EXPECT_LT(std::fabs(g[static_cast<size_t>(debut + 2 * cas.echo)]), 1e-4) << "no second repeat";

    // Unity small-signal gain: a 1 kHz burst comes back at its own level (echoes only at 100 % mix).
    moteur.vider();
    r.mix = 100.0f;
    const int longueur = static_cast<int>(0.02 * cas.fs);
    auto source = essai::salve(longueur, 1000.0, cas.fs, 0.05);
    source.resize(static_cast<size_t>(longueur + cas.echo + 200), 0.0f);
    auto sortie = source;
    essai::rendre(moteur, r, sortie, nullptr, 512);
    const double gain =
        essai::efficace(sortie, cas.echo, cas.echo + longueur) / essai::efficace(source, 0, longueur);
    EXPECT_NEAR(gain, 1.0, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Moteur, Echo,
                         ::testing::Values(CasEcho{"noireA44k", 44100.0, true, 0.0f, 22050},
                                           CasEcho{"noireA48k", 48000.0, true, 0.0f, 24000},
                                           CasEcho{"noireA96k", 96000.0, true, 0.0f, 48000},
                                           CasEcho{"libre3msA48k", 48000.0, false, 3.0f, 144},
                                           // 66 samples asked: raised to the shortest possible loop
                                           CasEcho{"libre3msA22k", 22050.0, false, 3.0f, 87}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

struct CasBoucle
{
    const char* nom;
    float feedback;
    int mode;
    bool bruitLarge;  // full-band white noise instead of two loud tones
    double plafondDb; // highest level allowed in the lines
};

void PrintTo(const CasBoucle& cas, std::ostream* os)
{
    *os << cas.nom;
}

class BouclePoussee : public ::testing::TestWithParam<CasBoucle>
{
};

// Feedback at and past 100 % with a full-scale input for 10 s. With tones the saturation holds the loop
// just under -1 dBFS. Full-band noise is clipped at 8× and then band-limited on the way down, which
// gives back peaks above the curve's ceiling (a clipped tone near the top of the band returns as its
// fundamental, up to 4/π of the ceiling): the loop stays bounded there, and the limiter keeps the
// output within full scale in every case.
TEST_P(BouclePoussee, ResteBornee)
{
    constexpr double fs = 48000.0;
    constexpr int bloc = 512;
    const auto& cas = GetParam();
    Reglages r = essai::reglagesTransparents();
    r.feedback = cas.feedback;
    r.mode = cas.mode;
    r.mix = 100.0f;
    r.sync = false;
    r.temps = 150.0f;
    Moteur moteur;
    moteur.preparer(fs, bloc, 0);

    const int n = static_cast<int>(10 * fs);
    auto g = cas.bruitLarge ? essai::bruit(n, 1.0f, 3u) : essai::sinus(n, 220.0, fs, 1.0);
    auto d = cas.bruitLarge ? essai::bruit(n, 1.0f, 4u) : essai::sinus(n, 330.0, fs, 1.0);
    double ligneMax = 0.0;
    for (int i = 0; i < n; i += bloc)
    {
        const int fin = std::min(n, i + bloc);
        essai::rendre(moteur, r, g, &d, bloc, i, fin);
        for (int k = 9; k < 9 + fin - i; ++k) // what this block wrote into the lines
            ligneMax = std::max({ligneMax, std::fabs(moteur.lire(0, k)), std::fabs(moteur.lire(1, k))});
    }

    double sortieMax = 0.0;
    for (int i = 0; i < n; ++i)
    {
        ASSERT_TRUE(std::isfinite(g[static_cast<size_t>(i)]) && std::isfinite(d[static_cast<size_t>(i)]))
            << i;
        sortieMax = std::max({sortieMax, std::fabs(static_cast<double>(g[static_cast<size_t>(i)])),
                              std::fabs(static_cast<double>(d[static_cast<size_t>(i)]))});
    }
    EXPECT_LE(sortieMax, 1.0);
    EXPECT_LT(20.0 * std::log10(ligneMax), cas.plafondDb) << "loop peak " << ligneMax;
    EXPECT_GT(ligneMax, 0.8) << "the loop should be pushed against its ceiling";
}

INSTANTIATE_TEST_SUITE_P(Moteur, BouclePoussee,
                         ::testing::Values(CasBoucle{"feedback100Stereo", 100.0f, 1, false, -1.0},
                                           CasBoucle{"feedback110Stereo", 110.0f, 1, false, -1.0},
                                           CasBoucle{"feedback110PingPong", 110.0f, 2, false, -1.0},
                                           CasBoucle{"feedback110Mono", 110.0f, 0, false, -1.0},
                                           CasBoucle{"feedback110BruitLarge", 110.0f, 1, true, 3.0}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// A 1 kHz tone (0.25) goes through the lines at 300 ms; after 0.6 s the echo time is changed and the
// echoes observed sample by sample (blocks of one sample, so the state can be read after each).
class ChangementDeTemps : public ::testing::Test
{
  protected:
    static constexpr double FS = 48000.0;
    static constexpr int DEBUT = static_cast<int>(0.6 * FS);
    static constexpr int FONDU = static_cast<int>(0.05 * FS);

    // Renders up to the change with a tone that lasts `dureeTon` seconds.
    void demarrer(double dureeTon)
    {
        moteur.preparer(FS, 512, 0);
        r = essai::reglagesTransparents();
        r.mix = 100.0f;
        r.sync = false;
        r.temps = 300.0f;
        signal = essai::sinus(static_cast<int>(1.2 * FS), 1000.0, FS, 0.25);
        std::fill(signal.begin() + static_cast<std::ptrdiff_t>(dureeTon * FS), signal.end(), 0.0f);
        essai::rendre(moteur, r, signal, nullptr, 256, 0, DEBUT);
    }
    // Processes from DEBUT on with the new time; returns the number of samples until the delay sits on
    // its target with no crossfade running.
    int changer(float tempsMs)
    {
        r.temps = tempsMs;
        int arrivee = -1;
        for (int i = DEBUT; i < static_cast<int>(signal.size()); ++i)
        {
            essai::rendre(moteur, r, signal, nullptr, 1, i, i + 1);
            if (arrivee < 0 && !moteur.fonduEnCours() && moteur.retardActuel() == moteur.retardCible())
                arrivee = i + 1 - DEBUT;
        }
        return arrivee;
    }
    // Peak level over the 1 kHz period that starts at `i`.
    double crete(int i) const
    {
        double m = 0.0;
        for (int k = i; k < i + 48; ++k)
            m = std::max(m, std::fabs(static_cast<double>(signal[static_cast<size_t>(k)])));
        return m;
    }
    Moteur moteur;
    Reglages r;
    std::vector<float> signal;
};

// 2 ms more (96 samples, under the 4 ms crossfade threshold): the delay glides at 0.01 sample per
// sample for 9600 samples, which lowers the echo's pitch by 1 % meanwhile.
TEST_F(ChangementDeTemps, PetitChangementGlisse)
{
    demarrer(1.2);
    EXPECT_NEAR(changer(302.0f), 9600, 1);
    EXPECT_EQ(moteur.retardActuel(), 302.0 * 48.0 - Moteur::LATENCE);
    EXPECT_NEAR(essai::frequenceMesuree(signal, DEBUT + 100, DEBUT + 9500, FS), 990.0, 0.5);
    EXPECT_NEAR(essai::frequenceMesuree(signal, DEBUT + 9700, DEBUT + 19000, FS), 1000.0, 0.1);
}

// 200 ms more: a 50 ms crossfade between the two read points, with no pitch change and no level dip.
// At 1 kHz both points hold the tone in the same phase, so the crossfade must be seamless.
TEST_F(ChangementDeTemps, GrandChangementFonduSansChangementDeHauteur)
{
    demarrer(1.2);
    EXPECT_EQ(changer(500.0f), FONDU);
    EXPECT_EQ(moteur.retardActuel(), 500.0 * 48.0 - Moteur::LATENCE);
    EXPECT_NEAR(essai::frequenceMesuree(signal, DEBUT, DEBUT + FONDU, FS), 1000.0, 0.1);
    for (int i = DEBUT; i < DEBUT + FONDU; i += 48)
        ASSERT_NEAR(crete(i), 0.25, 2e-3) << "level during the crossfade at " << i - DEBUT;
}

// Same change with the tone only at the new read point (it stopped after 0.25 s): the echo fades in
// along the raised-cosine crossfade instead of jumping.
TEST_F(ChangementDeTemps, FonduEnCosinusSureleve)
{
    demarrer(0.25);
    changer(500.0f);
    for (int i = DEBUT; i < DEBUT + FONDU; i += 240)
    {
        const double milieu = i - DEBUT + 24.0; // the peak's period, centred
        EXPECT_NEAR(crete(i), 0.25 * (0.5 - 0.5 * std::cos(essai::PI * milieu / FONDU)), 4e-3) << i - DEBUT;
    }
    EXPECT_NEAR(crete(DEBUT + FONDU + 48), 0.25, 2e-3);
}

// Mode changes while echoes ring: the mode weights crossfade, so no sample-to-sample step exceeds what
// the ringing tones themselves produce.
TEST(Modes, ChangementPendantLesEchosSansClic)
{
    constexpr double fs = 48000.0;
    Moteur moteur;
    moteur.preparer(fs, 512, 0);
    Reglages r = essai::reglagesTransparents();
    r.feedback = 50.0f;
    r.mix = 100.0f;
    r.sync = false;
    r.temps = 100.0f;
    const int n = static_cast<int>(2.0 * fs);
    auto g = essai::sinus(n, 220.0, fs, 0.3);
    auto d = essai::sinus(n, 330.0, fs, 0.3);
    const int etape = static_cast<int>(0.5 * fs);

    r.mode = 1;
    essai::rendre(moteur, r, g, &d, 256, 0, etape);
    const double pasStable = std::max(essai::pasMax(g, etape / 2, etape), essai::pasMax(d, etape / 2, etape));
    double pire = 0.0;
    for (int mode : {0, 2, 1})
    {
        const int debut = etape * (1 + (mode == 0 ? 0 : mode == 2 ? 1 : 2));
        r.mode = mode;
        essai::rendre(moteur, r, g, &d, 256, debut, std::min(n, debut + etape));
        pire =
            std::max({pire, essai::pasMax(g, debut, debut + etape), essai::pasMax(d, debut, debut + etape)});
    }
    EXPECT_LT(pire, 1.3 * pasStable) << "largest step " << pire << " against " << pasStable << " before";
}

// One output from both lines: a ping-pong repeat lives in one line at a time and must come out at its
// level there (1, fb, fb², … of the source), not halved by the sum of the two lines.
TEST(Modes, PingPongSurUnCanalAuNiveauDeLaLigne)
{
    constexpr double fs = 48000.0;
    Moteur moteur;
    moteur.preparer(fs, 512, 0);
    Reglages r = essai::reglagesTransparents();
    r.mode = 2;
    r.feedback = 50.0f;
    r.mix = 100.0f;
    r.sync = false;
    r.temps = 100.0f;
    const int echo = 4800;
    const int longueur = 960;
    auto source = essai::salve(longueur, 1000.0, fs, 0.1);
    auto sortie = source;
    sortie.resize(4 * echo, 0.0f);
    essai::rendre(moteur, r, sortie, nullptr, 512);
    const double niveau = essai::efficace(source, 0, longueur);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(essai::efficace(sortie, k * echo, k * echo + longueur) / niveau, std::pow(0.5, k - 1),
                    5e-3)
            << "repeat " << k;
}
} // namespace
