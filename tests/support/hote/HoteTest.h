#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A small stand-in for a DAW: drives an AudioProcessor the way a host does. It owns a play head
// whose tempo can be set, missing or absurd; lays out the buses; prepares at a rate and block
// size; feeds a signal in blocks of given sizes (bypassed or not); saves and restores state; and
// reports track properties.
namespace hote
{
class TeteLecture : public juce::AudioPlayHead
{
  public:
    juce::Optional<PositionInfo> getPosition() const override;

    std::optional<double> tempo; // the tempo the host reports; none = the position carries none
    bool sansPosition = false;   // the host returns no position at all
    bool enLecture = true;
    // The timeline sample at the start of the next block (none = the host does not say); the host
    // advances it by each block it processes while playing.
    std::optional<std::int64_t> echantillon;
    // Like an LV2 host: a position only in the first block after the test moved the transport
    // (`deplacer`), no position at all in the blocks between.
    bool seulementAuxChangements = false;

    // Starts or moves the transport to a timeline sample.
    void deplacer(std::int64_t position, bool lecture = true);
    // Called by the host after each block of `n` samples.
    void avancer(int n);

  private:
    bool change = true;
};

class HoteTest
{
  public:
    explicit HoteTest(juce::AudioProcessor& processeur);
    ~HoteTest();

    // Stereo/stereo (2) or mono/mono (1); returns false when the processor refuses the layout.
    bool disposer(int canaux);
    void preparer(double frequence, int tailleBloc);

    // Processes `signal` in place in blocks whose sizes cycle through `tailles` (a single size
    // when one is given). `contourne` tells, per block index, whether the host bypasses it.
    void traiter(juce::AudioBuffer<float>& signal, std::vector<int> tailles,
                 const std::function<bool(int bloc)>& contourne = {});

    // A parameter set as a host automation would (normalised value, one gesture).
    void regler(const juce::String& id, float valeurUnites);
    float lire(const juce::String& id) const; // in the parameter's own units

    juce::MemoryBlock sauver();
    void restaurer(const juce::MemoryBlock& bloc);
    void nommerPiste(const juce::String& nom);

    TeteLecture tete;
    double frequence = 48000.0;
    int tailleBloc = 512;

  private:
    juce::AudioProcessor& processeur;
    juce::AudioBuffer<float> bloc;
    juce::MidiBuffer midi;
};

// Convenience signals.
juce::AudioBuffer<float> silence(int canaux, int echantillons);
juce::AudioBuffer<float> impulsion(int canaux, int echantillons, int position, float amplitude = 0.5f);
juce::AudioBuffer<float> sinus(int canaux, int echantillons, double frequence, double hertz, float amplitude);
} // namespace hote
