#pragma once

// What the engine and the hosted plug-in are measured on: stereo at 48 kHz in 256-frame blocks, and a
// voice-like test signal.

#include <cmath>
#include <cstdint>
#include <vector>

namespace banc
{
constexpr double FS = 48000.0;
constexpr int BLOC = 256;

// A voice-like test signal: a 220 Hz tone with a slow tremolo plus a little noise, around -12 dBFS, so
// the detector, the loop and the saturation all see realistic levels.
struct Signal
{
    std::vector<float> gauche, droite;
    explicit Signal(int n) : gauche(static_cast<size_t>(n)), droite(static_cast<size_t>(n))
    {
        std::uint32_t graine = 12345u;
        for (int i = 0; i < n; ++i)
        {
            graine = graine * 1664525u + 1013904223u;
            const double bruit = static_cast<double>(graine >> 8) / 8388608.0 - 1.0;
            const double t = i / FS;
            const double ton = 0.25 * std::sin(2.0 * 3.141592653589793 * 220.0 * t) *
                               (0.6 + 0.4 * std::sin(2.0 * 3.141592653589793 * 1.3 * t));
            gauche[static_cast<size_t>(i)] = static_cast<float>(ton + 0.02 * bruit);
            droite[static_cast<size_t>(i)] = static_cast<float>(0.8 * ton - 0.02 * bruit);
        }
    }
};

// "Everything on" switches the echo time between 250 ms and 1 s every 50 ms, so a crossfade (two extra
// reads per line) is always running: the time for block number `bloc`.
inline float tempsToutActif(std::int64_t bloc) noexcept
{
    const std::int64_t blocsParFondu = static_cast<std::int64_t>(0.05 * FS) / BLOC + 1;
    return (bloc / blocsParFondu) % 2 == 0 ? 250.0f : 1000.0f;
}
} // namespace banc
