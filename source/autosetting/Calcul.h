#pragma once

#include "Resultat.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace delai::autodelai
{
// Turns a recording of the track into a complete echo proposal: the sound family (from the
// analysis, overruled by the host track name when it names an instrument), the note value fitted to
// the tempo, the family's settings and a mix measured by running a private engine over the
// recording, with a one-line French summary. `tempo` is the host tempo in BPM, 0 when unknown;
// `nomPiste` the host track name, empty when unknown.
//
// Worker thread only: allocates freely and runs a whole engine simulation (a noticeable fraction
// of a second for six seconds of stereo). Memory exhaustion propagates as an exception.
korvane::autoreglage::Resultat calculer(const juce::AudioBuffer<float>& son, double sampleRate,
                                        const juce::String& nomPiste, double tempo);
} // namespace delai::autodelai
