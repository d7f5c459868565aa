#pragma once

#include "DelaiProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

// The renderer's work: set parameters from text, run the processor over a file, write the result.
namespace rendu
{
// Sets parameter `id` from its text: a number in the parameter's own units (within its range),
// an item name or index for the choices, on/off/1/0 for sync. False with a reason otherwise.
bool regler(DelaiProcessor& p, const juce::String& id, const juce::String& texte, juce::String& erreur);

// A play head that reports a fixed tempo.
class TeteFixe : public juce::AudioPlayHead
{
  public:
    explicit TeteFixe(double bpm) : tempo(bpm) {}
    juce::Optional<PositionInfo> getPosition() const override;

  private:
    double tempo;
};

// Runs `son` (1 or 2 channels) through `p` prepared at `frequence`, then renders the echo tail
// until it has died away (or the processor's tail length has passed). `progres` receives 0..1.
juce::AudioBuffer<float> traiter(DelaiProcessor& p, const juce::AudioBuffer<float>& son, double frequence,
                                 const std::function<void(double)>& progres);

// The block size the renderer feeds the processor with (and Auto's capture rule sees).
inline constexpr int BLOC = 512;

// Reads the first two channels of a file; false with a reason when it cannot be read.
bool lire(const juce::File& f, juce::AudioBuffer<float>& son, double& frequence, juce::String& erreur);
// Writes a 24-bit WAV (Ecriture.cpp). A regular file is replaced only once the new one is whole on the
// disk; on failure it is left as it was and `erreur` says why. A folder is refused; a device or a pipe
// is written through, never deleted.
bool ecrire(const juce::File& f, const juce::AudioBuffer<float>& son, double frequence, juce::String& erreur);
} // namespace rendu
