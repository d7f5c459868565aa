#include "DemiBande.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace delai
{
double besselI0(double z) noexcept
{
    double somme = 1.0;
    double terme = 1.0;
    for (int n = 2; n <= 126; n += 2)
    {
        const double q = z / n;
        terme *= q * q;
        somme += terme;
        if (terme < 1e-17 * somme) break;
    }
    return somme;
}

DemiBande concevoir(int taille, double /*nonUtilise*/)
{
    // A half-band filter needs an odd length of at least 3; anything else is raised to the next one.
    if (taille < 3) taille = 3;
    if (taille % 2 == 0) ++taille;

    constexpr double beta = 10.0; // Kaiser window parameter
    const int centre = (taille - 1) / 2;
    const double i0Beta = besselI0(beta);
    std::vector<double> h(static_cast<size_t>(taille), 0.0);

    double sommeCotes = 0.0;
    for (int i = 0; i < taille; ++i)
    {
        const int a = i - centre;
        if (a % 2 == 0)
            continue; // the centre is set below; the other even offsets of a half-band filter are zero
        const double pa = std::numbers::pi * a;
        const double r = static_cast<double>(a) / centre;
        const double fenetre = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0Beta;
        h[static_cast<size_t>(i)] = std::sin(pa / 2.0) / pa * fenetre;
        sommeCotes += h[static_cast<size_t>(i)];
    }
    const double echelle = 0.5 / sommeCotes;
    for (int i = 0; i < taille; ++i)
        if (i != centre) h[static_cast<size_t>(i)] *= echelle;
    h[static_cast<size_t>(centre)] = 0.5;

    DemiBande d;
    d.taille = taille;
    for (int i = 0; i < taille; ++i)
        (i % 2 == 0 ? d.pairs : d.impairs).push_back(h[static_cast<size_t>(i)]);
    return d;
}
} // namespace delai
