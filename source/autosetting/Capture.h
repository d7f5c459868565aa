#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// How Auto records what plays: the rule shared by the plug-in's listening pass and by the
// renderer's Auto mode, so that a file gets a proposal exactly when the plug-in would give one.
namespace korvane::autoreglage::capture
{
// Capture length, and the least that is worth a calculation.
inline constexpr double DUREE_S = 6.0;
inline constexpr double MINIMUM_S = 2.0;
// Blocks whose peak (over the whole block, every channel) stays under −60 dBFS are not recorded:
// silence does not fill the capture.
inline constexpr float SEUIL = 0.001f;

// Samples of capture at `sampleRate`: ceil(6 × rate), or 0 for a rate that is not usable (not
// finite, not positive, or so large the capture would not fit an int).
int capacite(double sampleRate) noexcept;
// Samples needed for a calculation: trunc(2 × rate).
int minimum(double sampleRate) noexcept;

// Records one block at `position` of `enregistrement` when it is loud enough: as much of it as
// there is room for, a mono block into every channel, the extra channels of a wider block
// ignored. Returns the number of samples written (0 for a quiet, empty or cleared block, or no
// room). Real-time safe.
int copier(const juce::AudioBuffer<float>& bloc, juce::AudioBuffer<float>& enregistrement,
           int position) noexcept;

// The failures a listening pass can end with (without the "Auto : " prefix and final period).
juce::String raisonRienEntendu();
juce::String raisonPasPret();

// A whole recording played through the rule in blocks of `bloc` samples, as a host would feed the
// plug-in: the samples a pass would hand to the calculation. Empty, with `raison` set, when the
// pass would fail (less than two seconds of sound, or a rate it cannot record at).
juce::AudioBuffer<float> enregistrer(const juce::AudioBuffer<float>& son, double sampleRate, int bloc,
                                     juce::String& raison);
} // namespace korvane::autoreglage::capture
