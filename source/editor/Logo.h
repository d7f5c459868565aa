#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The plug-in's logo: nine rounded bars in three groups, each group fainter than the one before
// (echoes dying away), filled with one diagonal two-colour gradient, followed by the product name
// as filled letter outlines. Vector paths only, so it is sharp at any size and pixel density.

namespace delai
{
// The logo's shapes placed for a position and size, in the caller's coordinates. Built by the same
// code that draws, so that the geometry can be checked without painting.
struct FormesLogo
{
    std::array<juce::Path, 3> groupes; // bars 1-3, 4-6 and 7-9
    juce::Path nom;                    // the word mark
    juce::Rectangle<float> icone;      // union of the three groups' boxes (the gradient's extent)
};

// Shapes for `dessinerLogo` with the same arguments: the icon's left edge at position.x, icon and
// capitals vertically centred on position.y, the icon 1.5 × taille high, the capitals taille high.
FormesLogo formesLogo(juce::Point<float> position, float taille);

// Draws the logo. `encre` colours the word mark, `debut` → `fin` is the icon's gradient from its
// bottom-left to its top-right corner. The graphics state is not saved: the fill is left at `encre`.
void dessinerLogo(juce::Graphics& g, juce::Point<float> position, float taille, juce::Colour encre,
                  juce::Colour debut, juce::Colour fin);
} // namespace delai
