/*
 * Flattens the three half-band designs into fixed tap arrays and zeroes the cascade's nine
 * histories. The arrays depend only on the designs, so emptying the histories leaves them valid.
 */
#include "SurechStereo.h"

#include <algorithm>

namespace delai
{
namespace
{
// Taps beyond the end of `pairs` become 0 and surplus ones are dropped, so `sortie` is always
// completely written.
template <int N> void copier(const std::vector<double>& pairs, double echelle, double (&sortie)[N]) noexcept
{
    for (int k = 0; k < N; ++k)
        sortie[k] = k < static_cast<int>(pairs.size()) ? echelle * pairs[static_cast<size_t>(k)] : 0.0;
}

template <int H, int G> void viderHistorique(HistoriqueStereo<H, G>& h) noexcept
{
    // Clears the whole array, the room for new pairs as well as the past ones.
    std::fill(std::begin(h.v), std::end(h.v), 0.0);
}
} // namespace

void arrangerPrises(const DemiBandes& b, PrisesStereo& p) noexcept
{
    copier(b.bande1x.pairs, 2.0, p.haut1);
    copier(b.bande1x.pairs, 1.0, p.bas2);
    copier(b.bande2x.pairs, 2.0, p.haut2);
    copier(b.bande2x.pairs, 1.0, p.bas4);
    copier(b.bande4x.pairs, 2.0, p.haut4);
    copier(b.bande4x.pairs, 1.0, p.bas8);
}

void viderSurechStereo(SurechStereo& s) noexcept
{
    viderHistorique(s.haut1);
    viderHistorique(s.haut2);
    viderHistorique(s.haut4);
    viderHistorique(s.bas8Premier);
    viderHistorique(s.bas8Second);
    viderHistorique(s.bas4Premier);
    viderHistorique(s.bas4Second);
    viderHistorique(s.bas2Premier);
    viderHistorique(s.bas2Second);
}
} // namespace delai
