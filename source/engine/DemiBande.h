#pragma once

#include <vector>

// Half-band low-pass designs for the eight-times oversampling around the saturator, and the Bessel
// function behind their Kaiser windows (also used by the delay-line interpolation kernel).

namespace delai
{
// One half-band FIR of an odd number of taps whose centre index is odd (N = 4j + 3: 139, 31, 19).
// Every other tap of a half-band filter is zero; with the centre at an odd index the even-indexed taps
// are exactly the non-zero side taps and the odd-indexed ones are the centre (0.5) and zeros. The
// polyphase stages only ever run the even taps and read the centre as a plain delay.
struct DemiBande
{
    std::vector<double> pairs;   // taps 0, 2, 4, … (the side taps)
    std::vector<double> impairs; // taps 1, 3, 5, … (the centre 0.5 and zeros)
    int taille = 0;              // tap count N
};

// Modified Bessel function of the first kind, order 0, by its power series
// Σ ((z/2)^k / k!)², summed until a term adds less than 1e-17 of the total (double precision is
// exhausted) or up to the 63rd term, far beyond what the window parameters used here need.
double besselI0(double z) noexcept;

// Designs a half-band low-pass of `taille` taps (odd): a half-band sinc under a Kaiser window with
// β = 10 (about 100 dB stop-band for the tap counts used), its side taps scaled to sum to exactly 0.5
// so that the gain at 0 Hz is exactly 1. The second argument is accepted for symmetry with other
// design calls and does not change the design: the tap count alone sets the transition width.
DemiBande concevoir(int taille, double nonUtilise);
} // namespace delai
