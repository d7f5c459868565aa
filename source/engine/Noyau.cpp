#include "Noyau.h"

#include "DemiBande.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace delai
{
void construireNoyau(std::vector<double>& noyau)
{
    constexpr double beta = 7.0;         // Kaiser window parameter: side lobes near -70 dB for 16 taps
    constexpr double demiLongueur = 8.0; // the window spans the 16 taps
    const double i0Beta = besselI0(beta);

    noyau.assign(static_cast<size_t>(NOYAU_RANGS * NOYAU_PRISES), 0.0);
    for (int i = 0; i < NOYAU_RANGS; ++i)
    {
        const double fraction = static_cast<double>(i) / NOYAU_PHASES;
        double* rang = noyau.data() + i * NOYAU_PRISES;
        double somme = 0.0;
        for (int j = 0; j < NOYAU_PRISES; ++j)
        {
            const double x = (j - 8) + fraction;
            const double sinc =
                std::fabs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double h = x / demiLongueur;
            const double fenetre =
                std::fabs(h) >= 1.0 ? 0.0 : besselI0(beta * std::sqrt(1.0 - h * h)) / i0Beta;
            rang[j] = sinc * fenetre;
            somme += rang[j];
        }
        for (int j = 0; j < NOYAU_PRISES; ++j)
            rang[j] /= somme;
    }
}

double lireInterpole(const float* ligne, int masque, int ecriture, const double* noyau,
                     double retard) noexcept
{
    const int entier = static_cast<int>(retard);
    const double fraction = retard - entier;
    if (fraction == 0.0) return ligne[(ecriture - entier) & masque];

    // Linear interpolation between two tabulated rows: 256 phases plus this make the kernel's own
    // error far below the 16-tap approximation error.
    const double p = NOYAU_PHASES * fraction;
    const int r = std::min(NOYAU_PHASES - 1, static_cast<int>(p));
    const double t = p - r;
    const double* k0 = noyau + r * NOYAU_PRISES;
    const double* k1 = k0 + NOYAU_PRISES;
    const int debut = ecriture - entier - 8; // slot of tap 0, 8 samples further back than the read point
    double somme = 0.0;
    for (int k = 0; k < NOYAU_PRISES; ++k)
        somme += (k0[k] + t * (k1[k] - k0[k])) * ligne[(debut + k) & masque];
    return somme;
}
} // namespace delai
