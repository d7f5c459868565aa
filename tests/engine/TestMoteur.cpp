// Mix law, non-finite input, ducking, block-size invariance, reset and real-time safety of the engine.

#include "CompteAllocations.h"
#include "OutilsMoteur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
using delai::Moteur;
using delai::Reglages;
constexpr double FS = 48000.0;

// Settings with every stage active, for the tests that must exercise the whole loop.
Reglages toutActif()
{
    Reglages r;
    r.sync = false;
    r.temps = 40.0f;
    r.feedback = 80.0f;
    r.modulation = 100.0f;
    r.drive = 60.0f;
    r.ducking = 50.0f;
    r.coupeHaut = 6000.0f;
    r.coupeBas = 300.0f;
    r.largeur = 70.0f;
    r.mix = 60.0f;
    r.sortie = -3.0f;
    return r;
}

bool identiques(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// First index where two renders differ, or -1.
int premiereDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<int>(i);
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

TEST(Mix, ZeroADeciBelsNulsRendLEntreeAuBitPres)
{
    Moteur moteur;
    moteur.preparer(FS, 512, 0);
    Reglages r = toutActif();
    r.mix = 0.0f;
    r.sortie = 0.0f;
    r.ducking = 0.0f;
    const auto g0 = essai::bruit(20000, 0.9f, 11u);
    const auto d0 = essai::bruit(20000, 0.9f, 12u);
    auto g = g0;
    auto d = d0;
    std::vector<float> niveau(g.size());
    essai::rendre(moteur, r, g, &d, 512, 0, -1, &niveau);
    EXPECT_EQ(premiereDifference(g, g0), -1);
    EXPECT_EQ(premiereDifference(d, d0), -1);
    EXPECT_GT(*std::max_element(niveau.begin(), niveau.end()), 0.1f) << "echoes ring, silently";
}

TEST(Mix, CentPourCentSansSignalSec)
{
    Moteur moteur;
    moteur.preparer(FS, 512, 0);
    Reglages r = toutActif();
    r.mix = 100.0f;
    r.temps = 100.0f;
    r.ducking = 0.0f;
    auto g = essai::bruit(9000, 0.9f, 13u);
    auto d = essai::bruit(9000, 0.9f, 14u);
    essai::rendre(moteur, r, g, &d, 512);
    // Before the first repeat (100 ms less at most the 1.5 ms modulation swing) nothing comes out.
    for (int i = 0; i < 4700; ++i)
        ASSERT_TRUE(g[static_cast<size_t>(i)] == 0.0f && d[static_cast<size_t>(i)] == 0.0f)
            << "dry signal at " << i;
    EXPECT_GT(essai::efficace(g, 5000, 9000), 0.05) << "the repeats do come out";
}

// A NaN or an infinity in the input: the dry path passes it on as it came; the loop and the ducking
// detector see 0, so everything after is exactly what a 0 there would have given.
TEST(EntreeNonFinie, LeSecLaTransmetLaBoucleVoitZero)
{
    const Reglages r = toutActif();
    auto rendu = [&r](float gauche, float droite, std::vector<float>& g, std::vector<float>& d)
    {
        Moteur moteur;
        moteur.preparer(FS, 512, 0);
        g = essai::bruit(24000, 0.3f, 15u);
        d = essai::bruit(24000, 0.3f, 16u);
        g[1000] = gauche;
        d[1000] = droite;
        essai::rendre(moteur, r, g, &d, 512);
        return moteur.duckingActuelDb.load();
    };
    std::vector<float> g, d, gRef, dRef;
    const float duckingNaN =
        rendu(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), g, d);
    const float duckingRef = rendu(0.0f, 0.0f, gRef, dRef);

    EXPECT_TRUE(std::isnan(g[1000]));
    EXPECT_TRUE(std::isinf(d[1000]));
    g[1000] = gRef[1000];
    d[1000] = dRef[1000];
    EXPECT_EQ(premiereDifference(g, gRef), -1);
    EXPECT_EQ(premiereDifference(d, dRef), -1);
    EXPECT_EQ(duckingNaN, duckingRef);
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float x) { return std::isfinite(x); }));
}

