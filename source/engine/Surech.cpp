#include "Surech.h"

#include <cmath>

namespace delai
{
namespace
{
using Historique = Surech::Historique;

// Stores `v` as the newest value of a duplicated circular history.
inline void pousser(Historique& h, int& pos, double v) noexcept
{
    pos = (pos + 1) & (Surech::SLOTS - 1);
    h[pos] = v;
    h[pos + Surech::SLOTS] = v;
}

// The newest value of a history; [-k] on the result is the value k steps before it.
inline const double* plusRecent(const Historique& h, int pos) noexcept
{
    return h.data() + pos + Surech::SLOTS;
}

// Σ taps[k] × value k steps before the newest.
inline double produit(const std::vector<double>& prises, const double* recent) noexcept
{
    double somme = 0.0;
    const int n = static_cast<int>(prises.size());
    for (int k = 0; k < n; ++k)
        somme += prises[k] * recent[-k];
    return somme;
}

// Half-delay of a design: the centre tap reaches the input this many steps back at the lower rate.
inline int demiRetard(const DemiBande& d) noexcept
{
    const int centre = (d.taille - 1) / 2;
    return (centre - 1) / 2; // 34, 7 and 4 for the 139-, 31- and 19-tap designs
}

// Interpolator: one input gives two outputs at twice the rate. The zero-stuffed input meets only the
// even taps on the first output; on the second it meets only the centre tap, i.e. a pure delay. The
// factor 2 restores the level lost to the inserted zeros.
inline void interpoler(const DemiBande& d, Historique& h, int& pos, double u, double& premier,
                       double& second) noexcept
{
    pousser(h, pos, u);
    const double* recent = plusRecent(h, pos);
    premier = 2.0 * produit(d.pairs, recent);
    second = recent[-demiRetard(d)];
}
} // namespace

void viderSurech(Surech& s) noexcept
{
    for (auto& h : s.historiques)
        h.fill(0.0);
    s.posHaut.fill(0);
    s.posPremier.fill(0);
    s.posSecond.fill(0);
}

double saturer(double v, double drive, double gain) noexcept
{
    const double u = gain * v;
    const double w = u / PLAFOND_SATURATION;
    const double w2 = w * w;
    // u / (w⁴ + 1)^(1/4): slope 1 at 0, tends to ±PLAFOND_SATURATION; two square roots are cheaper
    // and more accurate than a fractional power.
    double y = u / std::sqrt(std::sqrt(w2 * w2 + 1.0));
    if (drive > 0.0) y += drive * (PLAFOND_SATURATION * std::tanh(w) - y);
    return y / gain;
}

double passerSaturation(const DemiBandes& b, Surech& s, double x, double drive, double gain) noexcept
{
    auto& h = s.historiques;

    // Decimators. The 8×→4× stage puts its side taps on the first of each pair and reads the centre
    // five steps back in the second; the two lower stages put the side taps on the second of the pair
    // and the centre on the first. These alignments make the whole chain's delay an integer number of
    // base samples (68.5 + 7.25 + 2.25 = 78).
    auto decimer8 = [&](double f, double g) noexcept
    {
        pousser(h[3], s.posPremier[0], f);
        pousser(h[4], s.posSecond[0], g);
        return produit(b.bande4x.pairs, plusRecent(h[3], s.posPremier[0])) +
               0.5 * plusRecent(h[4], s.posSecond[0])[-(demiRetard(b.bande4x) + 1)];
    };
    auto decimerBas = [&](const DemiBande& d, int etage, double f, double g) noexcept
    {
        // Stage 1 (4×→2×) uses histories 5 and 6, stage 2 (2×→1×) histories 7 and 8.
        Historique& premiers = h[3 + 2 * etage];
        Historique& seconds = h[4 + 2 * etage];
        pousser(premiers, s.posPremier[etage], f);
        pousser(seconds, s.posSecond[etage], g);
        return produit(d.pairs, plusRecent(seconds, s.posSecond[etage])) +
               0.5 * plusRecent(premiers, s.posPremier[etage])[-demiRetard(d)];
    };

    // 1× → 2×, then each 2× sample up to 8×, saturated and brought back to 2×, in time order.
    double a[2];
    interpoler(b.bande1x, h[0], s.posHaut[0], x, a[0], a[1]);
    double deux[2];
    for (int i = 0; i < 2; ++i)
    {
        double q[2];
        interpoler(b.bande2x, h[1], s.posHaut[1], a[i], q[0], q[1]);
        double quatre[2];
        for (int j = 0; j < 2; ++j)
        {
            double o0 = 0.0;
            double o1 = 0.0;
            interpoler(b.bande4x, h[2], s.posHaut[2], q[j], o0, o1);
            quatre[j] = decimer8(saturer(o0, drive, gain), saturer(o1, drive, gain));
        }
        deux[i] = decimerBas(b.bande2x, 1, quatre[0], quatre[1]);
    }
    return decimerBas(b.bande1x, 2, deux[0], deux[1]);
}
} // namespace delai
