// Cost of one auto-setting calculation on six seconds of stereo 48 kHz voice-like material: the
// analysis alone, and the whole calculation (analysis plus the engine simulation that measures
// the mix). "temps reel" is seconds of audio per CPU second.

#include "Calcul.h"
#include "Ecoute.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double FS = 48000.0;
constexpr double DUREE_S = 6.0;

// Syllables of 150 ms, 3.5 a second: a 200–260 Hz voiced tone with harmonics up to 3 kHz under a
// raised-sine envelope, silence between.
juce::AudioBuffer<float> voix()
{
    constexpr double pi = juce::MathConstants<double>::pi;
    juce::AudioBuffer<float> b(2, static_cast<int>(DUREE_S * FS));
    b.clear();
    const int longueur = static_cast<int>(0.15 * FS);
    int numero = 0;
    for (double t0 = 0.02; t0 + 0.15 < DUREE_S; t0 += 1.0 / 3.5, ++numero)
    {
        const double f0 = 200.0 + 15.0 * (numero % 5);
        const int debut = static_cast<int>(t0 * FS);
        for (int i = 0; i < longueur; ++i)
        {
            double x = 0.0;
            for (int k = 1; k * f0 < 3000.0; ++k)
                x += std::sin(2.0 * pi * k * f0 * i / FS) / k;
            const auto v = static_cast<float>(0.15 * std::pow(std::sin(pi * i / longueur), 2.0) * x);
            b.setSample(0, debut + i, v);
            b.setSample(1, debut + i, v);
        }
    }
    return b;
}

void analyse(benchmark::State& etat)
{
    const auto son = voix();
    for (auto _ : etat)
        benchmark::DoNotOptimize(delai::autodelai::ecouter(son, FS));
    etat.counters["temps reel"] = benchmark::Counter(DUREE_S, benchmark::Counter::kIsIterationInvariantRate);
}

void calculComplet(benchmark::State& etat)
{
    const auto son = voix();
    for (auto _ : etat)
    {
        auto r = delai::autodelai::calculer(son, FS, "Lead Vox", 98.0);
        benchmark::DoNotOptimize(r);
    }
    etat.counters["temps reel"] = benchmark::Counter(DUREE_S, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK(analyse)->Unit(benchmark::kMillisecond);
BENCHMARK(calculComplet)->Unit(benchmark::kMillisecond);
