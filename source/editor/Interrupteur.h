#pragma once

#include "PluginEditor.h"

// The SYNC switch bound to the boolean parameter "sync": "Tempo" when on, "ms" when off. It toggles
// on release inside its strip (y 22..54), not on press.
class DelaiEditor::Interrupteur : public juce::Component, public juce::SettableTooltipClient
{
  public:
    explicit Interrupteur(juce::RangedAudioParameter& parametre);
    ~Interrupteur() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    juce::ParameterAttachment attache;
    bool allume = true;
    bool survole = false;

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Interrupteur)
};
