#pragma once

#include "DelaiProcessor.h"

// The measurement thread: every 0.3 s it takes (and zeroes) the processor's peak and ducking
// accumulators and, while the analyser link is up and sound was heard within the last second,
// sends them with the echo time and tempo as a "mesures" message.
class DelaiProcessor::FilMesures : public juce::Thread
{
  public:
    static constexpr int PERIODE_MS = 300;
    // Reports stop this long after the last block whose input peak exceeded 0.001.
    static constexpr double SILENCE_MS = 1000.0;
    // Floor of the reported levels, and the value for a zero peak.
    static constexpr float PLANCHER_DB = -150.0f;

    explicit FilMesures(DelaiProcessor& p);
    ~FilMesures() override;

    void run() override;

    // A linear peak in dBFS, single precision, never below PLANCHER_DB.
    static float enDecibels(float pic) noexcept;

  private:
    void tour(); // one read of the accumulators, and a report when due

    DelaiProcessor& processeur;

    JUCE_DECLARE_NON_COPYABLE(FilMesures)
};
