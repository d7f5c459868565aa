#pragma once

#include "PluginEditor.h"

#include <vector>

// A segmented selector bound to a choice parameter (RHYTHM, MODE): a label, a strip of segments with
// the selected one in the coral gradient, and a caption under each option. A press selects at once;
// the owner may disable it (greyed to 38 %, clicks ignored, no hover highlight).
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

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Selecteur)
};
