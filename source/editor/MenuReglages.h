#pragma once

#include "AnneauFocus.h"
#include "DialogueFichier.h"
#include "PluginEditor.h"

#include "Presets.h"

#include <functional>
#include <memory>

// The preset menu in the header, left of the Auto button: shows the current preset's name, with
// "(modifié)" once a parameter has moved away from it, and on a click opens the menu of factory
// presets, the user's presets, "Enregistrer le réglage…" and "Ouvrir un fichier…". Choosing a
// preset sets the parameters as host gestures. A file that is refused changes nothing and leaves a
// French sentence in `message`, which the editor shows in its footer.
//
// Message thread only. The menu and the file dialogs are asynchronous (no modal loop).
class DelaiEditor::MenuReglages : public juce::Component,
                                  public juce::SettableTooltipClient,
                                  private juce::Timer
{
  public:
    // `auMessage` is called whenever `message` changes (the editor repaints its footer).
    MenuReglages(DelaiProcessor& processeur, std::function<void()> auMessage);
    ~MenuReglages() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    // Space, Enter or the down arrow open the menu from the keyboard.
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void paintOverChildren(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Opens the menu under the button (a click, a key, a screen reader's press).
    void ouvrirMenu();

    // Menu item IDs: factory preset i is PREMIER_USINE + i, user file j is PREMIER_UTILISATEUR + j.
    static constexpr int PREMIER_USINE = 1;
    static constexpr int PREMIER_UTILISATEUR = 1000;
    static constexpr int ENREGISTRER = 2000;
    static constexpr int OUVRIR = 2001;

    // The menu as it would open now (the user folder is read again each time).
    juce::PopupMenu construireMenu();
    // What a menu choice does (0 = menu dismissed).
    void choisir(int id);

    void appliquerUsine(const korvane::presets::Preset& preset);
    // Reads and applies a preset file; false (and `message` set) when it is refused.
    bool ouvrir(const juce::File& fichier);
    // Saves the current settings as a preset file and makes it the current preset.
    bool enregistrer(const juce::File& fichier);
    // What "Enregistrer le réglage…" does with the file the save dialog returned (the name as the
    // user typed it), when that dialog did or did not already ask before replacing that very file.
    void enregistrerChoisi(const juce::File& choisi, bool remplacementDemande);
    // The preset file for a name the save dialog returned: ".vastelo" appended to the whole name
    // ("Voix 2.0" gives "Voix 2.0.vastelo"); a name typed with that extension in another case gets
    // it as we write it.
    static juce::File avecExtension(const juce::File& choisi);
    // Asks the user to confirm (a French question, the action's button and « Annuler ») and calls
    // `suite` with the answer: an alert window over the editor; tests answer it themselves.
    std::function<void(const juce::String& question, const juce::String& action,
                       std::function<void(bool)> suite)>
        demander;

    // Refreshes the shown name and "(modifié)" from the processor; repaints when they changed.
    void majEtat();

    // The text shown on the button: the preset's name, and whether it is modified.
    juce::String libelle;
    bool modifie = false;
    bool survole = false;
    // A refused file, in French; empty otherwise. Cleared after `dureeMessageMs` or by the next choice.
    juce::String message;
    juce::uint32 dureeMessageMs = 10000; // ten seconds to read it (tests shorten it)
    // Whether the timer that ends the message runs: only while a message shows, so an idle editor
    // is not woken by it.
    bool attendFinMessage() const noexcept { return isTimerRunning(); }
    // Where the user's presets live (the platform's folder; tests point it elsewhere).
    juce::File dossier = korvane::presets::dossierUtilisateur();
    // Whether the file dialogs may be the desktop's own chooser (tests use the framework's browser,
    // whatever the machine has installed).
    bool chooserDuBureau = true;
    // The file dialog while it is open (or last opened).
    std::unique_ptr<DialogueFichier> dialogue;

  private:
    void timerCallback() override;
    void poserMessage(const juce::String& texte);
    void lancerEnregistrement();
    void lancerOuverture();
    juce::Component& fenetreDesDialogues();

    DelaiProcessor& processeur;
    std::function<void()> auMessage;
    juce::Array<juce::File> fichiersMenu; // the user files listed in the last menu built
    AnneauFocus anneau;
    juce::uint32 debutMessage = 0; // when `message` was last set, by the millisecond counter

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MenuReglages)
};
