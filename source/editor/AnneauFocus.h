#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard focus ring of a control: shown while the control has the focus and the user works it
// with the keyboard (focus reached with Tab, or a key handled), not after a click or a focus given by
// the host or the code, so that the editor looks exactly as drawn for a mouse user. Drawn in the
// palette's accent.
class AnneauFocus
{
  public:
    // Call from the control's focusGained / focusLost / handled keys; they repaint the control
    // when the ring appears or goes.
    void gagne(juce::Component& c, juce::Component::FocusChangeType cause);
    void perdu(juce::Component& c);
    void toucheTraitee(juce::Component& c);

    bool visible() const noexcept { return montre; }

    // A 2 px ring just inside `zone`, with rounded corners.
    void dessiner(juce::Graphics& g, juce::Rectangle<float> zone, float rayon) const;

  private:
    bool montre = false;
};

// Makes `c` a stop of the editor's Tab order that a mouse click never focuses. A control with the
// keyboard takes the host's keys (Space for its transport, Return, Delete, End, the arrows…): only a
// user who reached it with Tab means to give them to it. A click leaves the keyboard where it was.
void clavierParTabSeulement(juce::Component& c);
