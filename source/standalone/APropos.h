#pragma once

// The standalone application's « À propos de Vastelo » box: the product's version (the VERSION
// file, through the build, as the plug-ins report it to their hosts), what it is, its licence and
// the framework it is built on.

#include <juce_gui_basics/juce_gui_basics.h>

namespace autonome
{
// The menu item and the box's title.
juce::String titreAPropos();

// The box's text for a given version (the application passes its own).
juce::String texteAPropos(const juce::String& version);

// Opens the box over `parent` (null: in the middle of the screen); it closes with its button or
// the Return and Escape keys.
void montrerAPropos(juce::Component* parent, const juce::String& version);
} // namespace autonome
