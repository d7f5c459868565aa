#include "Transport.h"

std::optional<std::int64_t>
SuiviTransport::bloc(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                     int echantillons) noexcept
{
    if (!position.hasValue())
    {
        // No news: the transport does what it did.
        if (enMarche) suivant += echantillons;
        return std::nullopt;
    }
    const auto temps = position->getTimeInSamples();
    if (!position->getIsPlaying() || !temps.hasValue())
    {
        // Stopped, or a host that does not say where it is: nothing to restart from.
        enMarche = false;
        return std::nullopt;
    }
    const bool saut = !enMarche || *temps != suivant;
    enMarche = true;
    suivant = *temps + echantillons;
    if (saut) return *temps;
    return std::nullopt;
}
