// Realtime factor of the echo engine: seconds of audio processed per CPU second, for one stereo
// instance at 48 kHz in 256-frame blocks. Reported as the counter "temps_reel", never asserted.

#include "JeuInstructions.h"
#include "Moteur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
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

// A vocal track: phrases of 1.5, 2.5 and 1 s (the test signal with syllables, starting and ending in
// silence), each followed by 2 s of digital silence, 11 s in all and played in a loop, so the echo
// tails run on into the pauses and the next phrase as they would on a real track.
Signal voixAvecPauses()
{
    constexpr double PHRASES[3] = {1.5, 2.5, 1.0};
    constexpr double PAUSE = 2.0;
    Signal s(static_cast<int>(11.0 * FS));
    double debut = 0.0;
    std::size_t i = 0;
    for (double phrase : PHRASES)
    {
        for (; i < s.gauche.size() && i < static_cast<std::size_t>((debut + phrase + PAUSE) * FS); ++i)
        {
            const double t = static_cast<double>(i) / FS - debut;
            const double syllabes =
                t < phrase ? 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * 4.0 * t) : 0.0;
            s.gauche[i] = static_cast<float>(s.gauche[i] * syllabes);
            s.droite[i] = static_cast<float>(s.droite[i] * syllabes);
        }
        debut += phrase + PAUSE;
    }
    return s;
}

// Runs blocks of BLOC frames from `source` in a loop; `regler` may change the settings per block.
template <typename Regler>
void mesurer(benchmark::State& state, Regler regler, const Signal& source = Signal(static_cast<int>(FS)))
{
    delai::Moteur moteur;
    moteur.preparer(FS, BLOC, 0);
    std::vector<float> g(BLOC), d(BLOC);
    float* canaux[2] = {g.data(), d.data()};
    delai::Reglages reglages;
    std::int64_t blocs = 0;
    std::size_t position = 0;

    for (auto _ : state)
    {
        if (position + BLOC > source.gauche.size()) position = 0;
        std::copy_n(source.gauche.begin() + static_cast<std::ptrdiff_t>(position), BLOC, g.begin());
        std::copy_n(source.droite.begin() + static_cast<std::ptrdiff_t>(position), BLOC, d.begin());
        position += BLOC;
        regler(reglages, blocs);
        moteur.traiter(canaux, 2, BLOC, reglages, nullptr);
        benchmark::DoNotOptimize(g.data());
        benchmark::DoNotOptimize(d.data());
        benchmark::ClobberMemory();
        ++blocs;
    }
    // kIsRate divides by the CPU time of the run: seconds of audio per CPU second.
    state.counters["temps_reel"] =
        benchmark::Counter(static_cast<double>(blocs) * BLOC / FS, benchmark::Counter::kIsRate);
}

void BM_MoteurDefaut(benchmark::State& state)
{
    mesurer(state, [](delai::Reglages&, std::int64_t) {});
}

// Everything on: drive, modulation and ducking at 100 %, feedback 110 %, and the echo time switched
// between 250 ms and 1 s every 50 ms so a crossfade (two extra reads per line) is always running.
void BM_MoteurToutActif(benchmark::State& state)
{
    mesurer(state,
            [](delai::Reglages& r, std::int64_t bloc)
            {
                r.sync = false;
                r.drive = 100.0f;
                r.modulation = 100.0f;
                r.ducking = 100.0f;
                r.feedback = 110.0f;
                const std::int64_t blocsParFondu = static_cast<std::int64_t>(0.05 * FS) / BLOC + 1;
                r.temps = (bloc / blocsParFondu) % 2 == 0 ? 250.0f : 1000.0f;
            });
}

// Defaults on a vocal track with pauses: what a user sees on a real voice.
void BM_MoteurVoixAvecPauses(benchmark::State& state)
{
    mesurer(
        state, [](delai::Reglages&, std::int64_t) {}, voixAvecPauses());
}

// Defaults in digital silence after the echoes have died away: the engine rests.
void BM_MoteurSilence(benchmark::State& state)
{
    Signal zero(static_cast<int>(FS));
    std::fill(zero.gauche.begin(), zero.gauche.end(), 0.0f);
    std::fill(zero.droite.begin(), zero.droite.end(), 0.0f);
    mesurer(
        state, [](delai::Reglages&, std::int64_t) {}, zero);
}

// The same cases with the loop limited to an older instruction set (0 the x86-64 baseline, 1 AVX2
// with FMA), as on processors without AVX-512; skipped where that version is the one in use anyway.
template <void (*CAS)(benchmark::State&)> void BM_Jeu(benchmark::State& state)
{
    delai::plafonnerJeu(static_cast<int>(state.range(0)));
    if (delai::jeuDisponible() != state.range(0))
    {
        delai::plafonnerJeu(2);
        state.SkipWithError("instruction set not available");
        return;
    }
    CAS(state);
    delai::plafonnerJeu(2);
}
} // namespace

BENCHMARK(BM_MoteurDefaut)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_MoteurToutActif)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_MoteurVoixAvecPauses)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_MoteurSilence)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Jeu<BM_MoteurDefaut>)
    ->Name("BM_MoteurDefaut_jeu")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_Jeu<BM_MoteurToutActif>)
    ->Name("BM_MoteurToutActif_jeu")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_Jeu<BM_MoteurVoixAvecPauses>)
    ->Name("BM_MoteurVoixAvecPauses_jeu")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
