#pragma once

#include "AnneauFocus.h"
#include "PluginEditor.h"

#include <vector>

// A segmented selector bound to a choice parameter (RHYTHM, MODE): a label, a strip of segments with
// the selected one in the coral gradient, and a caption under each option. A press selects at once;
// the owner may disable it (greyed to 38 %, clicks ignored, no hover highlight). With the keyboard
// focus, Left/Right (and Up/Down, Home/End) move the selection, one host gesture per key.
class DelaiEditor::Selecteur : public juce::Component, public juce::SettableTooltipClient
{
  public:
    // The strip spans y 22..54; captions sit below, 58..71.
    static constexpr float HAUT_BANDE = 22.0f;
    static constexpr float BAS_BANDE = 54.0f;

    Selecteur(juce::RangedAudioParameter& parametre, const char* libelle, std::vector<const char*> options,
              std::vector<const char*> sousTitres);
    ~Selecteur() override;

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void paintOverChildren(juce::Graphics& g) override;
    // Public so that the editor's tests can read what a screen reader gets.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Selects option `i` as one host gesture (nothing while disabled or out of range).
    void choisir(int i);
    // The chosen option and its caption, as a screen reader says it: "DOTTED (pointé ×1,5)".
    juce::String texteChoix() const;

    // Width of one segment, and the segment under a position (−1 when none).
    float largeurSegment() const noexcept;
    int segmentA(juce::Point<float> position) const noexcept;

    juce::String libelle;
    std::vector<const char*> options;
    std::vector<const char*> sousTitres;
    juce::ParameterAttachment attache;
    int choix = 0;
    int indexSurvole = -1;
    bool actif = true;
    AnneauFocus anneau;

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Selecteur)
};
