#pragma once

#include "DelaiProcessor.h"
#include "HoteTest.h"

#include <cmath>

// Shared helpers of the processor tests.
namespace outils
{
// Index of the largest |sample| of channel `c` in [debut, fin).
inline int picDe(const juce::AudioBuffer<float>& b, int c, int debut, int fin)
{
    int meilleur = debut;
    for (int i = debut; i < fin; ++i)
        if (std::abs(b.getSample(c, i)) > std::abs(b.getSample(c, meilleur))) meilleur = i;
    return meilleur;
}

inline float maxAbs(const juce::AudioBuffer<float>& b, int c, int debut, int fin)
{
    float m = 0.0f;
    for (int i = debut; i < fin; ++i)
        m = std::max(m, std::abs(b.getSample(c, i)));
    return m;
}

// Settings that make a clean, single, unfiltered echo: feedback 0, no modulation, open filters.
inline void echoPropre(hote::HoteTest& h)
{
    h.regler("feedback", 0.0f);
    h.regler("modulation", 0.0f);
    h.regler("coupeHaut", 20000.0f);
    h.regler("coupeBas", 20.0f);
    h.regler("mode", 1.0f);
    h.regler("mix", 50.0f);
}
} // namespace outils
