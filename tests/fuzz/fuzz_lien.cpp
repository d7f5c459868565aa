// Feeds arbitrary payloads to the link's receive path with a processor bound to it, as a broken or
// hostile analyser could send them: the payload is read exactly as the connection's message
// handler reads it (lireMessage, then the member's dispatch), so "regler" messages really move
// the parameters. Nothing may crash, and afterwards every parameter must be finite and inside its
// range, both as the host sees it (0..1) and as the audio thread reads it (own units).

#include "DelaiProcessor.h"
#include "Objet.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Started once and never shut down: a static initialiser would shut the framework down at exit
    // after some of the framework's own statics are gone (a double free in its shutdown list).
    juce::initialiseJuce_GUI();
    // Keep the analyser link away from the real ports.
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
    static const auto parametres = []
    {
        std::vector<juce::RangedAudioParameter*> v;
        for (auto* p : processeur->getParameters())
            v.push_back(dynamic_cast<juce::RangedAudioParameter*>(p));
        return v;
    }();

    // Each input starts from the defaults, so that a finding replays on its own.
    for (auto* p : parametres)
        p->setValueNotifyingHost(p->getDefaultValue());

    // The connection refuses frames over 1 MiB before they reach the handler.
    if (size > (1u << 20)) return 0;
    const juce::MemoryBlock charge(data, size);
    processeur->membre.recevoir(korvane::reseau::lireMessage(charge));

    for (size_t i = 0; i < parametres.size(); ++i)
    {
        auto* p = parametres[i];
        const float v = p->getValue();
        if (!(v >= 0.0f && v <= 1.0f)) __builtin_trap();
        const auto& plage = p->getNormalisableRange();
        const float brut = processeur->parametres[i]->load();
        if (!(brut >= plage.start && brut <= plage.end)) __builtin_trap();
    }
    return 0;
}
