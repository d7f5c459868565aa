#pragma once

#include <juce_graphics/juce_graphics.h>

#include "Reglages.h"

#include <array>

// The repeat diagram: what one sound becomes in the delay, computed from the settings alone. The
// dry sound is a grey bar, each echo a coral bar at its time, lower (Feedback) and darker (High Cut)
// than the one before, on one lane in mono or on two (top = left, bottom = right) otherwise.
//
// The numbers are computed first (`calculerDiagramme`, pure, testable without painting), then
// painted (`peindreDiagramme`). The engine's per-pass filtering is reproduced at 1 and 6 kHz, so the
// picture is right at any setting without listening to audio.

// Most echoes drawn; index 0 of every per-repeat array is the dry sound.
inline constexpr int MAX_ECHOS = 16;

struct DiagrammeRepetitions
{
    double t = 0.5;       // echo time in s (the engine's rule, not the effective time)
    double fb = 0.35;     // loop gain, feedback / 100
    double P1k = 1.0;     // gain of one pass through the low and high cut at 1 kHz
    double P6k = 1.0;     // the same at 6 kHz
    double D = 0.0;       // extra loss per pass at 6 kHz over 1 kHz, dB
    int N = 4;            // echoes drawn, 4..16
    float w = 1.0f;       // stereo width 0..1
    bool mono = false;    // mode 0
    bool pingpong = true; // mode 2

    // Horizontal and vertical scale, in the display's pixels.
    float x0 = 0.0f;   // x of the dry sound
    float Wd = 0.0f;   // usable width
    float pas = 0.0f;  // spacing between repeats
    float lb = 3.0f;   // bar width
    float hmax = 0.0f; // lane height
    float mid = 0.0f;  // centre line
    int e = 1;         // a time label every e repeats

    std::array<double, MAX_ECHOS + 1> niveau{};  // level of repeat k, dB (≤ 0)
    std::array<float, MAX_ECHOS + 1> x{};        // centre of repeat k
    std::array<float, MAX_ECHOS + 1> partHaut{}; // top (left) lane share of repeat k
    std::array<float, MAX_ECHOS + 1> partBas{};  // bottom (right) lane share of repeat k
    std::array<float, MAX_ECHOS + 1> sombre{};   // how far repeat k's colour goes toward echoLointain

    juce::String A;      // caption: note value (Sync) or time
    juce::String B;      // caption: time and tempo (Sync) or nearest note value
    juce::String mode;   // mode caption
    bool alerte = false; // feedback ≥ 100 %: the saturation holds the echoes
};

// Gain of one pass through the engine's low cut and high cut at `F` Hz (magnitudes of its
// Butterworth-damped state-variable filters for these knob values at the rate `fs`).
double gainPassage(double F, double coupeHaut, double coupeBas, double fs) noexcept;

// Everything the diagram draws for a settings snapshot, the processor's rate `fs` (48 kHz when
// not above 0), whether the host has sent a tempo, and the diagram's area.
DiagrammeRepetitions calculerDiagramme(const delai::Reglages& reglages, double fs, bool tempoConnu,
                                       juce::Rectangle<float> zoneRepetitions);

// Paints caption, legend, notes and bars into `zoneTitre` and `zoneRepetitions`, with `duck` the
// current ducking depth in dB (drawn as hollow ghosts of what the ducking removes).
void peindreDiagramme(juce::Graphics& g, const DiagrammeRepetitions& d, juce::Rectangle<float> zoneTitre,
                      juce::Rectangle<float> zoneRepetitions, float duck);
