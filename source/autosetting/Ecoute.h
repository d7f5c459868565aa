#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace delai::autodelai
{
// How a recorded part plays, reduced to seven numbers. All zero when the recording could not be
// analysed (no usable sample rate, or fewer than ten whole 10 ms frames).
struct Ecoute
{
    double syllabesParSeconde = 0.0; // onsets in the 300–3000 Hz band per second of phrase time
    double partActive = 0.0;         // fraction of the 10 ms frames that carry sound, 0–1
    double partGrave = 0.0;          // share of the energy below 150 Hz, 0–1
    double partMedium = 0.0;         // 1 − partGrave − partAigu, never below 0
    double partAigu = 0.0;           // share of the energy above 5 kHz, 0–1
    double chuteDb = 0.0;            // median level drop 120 ms after an onset, dB
    double tempsActif = 0.0;         // frames with sound × 0.01, seconds
};

// Analyses a recording (only channels 0 and 1 are read; two are averaged into mono). Pure and
// allocating: meant for the auto-setting's worker thread, never for the audio thread.
Ecoute ecouter(const juce::AudioBuffer<float>& son, double sampleRate);
} // namespace delai::autodelai
