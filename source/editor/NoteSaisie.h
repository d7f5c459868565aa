#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A short note beside a knob's typed entry: why an entry is refused, or the limit a value was
// brought to ("max 110 %"). In a small frame like the editor's other panels, in the amber of the
// editor's failures; on one line, or wrapped at its spaces when it would be wider than
// `largeurMax` (the knob's width, so that the note stays under its knob: the texts are written to
// take two lines at most there). It puts itself in `cadre`
// (the editor: the knob would clip it) under `zone`, above it where the editor ends first, and takes
// neither clicks nor the keyboard.
class NoteSaisie : public juce::Component
{
  public:
    // `zone` in `cadre`'s coordinates.
    NoteSaisie(const juce::String& texte, juce::Component& cadre, juce::Rectangle<int> zone, int largeurMax);

    void paint(juce::Graphics& g) override;

    const juce::String texte;

  private:
    juce::TextLayout lignes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NoteSaisie)
};
