#pragma once

// What a listening host sees of a processor's parameters: gesture starts ('b'), value changes ('v')
// and gesture ends ('e'), in order, per parameter index.

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <utility>
#include <vector>

class Gestes : public juce::AudioProcessorListener
{
  public:
    explicit Gestes(juce::AudioProcessor& p) : processeur(p) { processeur.addListener(this); }
    ~Gestes() override { processeur.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int i, float) override
    {
        recus.emplace_back(i, 'v');
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override
    {
        recus.emplace_back(i, 'b');
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override
    {
        recus.emplace_back(i, 'e');
    }

    // The events of one parameter, e.g. "bve" for one gesture with one change.
    std::string de(int index) const
    {
        std::string s;
        for (const auto& [i, c] : recus)
            if (i == index) s += c;
        return s;
    }
    // Every event, as "index:letter" pairs (for failure messages).
    std::string tout() const
    {
        std::string s;
        for (const auto& [i, c] : recus)
            s += std::to_string(i) + ":" + c + " ";
        return s;
    }
    void vider() { recus.clear(); }

    std::vector<std::pair<int, char>> recus;

  private:
    juce::AudioProcessor& processeur;
};