struct CasDucking
{
    double niveauDb; // steady level seen by the detector, dBFS
    double profondeurDb;
};

void PrintTo(const CasDucking& cas, std::ostream* os)
{
    *os << cas.niveauDb << " dBFS";
}

class Ducking : public ::testing::TestWithParam<CasDucking>
{
};

// The depth follows the dry level: none at -54 dBFS and below, all 24 dB from -36 dBFS, linear in dB
// between; once the input stops it recovers with a 100 ms time constant.
TEST_P(Ducking, ProfondeurStableEtRetour)
{
    Moteur moteur;
    moteur.preparer(FS, 512, 0);
    Reglages r = essai::reglagesTransparents();
    r.ducking = 100.0f;
    const int tenue = static_cast<int>(0.5 * FS);
    const int n = tenue + static_cast<int>(0.8 * FS);
    std::vector<float> g(static_cast<size_t>(n), 0.0f);
    std::fill(g.begin(), g.begin() + tenue, static_cast<float>(std::pow(10.0, GetParam().niveauDb / 20.0)));
    auto d = g;
    std::vector<float> profondeur(g.size());
    essai::rendre(moteur, r, g, &d, 512, 0, tenue, nullptr, &profondeur);
    EXPECT_NEAR(profondeur[static_cast<size_t>(tenue - 1)], GetParam().profondeurDb, 1e-4);
    EXPECT_FLOAT_EQ(moteur.duckingActuelDb.load(), profondeur[static_cast<size_t>(tenue - 1)]);

    essai::rendre(moteur, r, g, &d, 512, tenue, n, nullptr, &profondeur);
    if (GetParam().profondeurDb > 0.0)
    {
        // 0.3 s after the input stopped the detector is below -54 dBFS: a pure 100 ms decay.
        const size_t t = static_cast<size_t>(tenue + 0.3 * FS);
        EXPECT_NEAR(profondeur[t + 4800] / profondeur[t], std::exp(-1.0), 1e-4);
    }
    EXPECT_LT(moteur.duckingActuelDb.load(), 0.02 * GetParam().profondeurDb + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Moteur, Ducking,
                         ::testing::Values(CasDucking{-30.0, 24.0}, CasDucking{-36.0, 24.0},
                                           CasDucking{-45.0, 12.0}, CasDucking{-54.0, 0.0},
                                           CasDucking{-70.0, 0.0}));

class DecoupageEnBlocs : public ::testing::TestWithParam<int>
{
};

// The same input cut into blocks of any size gives the same output, bit for bit, settings changes
// included (they come at the same samples in every run).
TEST_P(DecoupageEnBlocs, SortieIdentique)
{
    auto rendu = [](int bloc)
    {
        Moteur moteur;
        moteur.preparer(FS, bloc, 0);
        auto g = essai::bruit(36000, 0.5f, 21u);
        auto d = essai::bruit(36000, 0.5f, 22u);
        std::vector<float> niveau(g.size()), ducking(g.size());
        Reglages r = toutActif();
        r.mode = 2;
        essai::rendre(moteur, r, g, &d, bloc, 0, 15000, &niveau, &ducking);
        r.mode = 0;
        r.temps = 80.0f; // a crossfade
        r.mix = 90.0f;
        essai::rendre(moteur, r, g, &d, bloc, 15000, 26000, &niveau, &ducking);
        r.temps = 81.0f; // a glide
        r.coupeHaut = 18000.0f;
        r.largeur = 0.0f;
        r.mode = 1;
        essai::rendre(moteur, r, g, &d, bloc, 26000, 36000, &niveau, &ducking);
        for (auto* v : {&d, &niveau, &ducking})
            g.insert(g.end(), v->begin(), v->end());
        return g;
    };
    static const auto reference = rendu(4096);
    EXPECT_EQ(premiereDifference(rendu(GetParam()), reference), -1) << "blocks of " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Moteur, DecoupageEnBlocs, ::testing::Values(1, 7, 64, 512, 4095));

// After `vider` the engine behaves exactly as a freshly prepared one: no trace of the old echoes, and
// the new settings apply at once without gliding.
TEST(CycleDeVie, ViderRendUnMoteurNeuf)
{
    Reglages avant = toutActif();
    avant.mode = 0;
    const Reglages apres = toutActif();

    Moteur usage;
    usage.preparer(FS, 512, 0);
    auto g = essai::bruit(20000, 0.8f, 31u);
    auto d = essai::bruit(20000, 0.8f, 32u);
    essai::rendre(usage, avant, g, &d, 512);
    usage.vider();
    EXPECT_EQ(usage.duckingActuelDb.load(), 0.0f);

    Moteur neuf;
    neuf.preparer(FS, 512, 0);
    auto g1 = essai::bruit(20000, 0.5f, 33u);
    auto d1 = essai::bruit(20000, 0.5f, 34u);
    auto g2 = g1;
    auto d2 = d1;
    essai::rendre(usage, apres, g1, &d1, 512);
    essai::rendre(neuf, apres, g2, &d2, 512);
    EXPECT_EQ(premiereDifference(g1, g2), -1);
    EXPECT_EQ(premiereDifference(d1, d2), -1);
}

// Before `preparer`, and for empty or missing buffers, the engine touches nothing.
TEST(CycleDeVie, SansPreparationNiTamponRienNeChange)
{
    const auto source = essai::bruit(64, 0.5f);
    auto g = source;
    float* canaux[2] = {g.data(), nullptr};
    Moteur moteur;
    moteur.traiter(canaux, 1, 64, Reglages{}, nullptr);
    EXPECT_TRUE(identiques(g, source));

    moteur.preparer(FS, 64, 0);
    moteur.traiter(canaux, 1, 0, Reglages{}, nullptr);
    moteur.traiter(canaux, 0, 64, Reglages{}, nullptr);
    moteur.traiter(nullptr, 2, 64, Reglages{}, nullptr);
    float* vides[2] = {nullptr, g.data()};
    moteur.traiter(vides, 2, 64, Reglages{}, nullptr);
    EXPECT_TRUE(identiques(g, source));
    // A second channel pointer that is null means one-channel processing, not a crash.
    moteur.traiter(canaux, 2, 64, Reglages{}, nullptr);
    EXPECT_EQ(g[0], source[0] * 1.0f) << "mix 25 %: the dry signal is whole";
}

// The audio path never allocates or locks, whatever runs: gliding, crossfading, ducking, modulation,
// saturation, one or two channels, traces.
TEST(TempsReel, NiAllocationNiVerrouDansTraiter)
{
    Moteur moteur;
    moteur.preparer(FS, 256, 0);
    auto g = essai::bruit(256, 0.7f, 41u);
    auto d = essai::bruit(256, 0.7f, 42u);
    std::vector<float> niveau(256), ducking(256);
    Moteur::Traces traces{niveau.data(), ducking.data()};
    float* canaux[2] = {g.data(), d.data()};
    Reglages r = toutActif();

    compte::Compteur compteur;
    for (int bloc = 0; bloc < 200; ++bloc)
    {
        r.temps = bloc % 40 < 20 ? 40.0f : 300.0f;       // crossfades
        r.coupeHaut = bloc % 7 == 0 ? 3000.0f : 9000.0f; // glides
        r.mode = bloc % 3;
        moteur.traiter(canaux, bloc % 5 == 0 ? 1 : 2, 256, r, &traces);
    }
    EXPECT_EQ(compteur.allocations(), 0);
    EXPECT_EQ(compteur.verrous(), 0);
}
} // namespace
