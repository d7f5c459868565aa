#include "PeripheriqueDepart.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace autonome
{
namespace
{
juce::String choisirParmiJack(const juce::StringArray& sorties)
{
    // jackd names its hardware client "system"; other servers (PipeWire's JACK layer) name their
    // devices after the sound cards, in the order they list them.
    if (sorties.contains("system")) return "system";
    return sorties.isEmpty() ? juce::String() : sorties[0];
}
} // namespace

juce::String peripheriqueDepart()
{
    // The JACK type opens its client with JackNoStartServer: a scan never launches a server.
    const std::unique_ptr<juce::AudioIODeviceType> jack(
        juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr) return {};
    jack->scanForDevices();
    return choisirParmiJack(jack->getDeviceNames(false));
}
} // namespace autonome
