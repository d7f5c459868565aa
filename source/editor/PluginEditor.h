#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "DelaiProcessor.h"

#include <functional>
#include <memory>

namespace korvane::decor
{
class Fond;
}

// The plug-in's editor window: a 1160 × 680 frame (drawn at 75 % to 200 %, see Zoom.h) with the header (logo,
// Auto button), the live display card, the controls card (eleven knobs, two selectors, the Sync switch) and a
// footer line. A 33 ms timer keeps it in step with the processor and repaints only what changed.
//
// Threads: everything here runs on the message thread. It reads atomics that the audio thread, the
// link thread and the auto-setting worker write, and copies the auto-setting message under the
// controller's lock (the only lock it takes).
class DelaiEditor : public juce::AudioProcessorEditor
{
  public:
    // The controls, each in its own header (Bouton.h, Selecteur.h, Interrupteur.h, BoutonAuto.h,
    // Ecran.h).
    class Bouton;
    class Selecteur;
    class Interrupteur;
    class BoutonAuto;
    class Ecran;
    class MenuReglages; // MenuReglages.h

    static constexpr int LARGEUR = 1160;
    static constexpr int HAUTEUR = 680;
    static constexpr int PERIODE_MS = 33; // ~30 Hz: smooth enough for the scrolling history

    explicit DelaiEditor(DelaiProcessor& p);
    ~DelaiEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // One tick of the timer's work: compare what the processor holds with what is shown and repaint
    // what changed. The timer calls it only while the editor is showing.
    void timerCallback();
    // A right-click on the background offers the zoom menu.
    void mouseDown(const juce::MouseEvent& e) override;
    // With the focus on the editor itself (after a click outside the controls), Tab goes to the first
    // control and Shift-Tab to the last, with their focus ring.
    bool keyPressed(const juce::KeyPress& touche) override;
    // The host's display scale; the window is drawn at that scale times the zoom.
    void setScaleFactor(float echelle) override;

    // Shows the TIME knob that matches the Sync parameter and enables RHYTHM only with Sync on.
    void majSync();
    // Puts the light palette in force and colours the tooltip window and pop-up menus from it.
    void appliquerTheme();
    // Repaints the footer line (its intersection with the editor; nothing when empty).
    void repeindrePied();
    // Draws the window at `z` (the nearest zoom step) and keeps it with the instance.
    void poserZoom(float z);
    // The zoom menu: its steps, the current one ticked.
    juce::PopupMenu menuZoom();

    DelaiProcessor& processeur;

    std::unique_ptr<Ecran> ecran;
    std::unique_ptr<Bouton> boutonNote;
    std::unique_ptr<Bouton> boutonTemps;
    std::unique_ptr<Bouton> boutonFeedback;
    std::unique_ptr<Bouton> boutonCoupeBas;
    std::unique_ptr<Bouton> boutonCoupeHaut;
    std::unique_ptr<Bouton> boutonDrive;
    std::unique_ptr<Bouton> boutonModulation;
    std::unique_ptr<Bouton> boutonDucking;
    std::unique_ptr<Bouton> boutonLargeur;
    std::unique_ptr<Bouton> boutonMix;
    std::unique_ptr<Bouton> boutonSortie;
    std::unique_ptr<Selecteur> selecteurRythme;
    std::unique_ptr<Selecteur> selecteurMode;
    std::unique_ptr<Interrupteur> interrupteurSync;
    std::unique_ptr<BoutonAuto> boutonAuto;
    std::unique_ptr<MenuReglages> menuReglages; // presets, left of the Auto button

    juce::String messageAuto;       // the editor's own copy of the auto-setting message
    juce::LookAndFeel_V4 apparence; // tooltip and pop-up colours
    juce::TooltipWindow infobulles; // help texts, after 500 ms

    bool lieVu = false;        // link state last shown in the footer
    bool syncVu = true;        // Sync state last applied by majSync
    double tempoVu = 0.0;      // BPM last shown
    bool tempoConnuVu = false; // whether the host's tempo was known at the last tick

    juce::Rectangle<int> zoneEnTete, zoneEcran, zoneReglages, zonePied;

    // Every PERIODE_MS: `tic`, which does the work only while the editor is showing.
    struct Minuterie : juce::Timer
    {
        std::function<void()> tic;
        void timerCallback() override
        {
            if (tic) tic();
        }
    };
    Minuterie minuterie;
    // Whether the window shows the editor, asked one tick in TICS_PAR_TEST (see the constructor).
    static constexpr int TICS_PAR_TEST = 10;
    int ticsAvantTest = 0;
    bool afficheVu = false;

    std::unique_ptr<korvane::decor::Fond> fondDecor;

    float zoom = 1.0f;        // the zoom in force (Zoom.h)
    float echelleHote = 1.0f; // the host's display scale

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelaiEditor)
};
