#pragma once

#include "NoteSaisie.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

// The field a value is typed into over a knob: the framework's text field, with its context menu
// (cut, copy, paste…) in French like the rest of the editor. The framework writes that menu in
// English; the field gives its items their French texts itself, so it works whatever translation
// table is in force (the file dialogs install one, in the plug-in's own copy of the framework:
// TextesDialogues.h).
//
// Besides the text a user types, it says why an entry is refused: the typed text stays, all
// selected, with the reason in a note beside the field (and as its tooltip) until the text changes.
// A press of the mouse anywhere else in its window calls `auClicAilleurs`, whoever then takes the
// keyboard (a control the click does not focus leaves it with the field).
class ChampSaisie : public juce::TextEditor, private juce::TextEditor::Listener
{
  public:
    ChampSaisie();
    ~ChampSaisie() override;

    void addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* evenement) override;

    // Keeps the text, selects it, and says `raison` beside the field, in `cadre` (a component that
    // holds the field, large enough for the note: the editor), or only as the tooltip without one.
    void refuser(const juce::String& raison, juce::Component* cadre);
    std::function<void()> auClicAilleurs;

    // The note beside the field while an entry is refused; null otherwise.
    NoteSaisie* note() const noexcept;

  private:
    class Ailleurs;

    void visibilityChanged() override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void enAmbre(bool ambre);
    void poserNote(std::unique_ptr<NoteSaisie> note);

    std::optional<juce::String> refuse; // the refused text, while it is said
    std::unique_ptr<NoteSaisie> noteRefus;
    std::unique_ptr<Ailleurs> ailleurs;
};
