#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The link's reading done by nlohmann-json's parser (Debian's nlohmann-json3-dev) instead of the
// link's own reader: the same juce::var for the same text where both accept it, the same depth
// limit. Kept beside the benchmark that compares the two.
namespace comparaison
{
bool lireJsonNlohmann(const char* texte, std::size_t taille, int profondeurMax, juce::var& resultat);
} // namespace comparaison
