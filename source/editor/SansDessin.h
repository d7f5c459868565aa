#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A look-and-feel that draws no rotary slider at all: the knobs paint themselves and keep the
// framework slider only for its mouse handling.
class SansDessin : public juce::LookAndFeel_V4
{
  public:
    void drawRotarySlider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
};

// The one instance every knob's slider uses; lives for the whole process.
extern SansDessin sansDessin;
