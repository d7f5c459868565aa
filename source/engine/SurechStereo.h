#pragma once

#include "DemiBande.h"
#include "Surech.h"

// The oversampled saturation of both delay lines at once, run over a run of consecutive base samples
// (up to SURECH_BLOC) rather than one at a time. The lines are only read at least 9 samples back, so
// the loop can compute what enters the saturation for several samples before any of them must come
// out of it; each filter of the cascade then runs over the whole run, every vector lane holding an
// independent output (four consecutive instants, left and right), with no horizontal sums and no chain
// of dependent work from one stage to the next inside a sample. The arithmetic is the single-channel
// stage's (Surech.h): each output is the same sum of the same products, in the same tap order.

namespace delai
{
// Longest run of base samples the stage processes at once. The loop may gather that many samples only
// while its reads stay at least SURECH_BLOC + 8 samples back (the interpolator's 8 taps ahead of the
// position must not reach a slot still waiting for its saturated value); shorter echoes run shorter
// runs. 32 keeps every history of the cascade, about 15 KiB, in the first-level cache.
inline constexpr int SURECH_BLOC = 32;

// One history of stereo pairs at a rate G times the base rate: the `H` past pairs a filter reaches
// back to, then room for the run's G × SURECH_BLOC new ones, plus 8 for the last vector group of a run
// whose length is not a multiple of 4 (up to 3 pairs past the run, computed and dropped). `nouveaux()` points
// at the run's first new pair; after the run the newest H pairs move to the front.
template <int H, int G> struct HistoriqueStereo
{
    static constexpr int PASSE = H;
    double v[2 * (H + G * SURECH_BLOC + 8)];
    double* nouveaux() noexcept { return v + 2 * H; }
    const double* nouveaux() const noexcept { return v + 2 * H; }
};

struct SurechStereo
{
    // Interpolators' inputs: 1× (70 side taps, centre 34 back), 2× (16 taps, centre 7 back), 4× (10
    // taps, centre 4 back).
    HistoriqueStereo<69, 1> haut1;
    HistoriqueStereo<15, 2> haut2;
    HistoriqueStereo<9, 4> haut4;
    // Decimators' inputs, first and second of each pair: 8×→4× (side taps on the first, centre 5 back
    // on the second), 4×→2× and 2×→1× (side taps on the second, centre 7 and 34 back on the first).
    HistoriqueStereo<9, 4> bas8Premier;
    HistoriqueStereo<5, 4> bas8Second;
    HistoriqueStereo<7, 2> bas4Premier;
    HistoriqueStereo<15, 2> bas4Second;
    HistoriqueStereo<34, 1> bas2Premier;
    HistoriqueStereo<69, 1> bas2Second;
};

// The curve's settings for one base sample of a run: the drive, its gain and the gain's inverse, and
// whether the series form of the curve is exact for every value the sample brings to it.
struct CourbeSurech
{
    double drive, gain, inverseGain;
    bool serie;
};

// The side taps of the three designs. Interpolator taps include the ×2 that restores the level of the
// zero-stuffed signal (an exact scaling).
struct PrisesStereo
{
    double haut1[70]; // 2 × 139-tap side taps
    double haut2[16]; // 2 × 31-tap side taps
    double haut4[10]; // 2 × 19-tap side taps
    double bas8[10];  // 19-tap side taps
    double bas4[16];  // 31-tap side taps
    double bas2[70];  // 139-tap side taps
};

// Arranges the designs (139, 31 and 19 taps) for the stereo stage.
void arrangerPrises(const DemiBandes& bandes, PrisesStereo& prises) noexcept;

// Empties every history. Never allocates.
void viderSurechStereo(SurechStereo& s) noexcept;
} // namespace delai
