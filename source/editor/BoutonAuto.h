#pragma once

#include "AnneauFocus.h"
#include "PluginEditor.h"

#include <functional>

// The Auto button in the header: starts a listening pass, stops it, or undoes the applied settings,
// depending on the auto-setting controller's phase; shows the phase as a text, a pulsing dot while
// the controller works and a progress bar while it listens. Space or Enter presses it when it has
// the keyboard focus.
class DelaiEditor::BoutonAuto : public juce::Component, public juce::SettableTooltipClient
{
  public:
    explicit BoutonAuto(DelaiProcessor& processeur);
    ~BoutonAuto() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void paintOverChildren(juce::Graphics& g) override;
    // Public so that the editor's tests can read what a screen reader gets.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // What a click does: start, stop or undo, by the controller's phase; then auClic.
    void appuyer();

    // Refreshes text, phase and progress from the controller; repaints when they changed, and
    // always while the controller listens or computes (the dot pulses at the caller's rate).
    void majEtat();

    // The button's text for a controller phase, write position and capacity (samples).
    static juce::String texte(int phase, int ecrits, int capacite);
    // 0..1, 0 at rest: drives the dot and outline while the controller works.
    float pulsation() const noexcept;

    std::function<void()> auClic;
    DelaiProcessor& processeur;
    juce::String libelle;
    int etatVu = 0;
    float progression = 0.0f;
    bool survole = false;
    AnneauFocus anneau;

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoutonAuto)
};
