#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The fourteen automatable parameters. Their IDs are the plug-in's public vocabulary: the keys of
// the saved state and of the analyser link, in the host's parameter order.

// Parameter IDs in layout order: index n here is index n of DelaiProcessor::parametres.
inline constexpr std::array<const char*, 14> IDS = {
    "sync",     "note",       "rythme", "temps",   "feedback", "mode", "coupeHaut",
    "coupeBas", "modulation", "drive",  "ducking", "largeur",  "mix",  "sortie"};

// Indices into IDS / parametres, for readability at the call sites.
namespace idx
{
enum : int
{
    sync,
    note,
    rythme,
    temps,
    feedback,
    mode,
    coupeHaut,
    coupeBas,
    modulation,
    drive,
    ducking,
    largeur,
    mix,
    sortie
};
}

// Builds the parameter layout (called once, by the processor's constructor).
juce::AudioProcessorValueTreeState::ParameterLayout reglages();

// Host texts of the parameters (the editor has its own French texts).
namespace textesHote
{
juce::String nombreEntier(float valeur);  // 35, 150
juce::String millisecondes(float valeur); // 12.5, 99.9 below 100 ms; 300, 2000 from 100 up
juce::String coupeHaut(float valeur);     // "Off" from 19999.5 Hz up, else 8000
juce::String decibels(float valeur);      // +3.5, 0.0, -6.0
} // namespace textesHote

// Skew factor that puts `centre` at the middle of [debut, fin], computed in single precision.
float inclinaison(float debut, float fin, float centre) noexcept;
