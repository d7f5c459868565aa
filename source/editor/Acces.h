#pragma once

#include "PluginEditor.h"

// What screen readers get from each control, through the framework's accessibility interface: the
// control's title (its label), its description and help (its help text, set with the tooltip), its
// value as the editor writes it, its role, and the actions that work it.
namespace acces
{
// A knob: a slider whose value is the knob's value text (and second line); a text set through it
// reads as a typed value.
std::unique_ptr<juce::AccessibilityHandler> bouton(DelaiEditor::Bouton& b);
// A selector: a combo box whose value is the chosen option; pressing it moves to the next option.
std::unique_ptr<juce::AccessibilityHandler> selecteur(DelaiEditor::Selecteur& s);
// The Sync switch: a toggle button, checked when on.
std::unique_ptr<juce::AccessibilityHandler> interrupteur(DelaiEditor::Interrupteur& i);
// The Auto button: a button whose value is its current text.
std::unique_ptr<juce::AccessibilityHandler> boutonAuto(DelaiEditor::BoutonAuto& b);
} // namespace acces
