#pragma once

#include "AnneauFocus.h"
#include "PluginEditor.h"

// The SYNC switch bound to the boolean parameter "sync": "Tempo" when on, "ms" when off. It toggles
// on release inside its strip (y 22..54), not on press; with the keyboard focus, Space or Enter
// toggles it. Each toggle is one host gesture.
class DelaiEditor::Interrupteur : public juce::Component, public juce::SettableTooltipClient
{
  public:
    explicit Interrupteur(juce::RangedAudioParameter& parametre);
    ~Interrupteur() override;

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

    void basculer();                // on ↔ off, one host gesture
    juce::String texteEtat() const; // "Tempo (sur le tempo)" or "ms (en millisecondes)"

    juce::ParameterAttachment attache;
    bool allume = true;
    bool survole = false;
    AnneauFocus anneau;

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Interrupteur)
};
