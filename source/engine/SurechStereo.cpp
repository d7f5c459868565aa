#include "SurechStereo.h"

#include <algorithm>

namespace delai
{
namespace
{
// Taps of the long design for a sum that reads four stored instants per vector: group g covers taps
// 4g + 1 … 4g + 4, lane pair j holding the instant 4g + 4 - j steps before the newest (lanes run from
// the oldest to the newest, as memory does); tap 0 meets the newest value apart. Taps past the
// design's end are zero.
void arrangerLong(const std::vector<double>& pairs, double echelle, double (&sortie)[18][8]) noexcept
{
    const int n = static_cast<int>(pairs.size());
    for (int g = 0; g < 18; ++g)
        for (int j = 0; j < 4; ++j)
        {
            const int k = 4 * g + 4 - j;
            const double prise = k < n ? echelle * pairs[static_cast<size_t>(k)] : 0.0;
            sortie[g][2 * j] = prise;
            sortie[g][2 * j + 1] = prise;
        }
}

// Taps of the 31-tap design for two outputs per base sample: a load of four instants starting k steps
// before the first output holds tap k for both outputs in its lower half and tap k - 2 in its upper
// half, so the eight steps k = 2, 3, 6, 7, 10, 11, 14, 15 cover all sixteen taps.
void arrangerPaires(const std::vector<double>& pairs, double echelle, double (&sortie)[8][8]) noexcept
{
    static constexpr int PAS[8] = {2, 3, 6, 7, 10, 11, 14, 15};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
        {
            sortie[i][j] = echelle * pairs[static_cast<size_t>(PAS[i])];
            sortie[i][4 + j] = echelle * pairs[static_cast<size_t>(PAS[i] - 2)];
        }
}

template <int R> void viderAnneau(AnneauStereo<R>& a) noexcept
{
    std::fill(std::begin(a.v), std::end(a.v), 0.0);
}
} // namespace

void arrangerPrises(const DemiBandes& b, PrisesStereo& p) noexcept
{
    arrangerLong(b.bande1x.pairs, 2.0, p.haut1);
    arrangerLong(b.bande1x.pairs, 1.0, p.bas2);
    p.haut1Premiere = 2.0 * b.bande1x.pairs.front();
    p.bas2Premiere = b.bande1x.pairs.front();
    arrangerPaires(b.bande2x.pairs, 2.0, p.haut2);
    arrangerPaires(b.bande2x.pairs, 1.0, p.bas4);
    for (int k = 0; k < 10; ++k)
    {
        p.haut4[k] = 2.0 * b.bande4x.pairs[static_cast<size_t>(k)];
        p.bas8[k] = b.bande4x.pairs[static_cast<size_t>(k)];
    }
}

void viderSurechStereo(SurechStereo& s) noexcept
{
    viderAnneau(s.haut1);
    viderAnneau(s.haut2);
    viderAnneau(s.haut4);
    viderAnneau(s.bas8Premier);
    viderAnneau(s.bas8Second);
    viderAnneau(s.bas4Premier);
    viderAnneau(s.bas4Second);
    viderAnneau(s.bas2Premier);
    viderAnneau(s.bas2Second);
    s.compteur = 0;
}
} // namespace delai
