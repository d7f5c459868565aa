#pragma once

#include <vector>

// The windowed-sinc kernel that reads the delay lines between samples. Reads happen at fractional
// positions whenever the echo time glides or is swayed by wow and flutter; a 16-tap Kaiser-windowed
// sinc keeps those reads flat over most of the audio band with little imaging.

namespace delai
{
inline constexpr int NOYAU_PRISES = 16;  // taps per fractional position: 8 on each side
inline constexpr int NOYAU_PHASES = 256; // fractional positions tabulated per sample
// One extra row (fraction 1) so that the last row can be interpolated toward the next one.
inline constexpr int NOYAU_RANGS = NOYAU_PHASES + 1;

// Fills `noyau` with NOYAU_RANGS rows of NOYAU_PRISES taps (row-major). Row i is the kernel for the
// fractional position i / 256: tap j weighs the sample j - 8 + fraction away from the read point,
// under a Kaiser window of β = 7 and half-length 8. Each row is normalised to sum to 1 so the gain at
// 0 Hz is exactly 1 at every fraction (no level ripple while the read point moves). Allocates.
void construireNoyau(std::vector<double>& noyau);

// One interpolated read `retard` samples back (retard >= 9 so all 16 taps lie in the past) from a
// line of `masque + 1` samples whose next write goes to slot `ecriture`.
double lireInterpole(const float* ligne, int masque, int ecriture, const double* noyau,
                     double retard) noexcept;
} // namespace delai
