#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace korvane::autoreglage
{
// What one auto-setting calculation returns. On success `erreur` is empty, `reglages` holds the
// proposed (parameter ID, value) pairs in the parameters' own units and `resume` the one-line
// summary for the user. On failure only `erreur` is set: the reason, without the "Auto : " prefix
// and without a final period (the controller adds both).
struct Resultat
{
    std::vector<std::pair<juce::String, float>> reglages;
    juce::String resume;
    juce::String erreur;
};
} // namespace korvane::autoreglage
