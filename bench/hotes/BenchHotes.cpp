// The whole plug-in as a host runs it: the built VST3 and LV2 bundles loaded through the framework's
// own plug-in hosting, on the signal, settings and blocks of the engine's benchmarks (compiled into
// the same executable), so that the wrappers' own cost shows beside the engine's. Reported as the
// counter "temps_reel": seconds of audio per CPU second of the whole process (the thread that calls
// processBlock and any thread the plug-in or the hosting runs beside it).
//
//   build/bench/vastelo_bench_hotes --benchmark_filter='BM_(Moteur|Hote)(Defaut|ToutActif)'
//
// The bundles create their analyser link as in any host; with no analyser listening it only
// announces itself, off the audio thread.

#include "SignalBanc.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
using banc::BLOC;
using banc::FS;

// Plays from sample 0 at 120 BPM in 4/4 (the engine benchmarks' tempo).
class Tete final : public juce::AudioPlayHead
{
  public:
    juce::int64 position = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(120.0);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setTimeInSamples(position);
        info.setTimeInSeconds(static_cast<double>(position) / FS);
        info.setPpqPosition(static_cast<double>(position) / FS * 2.0);
        info.setIsPlaying(true);
        return info;
    }
};

enum class Format
{
    vst3,
    lv2
};

// One hosted instance, prepared for stereo at FS / BLOC; the instance goes before its format.
struct Hote
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Tete tete;

    explicit Hote(Format f)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        if (f == Format::vst3)
        {
            // The bundle folder from the shared object inside it: Vastelo.vst3/Contents/<arch>/Vastelo.so.
            format = std::make_unique<juce::VST3PluginFormat>();
            format->findAllTypesForFile(types, juce::File(VASTELO_VST3_BINAIRE)
                                                   .getParentDirectory()
                                                   .getParentDirectory()
                                                   .getParentDirectory()
                                                   .getFullPathName());
        }
        else
        {
            // The LV2 world finds plug-ins by URI on its search path: the folder that holds the bundle.
            auto lv2 = std::make_unique<juce::LV2PluginFormat>();
            lv2->searchPathsForPlugins(
                juce::FileSearchPath(juce::File(VASTELO_LV2_BUNDLE).getParentDirectory().getFullPathName()),
                true, false);
            lv2->findAllTypesForFile(types, VASTELO_LV2_URI);
            format = std::move(lv2);
        }
        if (types.size() != 1) return;
        juce::String erreur;
        plugin = format->createInstanceFromDescription(*types[0], FS, BLOC, erreur);
        if (plugin == nullptr) return;
        plugin->enableAllBuses();
        plugin->setPlayHead(&tete);
        plugin->setRateAndBufferSizeDetails(FS, BLOC);
        plugin->prepareToPlay(FS, BLOC);
    }

    ~Hote()
    {
        if (plugin != nullptr) plugin->releaseResources();
        plugin.reset();
        format.reset();
    }

    juce::AudioProcessorParameter* parametre(const juce::String& nom) const
    {
        for (auto* p : plugin->getParameters())
            if (p->getName(256) == nom) return p;
        return nullptr;
    }
};

// Runs BLOC-frame blocks of the engine benchmarks' signal through the hosted plug-in in a loop;
// `regler(hote, bloc)` may set parameters before each block, as a host's automation does.
template <Format F, typename Regler> void mesurer(benchmark::State& state, Regler regler)
{
    const banc::Signal source(static_cast<int>(FS));
    Hote hote(F);
    if (hote.plugin == nullptr)
    {
        state.SkipWithError("cannot load the bundle (build Vastelo_VST3 and Vastelo_LV2)");
        return;
    }
    const int canaux =
        std::max({2, hote.plugin->getTotalNumInputChannels(), hote.plugin->getTotalNumOutputChannels()});
    juce::AudioBuffer<float> bloc(canaux, BLOC);
    juce::MidiBuffer midi;
    std::int64_t blocs = 0;
    std::size_t position = 0;
    if (!regler(hote, -1))
    {
        state.SkipWithError("a parameter is missing");
        return;
    }

    for (auto _ : state)
    {
        if (position + BLOC > source.gauche.size()) position = 0;
        bloc.clear();
        bloc.copyFrom(0, 0, source.gauche.data() + position, BLOC);
        bloc.copyFrom(1, 0, source.droite.data() + position, BLOC);
        position += BLOC;
        regler(hote, blocs);
        hote.plugin->processBlock(bloc, midi);
        hote.tete.position += BLOC;
        benchmark::DoNotOptimize(bloc.getReadPointer(0));
        benchmark::ClobberMemory();
        ++blocs;
    }
    state.counters["temps_reel"] =
        benchmark::Counter(static_cast<double>(blocs) * BLOC / FS, benchmark::Counter::kIsRate);
}

template <Format F> void BM_HoteDefaut(benchmark::State& state)
{
    mesurer<F>(state, [](Hote&, std::int64_t) { return true; });
}

// As BM_MoteurToutActif: drive, modulation and ducking at 100 %, feedback 110 %, free time switched
// between 250 ms and 1 s every 50 ms. Block -1 sets the fixed parameters (before the timed loop); the
// time parameter is set only when it changes, as automation would.
template <Format F> void BM_HoteToutActif(benchmark::State& state)
{
    juce::AudioProcessorParameter* temps = nullptr;
    float court = 0.0f, long_ = 0.0f, dernier = -1.0f;
    mesurer<F>(state,
               [&](Hote& h, std::int64_t bloc)
               {
                   if (bloc < 0)
                   {
                       const std::pair<const char*, const char*> fixes[] = {{"Sync", "Off"},
                                                                            {"Drive", "100"},
                                                                            {"Modulation", "100"},
                                                                            {"Ducking", "100"},
                                                                            {"Feedback", "110"}};
                       for (const auto& [nom, texte] : fixes)
                       {
                           auto* p = h.parametre(nom);
                           if (p == nullptr) return false;
                           // A bool parameter's text for "off" is host-dependent: set it by value.
                           p->setValue(juce::String(nom) == "Sync" ? 0.0f : p->getValueForText(texte));
                       }
                       temps = h.parametre("Time");
                       if (temps == nullptr) return false;
                       court = temps->getValueForText("250");
                       long_ = temps->getValueForText("1000");
                       return true;
                   }
                   const float v = banc::tempsToutActif(bloc) < 500.0f ? court : long_;
                   if (v != dernier) temps->setValue(v);
                   dernier = v;
                   return true;
               });
}
} // namespace

BENCHMARK(BM_HoteDefaut<Format::vst3>)
    ->Name("BM_HoteDefaut/VST3")
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_HoteDefaut<Format::lv2>)
    ->Name("BM_HoteDefaut/LV2")
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_HoteToutActif<Format::vst3>)
    ->Name("BM_HoteToutActif/VST3")
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_HoteToutActif<Format::lv2>)
    ->Name("BM_HoteToutActif/LV2")
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

// The framework runs on this thread, which becomes the message thread (instances are created there).
int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
