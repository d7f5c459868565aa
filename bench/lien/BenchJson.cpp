// Reading the analyser's messages: the link's own JSON reader (source/link/LecteurJson.cpp) against
// nlohmann-json's parser building the same juce::var (LecteurNlohmann.cpp), on the messages an
// analyser sends, in one run so that the two share the machine's state:
//
//   build/bench/vastelo_bench_lien --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// `ns_message` is the time per message (the four messages below in turn).

#include "LecteurJson.h"
#include "LecteurNlohmann.h"
#include "Objet.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

namespace
{
// The answer to the greeting, the two ways to set a parameter, and one carrying fields a later
// analyser might add (a timestamp, an identifier, a nested object).
constexpr std::array<std::string_view, 4> MESSAGES = {
    R"({"type":"bienvenue"})",
    R"({"type":"regler","parametre":"mix","brut":80})",
    R"({"type":"regler","parametre":"feedback","valeur":0.4090909090909091})",
    R"({"type":"regler","parametre":"coupeHaut","brut":8000.5,"t":1734355200123,)"
    R"("instance":"3f2a9c4e-6d1b-4e0f-9a7c-2b8d5e1f0c3a","source":{"nom":"Veridane","version":[1,4,2]}})",
};

template <bool (*lire)(const char*, std::size_t, int, juce::var&)> void lireMessages(benchmark::State& etat)
{
    std::size_t i = 0;
    for (auto _ : etat)
    {
        const auto& m = MESSAGES[i++ % MESSAGES.size()];
        juce::var v;
        if (!lire(m.data(), m.size(), korvane::reseau::PROFONDEUR_MAX, v)) etat.SkipWithError("refused");
        benchmark::DoNotOptimize(v);
    }
    etat.counters["ns_message"] =
        benchmark::Counter(static_cast<double>(etat.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LecteurLien(benchmark::State& etat)
{
    lireMessages<korvane::reseau::lireJson>(etat);
}
void BM_LecteurNlohmann(benchmark::State& etat)
{
    lireMessages<comparaison::lireJsonNlohmann>(etat);
}
} // namespace

BENCHMARK(BM_LecteurLien);
BENCHMARK(BM_LecteurNlohmann);
