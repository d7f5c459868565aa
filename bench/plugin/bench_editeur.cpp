// Cost of a full repaint of the editor, offscreen, with a running display (history filled by
// audio, ducking active): reported as frames per second of whole-window paints. The editor's
// timer asks for at most 30 of them per second.

#include "PluginEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void repeindreEditeur(benchmark::State& etat)
{
    static auto* framework = new juce::ScopedJuceInitialiser_GUI(); // kept for the process
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    juce::ignoreUnused(framework);

    DelaiProcessor processeur;
    processeur.prepareToPlay(48000.0, 512);
    processeur.etat.getParameter("ducking")->setValueNotifyingHost(0.5f);

    // Four seconds of a syllabic tone, so that the history and the ducking strip are full.
    juce::AudioBuffer<float> bloc(2, 512);
    juce::MidiBuffer midi;
    for (int n = 0; n < 375; ++n)
    {
        for (int i = 0; i < 512; ++i)
        {
            const double t = (n * 512 + i) / 48000.0;
            const auto v =
                static_cast<float>(0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t) *
                                   (std::fmod(t, 0.3) < 0.18 ? 1.0 : 0.0));
            bloc.setSample(0, i, v);
            bloc.setSample(1, i, v);
        }
        processeur.processBlock(bloc, midi);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editeur(processeur.createEditorIfNeeded());
    juce::Image image(juce::Image::ARGB, editeur->getWidth(), editeur->getHeight(), true);
    for (auto _ : etat)
    {
        juce::Graphics g(image);
        editeur->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
    etat.counters["images_par_s"] =
        benchmark::Counter(static_cast<double>(etat.iterations()), benchmark::Counter::kIsRate);
    editeur.reset();
}
} // namespace

BENCHMARK(repeindreEditeur)->Unit(benchmark::kMillisecond)->MinTime(2.0);
