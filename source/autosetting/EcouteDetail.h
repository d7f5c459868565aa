#pragma once

#include <vector>

// Building blocks of the listening analysis, shared with its tests. Not part of the plug-in's
// vocabulary: nothing outside the analysis should need them.
namespace delai::autodelai::detail
{
// One second-order Butterworth section (Q = 1/√2) from the bilinear transform, run in transposed
// direct form II. Cut-offs are held to at most 0.45 × the sample rate so tan() stays far from its
// pole at Nyquist.
struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    static Section passeBas(double fc, double sampleRate) noexcept;
    static Section passeHaut(double fc, double sampleRate) noexcept;

    double traiter(double u) noexcept
    {
        const double y = b0 * u + s1;
        s1 = b1 * u - a1 * y + s2;
        s2 = b2 * u - a2 * y;
        return y;
    }
};

// Frames in silent runs of at least 25 frames (250 ms): `sonore[i]` tells whether frame i carries
// sound.
int tramesEnPause(const std::vector<bool>& sonore);

// Mean of u[j−2] … u[j+2] over the indices that exist (levels in dB).
std::vector<double> lisser(const std::vector<double>& niveaux);

// The 4 dB hysteresis peak picker over the smoothed voice level `u`: frame indices of the accepted
// maxima, at least 10 frames (100 ms) apart, above `plancher` and above −65 dB.
std::vector<int> attaques(const std::vector<double>& u, double plancher);

// Element count ÷ 2 of the sorted values (the upper median for an even count); 0 when empty.
double medianeHaute(std::vector<double> valeurs);
} // namespace delai::autodelai::detail
