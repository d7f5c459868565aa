// The half-band designs and the oversampled saturation stage inside the feedback loop.

#include "OutilsMoteur.h"

#include <gtest/gtest.h>

#include <complex>
#include <numeric>

namespace
{
using delai::Moteur;

// Amplitude response of a full design (even and odd taps interleaved) at `f` cycles per sample of its
// own rate.
double reponse(const delai::DemiBande& d, double f)
{
    std::complex<double> s = 0.0;
    for (int i = 0; i < d.taille; ++i)
    {
        const double h =
            i % 2 == 0 ? d.pairs[static_cast<size_t>(i / 2)] : d.impairs[static_cast<size_t>(i / 2)];
        s += h * std::polar(1.0, -2.0 * essai::PI * f * i);
    }
    return std::abs(s);
}

struct CasDesign
{
    int taille;
    size_t nbPairs;
    double affaiblissementMin; // stop-band rejection above 0.75 × Nyquist, in linear amplitude
};

void PrintTo(const CasDesign& cas, std::ostream* os)
{
    *os << cas.taille << " taps";
}

class Design : public ::testing::TestWithParam<CasDesign>
{
};

// A half-band low-pass has unity gain at 0 Hz, -6 dB at half its Nyquist frequency, and the
// complementary property H(f) + H(1/2 - f) = 1: what the interpolators lose near the top of the band
// the image band supplies, so the cascade stays flat.
TEST_P(Design, DemiBandeComplementaireEtGainUnite)
{
    const auto cas = GetParam();
    const auto d = Moteur::concevoir(cas.taille, 0.0);
    ASSERT_EQ(d.taille, cas.taille);
    ASSERT_EQ(d.pairs.size(), cas.nbPairs);
    EXPECT_NEAR(std::accumulate(d.pairs.begin(), d.pairs.end(), 0.0), 0.5, 1e-15);
    const int centre = (cas.taille - 1) / 2;
    for (size_t k = 0; k < d.impairs.size(); ++k)
        EXPECT_EQ(d.impairs[k], 2 * static_cast<int>(k) + 1 == centre ? 0.5 : 0.0) << "odd tap " << k;
    // Linear phase to the bit: the stages without fused multiply-adds add the inputs under equal taps
    // before multiplying.
    for (size_t k = 0; k < d.pairs.size(); ++k)
        EXPECT_EQ(d.pairs[k], d.pairs[d.pairs.size() - 1 - k]) << "side tap " << k;
    EXPECT_NEAR(reponse(d, 0.0), 1.0, 1e-14);
    EXPECT_NEAR(reponse(d, 0.25), 0.5, 1e-12);
    for (double f = 0.0; f <= 0.25; f += 0.01)
        EXPECT_NEAR(reponse(d, f) + reponse(d, 0.5 - f), 1.0, 2e-4) << "f = " << f;
    EXPECT_LT(reponse(d, 0.4), cas.affaiblissementMin);
}

// 139 taps: about -100 dB beyond the transition band; the short designs only need to reject images far
// above the audio band.
INSTANTIATE_TEST_SUITE_P(Moteur, Design,
                         ::testing::Values(CasDesign{139, 70, 1e-5}, CasDesign{31, 16, 1e-4},
                                           CasDesign{19, 10, 1e-2}));

class Saturation : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        moteur.preparer(48000.0, 512, 0);
        Moteur::viderSurech(etat);
    }
    std::vector<double> passer(const std::vector<double>& entree, double drive)
    {
        const double gain = std::pow(10.0, drive * 12.0 / 20.0);
        std::vector<double> sortie;
        for (double x : entree)
            sortie.push_back(moteur.passerSaturation(etat, x, drive, gain));
        return sortie;
    }
    Moteur moteur;
    Moteur::Surech etat;
};

TEST_F(Saturation, ImpulsionCentreeA78EchantillonsSymetriqueGainUnite)
{
    constexpr double amplitude = 1e-3; // small: the curve is linear there
    std::vector<double> entree(400, 0.0);
    entree[0] = amplitude;
    const auto sortie = passer(entree, 0.0);

    const auto pic = std::max_element(sortie.begin(), sortie.end(),
                                      [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(pic - sortie.begin(), Moteur::LATENCE);
    double pireAsymetrie = 0.0;
    for (int k = 1; k <= Moteur::LATENCE; ++k)
        pireAsymetrie = std::max(pireAsymetrie, std::fabs(sortie[static_cast<size_t>(78 - k)] -
                                                          sortie[static_cast<size_t>(78 + k)]));
    EXPECT_LT(pireAsymetrie, 1e-12 * amplitude) << "largest left/right difference around sample 78";
    EXPECT_NEAR(std::accumulate(sortie.begin(), sortie.end(), 0.0) / amplitude, 1.0, 1e-9) << "gain at 0 Hz";
    for (size_t i = 2 * Moteur::LATENCE + 1; i < sortie.size(); ++i)
        ASSERT_EQ(sortie[i], 0.0) << "response longer than the filters at " << i;

    // A quiet 1 kHz tone comes out as itself, 78 samples later (the curve's own bend is 1e-9 there).
    Moteur::viderSurech(etat);
    std::vector<double> ton(3000);
    for (size_t i = 0; i < ton.size(); ++i)
        ton[i] = 0.01 * std::sin(2.0 * essai::PI * 1000.0 * static_cast<double>(i) / 48000.0);
    const auto retarde = passer(ton, 0.0);
    double pireEcart = 0.0;
    for (size_t i = 500; i < ton.size(); ++i)
        pireEcart = std::max(pireEcart, std::fabs(retarde[i] - ton[i - 78]));
    EXPECT_LT(pireEcart, 1e-7) << "1 kHz through the stage versus the tone 78 samples earlier";
}

struct CasPlafond
{
    double drive;
    double attendu;
};

void PrintTo(const CasPlafond& cas, std::ostream* os)
{
    *os << "drive " << cas.drive;
}

class Plafond : public Saturation, public ::testing::WithParamInterface<CasPlafond>
{
};

// A constant far above full scale settles at the -1 dBFS ceiling; at full drive the +12 dB gain is
// removed after the curve, so the ceiling comes out 12 dB lower.
TEST_P(Plafond, ConstanteDe10SeStabiliseAuPlafond)
{
    const auto sortie = passer(std::vector<double>(1000, 10.0), GetParam().drive);
    EXPECT_NEAR(sortie.back(), GetParam().attendu, 2e-4);
    EXPECT_NEAR(sortie[500], sortie.back(), 1e-12) << "not settled";
}

INSTANTIATE_TEST_SUITE_P(Moteur, Plafond,
                         ::testing::Values(CasPlafond{0.0, 0.891250938},
                                           CasPlafond{1.0, 0.891250938 / std::pow(10.0, 0.6)}));

TEST_F(Saturation, ApresViderUneEntreeNulleDonneExactementZero)
{
    std::vector<double> entree;
    for (float x : essai::bruit(300, 3.0f))
        entree.push_back(x);
    passer(entree, 0.7);
    Moteur::viderSurech(etat);
    for (double y : passer(std::vector<double>(300, 0.0), 0.7))
        ASSERT_EQ(y, 0.0);
}
} // namespace
