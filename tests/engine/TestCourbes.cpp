// The vector curves of the engine's loop (Vecteurs.h) against long double, over the ranges the loop
// feeds them. Compiled here for the baseline; the AVX2 and AVX-512 loops run the same code on wider
// vectors (their output is checked against the reference by TestEquivalence.cpp).

#include "Vecteurs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

namespace
{
constexpr double ULP = 2.220446049250313e-16 / 2.0; // half the spacing of doubles at 1: relative rounding

struct CasCourbe
{
    const char* nom;
    std::function<double(double)> courbe;
    std::function<long double(long double)> exacte;
    double bas, haut;
    bool logarithmique;
    double ulpsMax;
};

void PrintTo(const CasCourbe& cas, std::ostream* os)
{
    *os << cas.nom;
}

class Courbe : public ::testing::TestWithParam<CasCourbe>
{
};

// The largest relative error over 200 000 points spread over the range (evenly, or evenly in the
// logarithm for ranges over many octaves), in units of the relative rounding of a double.
TEST_P(Courbe, AQuelquesUlpsPres)
{
    const auto& cas = GetParam();
    double pire = 0.0, ou = cas.bas;
    constexpr int N = 200000;
    for (int i = 0; i <= N; ++i)
    {
        const double f = static_cast<double>(i) / N;
        const double x = cas.logarithmique ? cas.bas * std::pow(cas.haut / cas.bas, f)
                                           : cas.bas + f * (cas.haut - cas.bas);
        const long double exacte = cas.exacte(x);
        if (exacte == 0.0L) continue;
        const double erreur = static_cast<double>(std::fabs((cas.courbe(x) - exacte) / exacte)) / ULP;
        if (erreur > pire)
        {
            pire = erreur;
            ou = x;
        }
    }
    EXPECT_LE(pire, cas.ulpsMax) << cas.nom << ": " << pire << " ulps at x = " << ou;
}

INSTANTIATE_TEST_SUITE_P(
    Vecteurs, Courbe,
    ::testing::Values(
        // The saturation's (1 + w^4)^(-1/4): from 1 up to the bound the loop applies.
        CasCourbe{"x^(-1/4)",
                  [](double x) {
                      return puissanceMoinsQuart(v2d{x, x})[1];
                  },
                  [](long double x) { return std::pow(x, -0.25L); }, 1.0, 1e300, true, 4.0},
        CasCourbe{"x^(-1/4) near 1",
                  [](double x) {
                      return puissanceMoinsQuart(v2d{x, x})[0];
                  },
                  [](long double x) { return std::pow(x, -0.25L); }, 1.0, 16.0, false, 4.0},
        // tanh's denominator lies in [1, 2].
        CasCourbe{"1/d",
                  [](double d) {
                      return inverseUnDeux(v2d{d, d})[0];
                  },
                  [](long double d) { return 1.0L / d; }, 1.0, 2.0, false, 3.0},
        CasCourbe{"tanh",
                  [](double x) {
                      return tangenteHyp(v2d{x, -x})[0];
                  },
                  [](long double x) { return std::tanh(x); }, -45.0, 45.0, false, 8.0},
        CasCourbe{"tanh small",
                  [](double x) {
                      return tangenteHyp(v2d{x, x})[0];
                  },
                  [](long double x) { return std::tanh(x); }, 1e-12, 1.0, true, 8.0}),
    [](const auto& essai)
    {
        std::string nom;
        for (const char c : std::string(essai.param.nom))
            nom += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return nom;
    });
} // namespace
