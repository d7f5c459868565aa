#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The field a value is typed into over a knob: the framework's text field, with its context menu
// (cut, copy, paste…) in French like the rest of the editor. The framework writes that menu in
// English, and a plug-in must not change the framework's global translations (the host's process
// is not ours).
class ChampSaisie : public juce::TextEditor
{
  public:
    void addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* evenement) override;
};
