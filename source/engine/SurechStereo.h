#pragma once

#include "DemiBande.h"
#include "Surech.h"

// The oversampled saturation of both delay lines at once, laid out for vector arithmetic: the left and
// right values of every history sit side by side, so one vector load brings both channels at several
// consecutive instants, and the half-band taps are stored in the order and grouping those loads need.
// The arithmetic is the single-channel stage's (Surech.h), with its sums regrouped.

namespace delai
{
// A history of stereo pairs at one rate: a circular buffer of R slots, each pair stored twice (slot s
// and s + R) so that any window of up to R pairs ending at the newest one is contiguous. Values arrive
// in groups of 1, 2 or 4 pairs per base sample; R is a multiple of the group so a group never wraps.
template <int R> struct AnneauStereo
{
    static constexpr int SLOTS = R;
    double v[4 * R]; // pair of slot s at [2s], [2s + 1] and again at [2(s + R)], [2(s + R) + 1]
};

struct SurechStereo
{
    // Base samples since the last reset: the group of sample n in a history that takes G pairs per
    // sample occupies slots nG … nG + G - 1 (mod R).
    unsigned compteur = 0;
    // Sizes: the longest window each history is read over, rounded up to a power of two.
    AnneauStereo<128> haut1; // interpolator input at 1× (70 side taps and the 34-step centre)
    AnneauStereo<32> haut2;  // interpolator input at 2× (16 taps, two new values per sample)
    AnneauStereo<16> haut4;  // interpolator input at 4× (10 taps, four new values per sample)
    AnneauStereo<16> bas8Premier, bas8Second; // decimator 8×→4×
    AnneauStereo<16> bas4Premier;             // decimator 4×→2×, centre 7 steps back
    AnneauStereo<32> bas4Second;              // decimator 4×→2×, 16 side taps
    AnneauStereo<64> bas2Premier;             // decimator 2×→1×, centre 34 steps back
    AnneauStereo<128> bas2Second;             // decimator 2×→1×, 70 side taps
};

// The side taps of the three designs, arranged for the stereo stage. Sums over the long design run
// four instants per vector (lanes: oldest to newest, left and right), so its taps are grouped by four
// in reverse; the 31-tap stage computes two outputs per base sample and packs taps k and k - 2 in one
// vector; the 19-tap stage computes four outputs, one tap per step. Interpolator taps include the ×2
// that restores the level of the zero-stuffed signal (an exact scaling).
struct PrisesStereo
{
    double haut1[18][8];  // 2 × 139-tap side taps 1 to 69, 72 with three zero pads
    double haut1Premiere; // 2 × tap 0, applied to the newest value
    double haut2[8][8];   // 2 × 31-tap side taps, pairs (k, k - 2)
    double haut4[10];     // 2 × 19-tap side taps
    double bas8[10];      // 19-tap side taps
    double bas4[8][8];    // 31-tap side taps, pairs (k, k - 2)
    double bas2[18][8];   // 139-tap side taps 1 to 69
    double bas2Premiere;  // tap 0
};

// Arranges the designs (139, 31 and 19 taps) for the stereo stage.
void arrangerPrises(const DemiBandes& bandes, PrisesStereo& prises) noexcept;

// Empties every history (zeros, newest slot reset). Never allocates.
void viderSurechStereo(SurechStereo& s) noexcept;
} // namespace delai
