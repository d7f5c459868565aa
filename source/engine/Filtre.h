#pragma once

#include <cmath>

// The low and high cut of the repeats: Butterworth-damped state-variable filters in the
// trapezoidal-integrator (zero-delay feedback) form, which stays stable and keeps its tuning while
// its cut-off glides every sample.

namespace delai
{
struct CoefsSvf
{
    double g = 1.0;  // tan(π f / fs): the prewarped integrator gain
    double k = 1.0;  // damping; √2 gives the Butterworth (maximally flat) response
    double a1 = 1.0; // 1 / (1 + g (g + k))
    double a2 = 1.0; // g a1
    double a3 = 1.0; // g a2
    // Cut-off at or beyond the top of the band: the low-pass passes its input unchanged and its
    // states are held at what a pass-through implies (no band-pass content, the low-pass integrator
    // at the input). Left to the update, they would stop decaying (z1 flips sign every sample, z2
    // gathers whatever lies near half the sample rate) and come out as a burst once the cut-off is
    // lowered again.
    bool passeTout = false;
};

struct EtatSvf
{
    double z1 = 0.0; // band-pass integrator state
    double z2 = 0.0; // low-pass integrator state
};

// Coefficients for the integrator gain `g`. An infinite `g` (cut-off at or beyond the top of the
// band) would give 0 × ∞ in a2: such a filter is set to pass its input unchanged as a low-pass
// (`passeTout`).
inline CoefsSvf coefsSvf(double g) noexcept
{
    CoefsSvf c;
    c.g = g;
    c.k = std::sqrt(2.0);
    if (!std::isfinite(g))
    {
        c.a1 = 0.0;
        c.a2 = 0.0;
        c.a3 = 1.0;
        c.passeTout = true;
        return c;
    }
    c.a1 = 1.0 / (1.0 + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

// One step; `y1` (band-pass) and `y2` (low-pass) out. States that decay below 1e-30 are zeroed so a
// silent loop never runs on denormals.
inline void pasSvf(const CoefsSvf& c, EtatSvf& e, double x0, double& y1, double& y2) noexcept
{
    if (c.passeTout)
    {
        e = {};
        y1 = 0.0;
        y2 = x0;
        return;
    }
    const double y3 = x0 - e.z2;
    y1 = c.a1 * e.z1 + c.a2 * y3;
    y2 = e.z2 + c.a2 * e.z1 + c.a3 * y3;
    e.z1 = 2.0 * y1 - e.z1;
    e.z2 = 2.0 * y2 - e.z2;
    if (std::fabs(e.z1) < 1e-30) e.z1 = 0.0;
    if (std::fabs(e.z2) < 1e-30) e.z2 = 0.0;
}

inline double passeHaut(const CoefsSvf& c, EtatSvf& e, double x0) noexcept
{
    double y1 = 0.0;
    double y2 = 0.0;
    pasSvf(c, e, x0, y1, y2);
    return x0 - c.k * y1 - y2;
}

inline double passeBas(const CoefsSvf& c, EtatSvf& e, double x0) noexcept
{
    double y1 = 0.0;
    double y2 = 0.0;
    pasSvf(c, e, x0, y1, y2);
    return y2;
}
} // namespace delai
