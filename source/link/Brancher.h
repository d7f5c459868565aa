#pragma once

#include "Membre.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane::reseau
{
// Binds the link member to the parameters: its snapshot provider and its two setters. Called once,
// before the member's thread starts; the functions keep a reference to `etat`, which must outlive
// the member's thread.
void brancher(Membre& membre, juce::AudioProcessorValueTreeState& etat);

// The parameter snapshot: one object per ranged parameter of the processor, in its order, with
// "id", "nom", "valeur" (0..1), "brut" (own units), "texte" (value text, and the label after a number), "pas".
juce::var instantaneParametres(juce::AudioProcessor& processeur);

// Remote setters (message thread), each one host gesture. An unknown ID or a NaN value sets
// nothing; other values are limited to 0..1, or to the parameter's range for `reglerUnites`.
void reglerNormalise(juce::AudioProcessorValueTreeState& etat, const juce::String& id, float valeur);
void reglerUnites(juce::AudioProcessorValueTreeState& etat, const juce::String& id, float valeur);
} // namespace korvane::reseau
