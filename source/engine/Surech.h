#pragma once

#include "DemiBande.h"

#include <array>

// The eight-times oversampled saturator that every sample entering a delay line goes through: three
// cascaded half-band interpolators (1×→2×→4×→8×), the saturation curve at 8×, and three half-band
// decimators back down. Running the curve at 8× keeps its harmonics from folding back as aliasing.

namespace delai
{
// The three designs of the cascade, made once per preparation: the long one works next to the base
// rate where the transition band must be narrow, the short ones at the higher rates where the audio
// band is a small fraction of the Nyquist frequency.
struct DemiBandes
{
    DemiBande bande1x; // 139 taps, between 1× and 2×
    DemiBande bande2x; // 31 taps, between 2× and 4×
    DemiBande bande4x; // 19 taps, between 4× and 8×
};

// Total delay of the stage at the base rate, in samples: 68.5 through the 139-tap pair, 7.25 through
// the 31-tap pair, 2.25 through the 19-tap pair. The engine shortens its lines by exactly this much so
// that a repeat arrives at the requested time.
inline constexpr int LATENCE_SURECH = 78;

// -1 dBFS: the ceiling of the saturation curve, which holds the feedback loop just under full scale.
inline constexpr double PLAFOND_SATURATION = 0.891250938;

// Oversampling state of one channel. Each history is a circular buffer of 128 slots in which every
// value is stored twice (at p and p + 128): any window of up to 128 past values is then one
// contiguous run ending at the newest value, so each filter sum is a straight loop with no wrap test.
struct Surech
{
    static constexpr int SLOTS = 128;
    using Historique = std::array<double, 2 * SLOTS>;

    // In order: interpolator inputs at 1×, 2×, 4×; decimator 8×→4× first/second of pair;
    // decimator 4×→2× first/second of pair; decimator 2×→1× first/second of pair.
    std::array<Historique, 9> historiques{};
    std::array<int, 3> posHaut{};    // newest slot of the interpolator histories at 1×, 2×, 4×
    std::array<int, 3> posPremier{}; // newest slot of the first-of-pair history of each decimator
    std::array<int, 3> posSecond{};  // newest slot of the second-of-pair history of each decimator
};

// Clears every history and position. The histories have a fixed size, so this never allocates.
void viderSurech(Surech& s) noexcept;

// The saturation curve for one 8× sample: a soft clipper that is linear for small signals and tends to
// the -1 dBFS ceiling, blended toward a tanh of the same ceiling by `drive` (0–1). `gain` (the drive
// gain, 1 to +12 dB) is applied before the curve and removed after it, so drive adds harmonics and
// compression rather than loudness.
double saturer(double v, double drive, double gain) noexcept;

// One base-rate sample in, one out, LATENCE_SURECH samples late.
double passerSaturation(const DemiBandes& bandes, Surech& s, double x, double drive, double gain) noexcept;
} // namespace delai
