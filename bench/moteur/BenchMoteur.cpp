// Realtime factor of the echo engine: seconds of audio processed per CPU second, for one stereo
// instance at 48 kHz in 256-frame blocks. Reported as the counter "temps_reel", never asserted.

#include "JeuInstructions.h"
#include "Moteur.h"
#include "SignalBanc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <type_traits>
#include <vector>

namespace
{
using banc::BLOC;
using banc::FS;
using banc::Signal;

// A vocal track: phrases of 1.5, 2.5 and 1 s (the test signal with syllables, starting and ending in
// silence), each followed by `pause` seconds of digital silence (2 s: 11 s in all), played in a loop, so
// the echo tails run on into the pauses and the next phrase as they would on a real track.
constexpr double PHRASES[3] = {1.5, 2.5, 1.0};
Signal voixAvecPauses(double pause = 2.0)
{
    Signal s(static_cast<int>((PHRASES[0] + PHRASES[1] + PHRASES[2] + 3.0 * pause) * FS));
    double debut = 0.0;
    std::size_t i = 0;
    for (double phrase : PHRASES)
    {
        for (; i < s.gauche.size() && i < static_cast<std::size_t>((debut + phrase + pause) * FS); ++i)
        {
            const double t = static_cast<double>(i) / FS - debut;
            const double syllabes =
                t < phrase ? 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * 4.0 * t) : 0.0;
            s.gauche[i] = static_cast<float>(s.gauche[i] * syllabes);
            s.droite[i] = static_cast<float>(s.droite[i] * syllabes);
        }
        debut += phrase + pause;
    }
    return s;
}

// One engine playing `source` in a loop, BLOC frames at a time; `regler` may change the settings per
// block, and tell the engine a timeline position.
struct Lecteur
{
    const Signal& source;
    delai::Moteur moteur;
    std::vector<float> g = std::vector<float>(BLOC), d = std::vector<float>(BLOC);
    delai::Reglages reglages;
    std::int64_t blocs = 0;
    std::size_t position = 0;

    explicit Lecteur(const Signal& s) : source(s) { moteur.preparer(FS, BLOC, 0); }

    template <typename Regler> void jouer(Regler& regler)
    {
        if (position + BLOC > source.gauche.size()) position = 0;
        std::copy_n(source.gauche.begin() + static_cast<std::ptrdiff_t>(position), BLOC, g.begin());
        std::copy_n(source.droite.begin() + static_cast<std::ptrdiff_t>(position), BLOC, d.begin());
        position += BLOC;
        if constexpr (std::is_invocable_v<Regler&, delai::Reglages&, std::int64_t, delai::Moteur&>)
            regler(reglages, blocs, moteur);
        else
            regler(reglages, blocs);
        float* canaux[2] = {g.data(), d.data()};
        moteur.traiter(canaux, 2, BLOC, reglages, nullptr);
        benchmark::DoNotOptimize(g.data());
        benchmark::DoNotOptimize(d.data());
        benchmark::ClobberMemory();
        ++blocs;
    }
};

template <typename Regler>
void mesurer(benchmark::State& state, Regler regler, const Signal& source = Signal(static_cast<int>(FS)))
{
    Lecteur lecteur(source);
    for (auto _ : state)
        lecteur.jouer(regler);
    // kIsRate divides by the CPU time of the run: seconds of audio per CPU second.
    state.counters["temps_reel"] =
        benchmark::Counter(static_cast<double>(lecteur.blocs) * BLOC / FS, benchmark::Counter::kIsRate);
}

void parDefaut(delai::Reglages&, std::int64_t) {}

// Everything on: drive, modulation and ducking at 100 %, feedback 110 %, and the echo time switched
// between 250 ms and 1 s every 50 ms so a crossfade (two extra reads per line) is always running.
void toutActif(delai::Reglages& r, std::int64_t bloc)
{
    r.sync = false;
    r.drive = 100.0f;
    r.modulation = 100.0f;
    r.ducking = 100.0f;
    r.feedback = 110.0f;
    r.temps = banc::tempsToutActif(bloc);
}

// A varispeed host at 90 % of its speed, at the default settings: its timeline advances 0.9 block per
// block, so a position is told at every block while the echoes sound and the sway always glides.
void varispeed(delai::Reglages&, std::int64_t bloc, delai::Moteur& moteur)
{
    moteur.poserPosition(bloc * BLOC * 9 / 10);
}

void BM_MoteurDefaut(benchmark::State& state)
{
    mesurer(state, parDefaut);
}

void BM_MoteurToutActif(benchmark::State& state)
{
    mesurer(state, toutActif);
}

// Defaults on a vocal track with pauses: what a user sees on a real voice.
void BM_MoteurVoixAvecPauses(benchmark::State& state)
{
    mesurer(
        state, [](delai::Reglages&, std::int64_t) {}, voixAvecPauses());
}

