// Feeds the processor arbitrary saved-state blocks, as a host restoring a damaged project or a
// preset from elsewhere would. Nothing may crash, and every parameter must stay finite and
// inside its range; the processor must still produce finite audio.

#include "DelaiProcessor.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Never torn down: the processor below lives until the process exits, and the framework's
    // shutdown at exit would run after its own statics are gone.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(framework);
    // Keep the analyser link away from the real port.
    setenv("KORVANE_PORT_ESSAI", "65000", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static DelaiProcessor* processeur = []
    {
        auto* p = new DelaiProcessor();
        p->prepareToPlay(48000.0, 64);
        return p;
    }();

    if (size > (1u << 20)) return 0;
    processeur->setStateInformation(data, static_cast<int>(size));

    for (auto* p : processeur->getParameters())
        if (!(p->getValue() >= 0.0f && p->getValue() <= 1.0f)) __builtin_trap();

    juce::AudioBuffer<float> bloc(2, 64);
    bloc.clear();
    bloc.setSample(0, 0, 0.5f);
    juce::MidiBuffer midi;
    processeur->processBlock(bloc, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            if (!std::isfinite(bloc.getSample(c, i))) __builtin_trap();
    return 0;
}
