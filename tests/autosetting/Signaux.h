#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>

// Synthetic material for the auto-setting tests: deterministic, built in the test, shaped to land
// in one sound family without depending on a recording.
namespace signaux
{
constexpr double PI = juce::MathConstants<double>::pi;

inline int enEchantillons(double secondes, double fs)
{
    return static_cast<int>(std::lround(secondes * fs));
}

// Sine bursts: amplitude `amplitude` at `hertz` over [debutS, finS), silence elsewhere, in a buffer
// of `secondes` (same signal on every channel).
inline juce::AudioBuffer<float> salve(int canaux, double fs, double secondes, double hertz, float amplitude,
                                      double debutS, double finS)
{
    juce::AudioBuffer<float> b(canaux, enEchantillons(secondes, fs));
    b.clear();
    const int debut = enEchantillons(debutS, fs), fin = std::min(b.getNumSamples(), enEchantillons(finS, fs));
    for (int i = debut; i < fin; ++i)
    {
        const auto v = static_cast<float>(amplitude * std::sin(2.0 * PI * hertz * i / fs));
        for (int c = 0; c < canaux; ++c)
            b.setSample(c, i, v);
    }
    return b;
}

// Adds a sine of `hertz` to every channel over [debutS, finS).
inline void ajouterSinus(juce::AudioBuffer<float>& b, double fs, double hertz, float amplitude, double debutS,
                         double finS)
{
    const int debut = enEchantillons(debutS, fs), fin = std::min(b.getNumSamples(), enEchantillons(finS, fs));
    for (int i = debut; i < fin; ++i)
    {
        const auto v = static_cast<float>(amplitude * std::sin(2.0 * PI * hertz * i / fs));
        for (int c = 0; c < b.getNumChannels(); ++c)
            b.addSample(c, i, v);
    }
}

// Voice-like: syllables of 150 ms (a 200–260 Hz voiced tone with harmonics up to 3 kHz, 1/k
// amplitudes, raised-sine envelope) starting `syllabesParS` times a second. Between them, silence,
// or with `fond` > 0 a steady 1 kHz room tone of that amplitude.
inline juce::AudioBuffer<float> voix(int canaux, double fs, double secondes, double syllabesParS = 3.5,
                                     float amplitude = 0.3f, float fond = 0.0f)
{
    juce::AudioBuffer<float> b(canaux, enEchantillons(secondes, fs));
    b.clear();
    if (fond > 0.0f) ajouterSinus(b, fs, 1000.0, fond, 0.0, secondes);
    const double periode = 1.0 / syllabesParS, duree = 0.15;
    int numero = 0;
    for (double t0 = 0.02; t0 + duree < secondes; t0 += periode, ++numero)
    {
        const double f0 = 200.0 + 15.0 * (numero % 5);
        const int debut = enEchantillons(t0, fs), longueur = enEchantillons(duree, fs);
        for (int i = 0; i < longueur; ++i)
        {
            const double t = i / fs;
            const double enveloppe = std::pow(std::sin(PI * i / longueur), 2.0);
            double x = 0.0;
            for (int k = 1; k * f0 < 3000.0; ++k)
                x += std::sin(2.0 * PI * k * f0 * t) / k;
            const auto v = static_cast<float>(amplitude * 0.5 * enveloppe * x);
            for (int c = 0; c < canaux; ++c)
                b.addSample(c, debut + i, v);
        }
    }
    return b;
}

// Drum-like: white-noise clicks with a 30 ms exponential decay, `coupsParS` a second. White noise
// puts about four fifths of its energy above 5 kHz at 48 kHz.
inline juce::AudioBuffer<float> batterie(int canaux, double fs, double secondes, double coupsParS = 4.0)
{
    juce::AudioBuffer<float> b(canaux, enEchantillons(secondes, fs));
    b.clear();
    std::uint32_t graine = 12345u;
    auto bruit = [&graine]
    {
        graine = graine * 1664525u + 1013904223u;
        return static_cast<double>(graine >> 8) / 8388608.0 - 1.0;
    };
    const int periode = enEchantillons(1.0 / coupsParS, fs);
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double t = (i % periode) / fs;
        const auto v = static_cast<float>(0.8 * std::exp(-t / 0.03) * bruit());
        for (int c = 0; c < canaux; ++c)
            b.setSample(c, i, v);
    }
    return b;
}
} // namespace signaux