// The vocal track with other feedbacks and pause lengths (feedback in %, pauses in s). After a
// phrase the engine rests once its echoes have fallen below -200 dBFS: 0.53 s later at 0 % feedback,
// 4.5 s at 10 %, 6.5 s at 20 %, 9.5 s at the default 35 %, 13.5 s at 50 % (measured on this track,
// settings otherwise at their defaults). With a resting block costing c of an active one, the track runs
// at (5 + 3 p) / (5 + 3 min(p, t) + 3 c max(0, p - t)) times the continuous figure, for pauses p and
// rest delay t: even at t = 0, 2 s pauses give at most 11 / (5 + 6 c), about 2×. Three times needs
// p >= (10 + 9 t (1 - c)) / (3 - 9 c): about 5.9 s at 0 % and 37 s at 35 % for c = 1/16. Timed over
// whole passes of the track (at least two and 120 s of audio), so every phrase and pause counts as often.
template <int FEEDBACK, int PAUSE> void BM_MoteurVoixPauses(benchmark::State& state)
{
    mesurer(
        state, [](delai::Reglages& r, std::int64_t) { r.feedback = static_cast<float>(FEEDBACK); },
        voixAvecPauses(PAUSE));
}
// Blocks in whole passes of the track with `pause`.
std::int64_t passesEntieres(double pause)
{
    const double piste = PHRASES[0] + PHRASES[1] + PHRASES[2] + 3.0 * pause;
    const double passes = std::max(2.0, std::ceil(120.0 / piste));
    return static_cast<std::int64_t>(passes * piste * FS) / BLOC;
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

// The best of many short slices, for comparing builds on a shared machine: other tenants' load slows a
// run by up to a third at busy times, never speeds it up, so the fastest of 15 slices of 128 ms of
// audio, repeated, approaches the figure of an unshared processor. Each repetition warms a new engine
// for 60 slices (7.7 s of audio: the everything-on loop reaches its steady level) before timing; the
// counter `temps_reel` is that repetition's best slice (thread CPU time), and the `max` aggregate the
// best of all.
double tempsFil() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <typename Regler> void meilleureTranche(benchmark::State& state, Regler regler)
{
    constexpr int BLOCS_TRANCHE = 24, CHAUFFE = 60, TRANCHES = 15;
    const Signal source(static_cast<int>(FS));
    Lecteur lecteur(source);
    double meilleur = 0.0;
    for (auto _ : state)
        for (int t = -CHAUFFE; t < TRANCHES; ++t)
        {
            const double debut = tempsFil();
            for (int b = 0; b < BLOCS_TRANCHE; ++b)
                lecteur.jouer(regler);
            const double duree = tempsFil() - debut;
            if (t >= 0 && duree > 0.0) meilleur = std::max(meilleur, BLOCS_TRANCHE * BLOC / FS / duree);
        }
    state.counters["temps_reel"] = meilleur;
}

void BM_MoteurMeilleurDefaut(benchmark::State& state)
{
    meilleureTranche(state, parDefaut);
}

void BM_MoteurMeilleurToutActif(benchmark::State& state)
{
    meilleureTranche(state, toutActif);
}

void BM_MoteurMeilleurVarispeed(benchmark::State& state)
{
    meilleureTranche(state, varispeed);
}

double plusGrand(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Every instruction set, 40 repetitions of one pass each, reported as mean, median, spread and best.
void parJeuMeilleur(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Repetitions(40);
    b->ComputeStatistics("max", plusGrand)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

// The same cases with the loop limited to an instruction set (0 the x86-64 baseline, 1 AVX2 with FMA,
// 2 AVX-512), as on processors without the newer ones; skipped where that version is not available.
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
BENCHMARK_TEMPLATE2(BM_MoteurVoixPauses, 0, 2)
    ->Name("BM_MoteurVoixPauses/feedback:0/pause:2")
    ->Iterations(passesEntieres(2))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE2(BM_MoteurVoixPauses, 0, 7)
    ->Name("BM_MoteurVoixPauses/feedback:0/pause:7")
    ->Iterations(passesEntieres(7))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE2(BM_MoteurVoixPauses, 35, 38)
    ->Name("BM_MoteurVoixPauses/feedback:35/pause:38")
    ->Iterations(passesEntieres(38))
    ->Unit(benchmark::kMicrosecond);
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
BENCHMARK(BM_Jeu<BM_MoteurMeilleurDefaut>)->Name("BM_MoteurMeilleurDefaut_jeu")->Apply(parJeuMeilleur);
BENCHMARK(BM_Jeu<BM_MoteurMeilleurToutActif>)->Name("BM_MoteurMeilleurToutActif_jeu")->Apply(parJeuMeilleur);
BENCHMARK(BM_Jeu<BM_MoteurMeilleurVarispeed>)->Name("BM_MoteurMeilleurVarispeed_jeu")->Apply(parJeuMeilleur);
