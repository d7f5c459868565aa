#pragma once

#include "PluginEditor.h"

#include <functional>

// The Auto button in the header: starts a listening pass, stops it, or undoes the applied settings,
// depending on the auto-setting controller's phase; shows the phase as a text, a pulsing dot while
// the controller works and a progress bar while it listens.
class DelaiEditor::BoutonAuto : public juce::Component, public juce::SettableTooltipClient
{
  public:
    explicit BoutonAuto(DelaiProcessor& processeur);
    ~BoutonAuto() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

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

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoutonAuto)
};
