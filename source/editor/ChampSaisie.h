#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The field a value is typed into over a knob: the framework's text field, with its context menu
// (cut, copy, paste…) in French like the rest of the editor. The framework writes that menu in
// English; the field gives its items their French texts itself, so it works whatever translation
// table is in force (the file dialogs install one, in the plug-in's own copy of the framework:
// TextesDialogues.h).
//
// Besides the text a user types, it says two things: a refused entry keeps the typed text, all
// selected, with the reason in a note beside the field (and as its tooltip) until the text changes;
// a message ("max 20 kHz") can take the place of the text, all selected so that typing replaces
// it, and asks to be closed (`auTerme`) when it has been left alone for DUREE_MESSAGE_MS.
// A press of the mouse anywhere else in its window calls `auClicAilleurs`, whoever then takes the
// keyboard (a control the click does not focus leaves it with the field).
class ChampSaisie : public juce::TextEditor, private juce::TextEditor::Listener, private juce::Timer
{
  public:
    // Long enough to read a three-word message after the value it speaks of has moved.
    static constexpr int DUREE_MESSAGE_MS = 2500;

    ChampSaisie();
    ~ChampSaisie() override;

    void addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* evenement) override;

    // Keeps the text, selects it, and says `raison` beside the field, in `cadre` (a component that
    // holds the field, large enough for the note: the editor), or only as the tooltip without one.
    void refuser(const juce::String& raison, juce::Component* cadre);
    // Shows `texte` in place of what was typed, selected, and calls auTerme after DUREE_MESSAGE_MS
    // unless the user types meanwhile.
    void montrerMessage(const juce::String& texte);
    // True while the field shows the message, untouched.
    bool afficheMessage() const;
    std::function<void()> auTerme;
    std::function<void()> auClicAilleurs;

    // The note beside the field while an entry is refused; null otherwise.
    juce::Component* note() const noexcept;

  private:
    class Note;
    class Ailleurs;

    void visibilityChanged() override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void timerCallback() override;
    void enAmbre(bool ambre);

    juce::String message;
    juce::String refuse; // the refused text, while its note shows
    std::unique_ptr<Note> noteRefus;
    std::unique_ptr<Ailleurs> ailleurs;
};
