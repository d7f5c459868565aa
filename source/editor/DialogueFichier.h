#pragma once

#include "TextesDialogues.h"

#include <functional>
#include <memory>
#include <optional>

// A dialog that opens or saves a preset file. Where the desktop has a file chooser of its own
// (zenity or kdialog on Linux, the macOS and Windows choosers), that one, in the desktop's language;
// otherwise the framework's file browser, inside the editor (a plug-in's extra windows are easily
// lost behind a host's), in the editor's colours and in French, with its questions in the same place
// and look.
//
// Message thread only. Asynchronous: no modal loop.
class DialogueFichier
{
  public:
    enum class Mode
    {
        ouvrir,
        enregistrer
    };

    // `filtres`: the framework's wildcard list ("*.vastelo;*.xml"); `parent`: the component the
    // framework's browser opens inside, centred (the editor); `bureau`: whether a desktop chooser
    // may be used (tests say no, whatever the machine has installed).
    DialogueFichier(Mode mode, const juce::String& titre, const juce::File& depart,
                    const juce::String& filtres, juce::Component& parent, bool bureau = true);
    ~DialogueFichier();

    // Opens it; `suite` receives the file chosen, as the chooser returns it (the name as typed), and
    // whether the chooser already asked before replacing that very file (the desktop's choosers do;
    // the framework's browser leaves it to the caller). Not called when the user cancels or the
    // dialog goes away first.
    void lancer(std::function<void(const juce::File& choisi, bool remplacementDemande)> suite);

    // A question in the same place and look, titled like the dialog: the French `question`, the
    // action's button (Return) and « Annuler » (Escape); `suite` receives true for the action. Not
    // called when the dialog goes away first.
    void demander(const juce::String& question, const juce::String& action, std::function<void(bool)> suite);

    // The framework's browser while it is open (what the user sees and works), null otherwise.
    juce::FileChooserDialogBox* fenetre() const noexcept { return boite.get(); }
    juce::FileBrowserComponent* navigateur() const noexcept { return liste.get(); }
    // The question (its component: title and question in its description) while it shows, null
    // otherwise.
    class Question;
    juce::Component* question() const noexcept;

  private:
    void fini(int resultat);
    // Shows `q` over the parent, modal, in our look; `fin` receives 1 for the action, 0 for
    // « Annuler », and the text typed in its field.
    void afficher(std::unique_ptr<Question> q, std::function<void(int, const juce::String&)> fin);
    void nouveauDossier();

    Mode mode;
    juce::String titre;
    juce::File depart;
    juce::String filtres;
    juce::Component& parent;
    bool bureau;
    std::function<void(const juce::File&, bool)> suite;

    // The desktop's chooser.
    std::unique_ptr<juce::FileChooser> chooser;
    // The process's working directory before the desktop's chooser started: the framework makes the
    // starting folder the working directory to start zenity or kdialog there and never puts it back,
    // and in a plug-in the process is the host's. Put back when the chooser ends or goes away.
    std::optional<juce::File> dossierCourantAvant;
    void remettreDossierCourant();
    // The framework's browser, in the dialog box that holds it (destroyed first), in our look.
    std::unique_ptr<juce::LookAndFeel> apparence;
    std::unique_ptr<juce::WildcardFileFilter> filtre;
    std::unique_ptr<juce::FileBrowserComponent> liste;
    std::unique_ptr<juce::FileChooserDialogBox> boite;
    std::unique_ptr<Question> alerte;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DialogueFichier)
};
