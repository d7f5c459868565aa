#pragma once

// Loads the built VST3 and LV2 bundles through the framework's own plug-in hosting and drives
// them like a DAW: play head with a tempo, stereo buses, blocks of audio, parameters set through
// the host's parameter objects, state saved and restored by the host.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hotes
{
enum class Format
{
    vst3,
    lv2
};

std::ostream& operator<<(std::ostream& os, Format f);
const char* nomFormat(Format f) noexcept;
// The formats this build hosts: VST3 and LV2 on Linux, VST3 on Windows.
std::vector<Format> formats();
// The name of a parameterised test's format, for test names.
std::string nomCas(const testing::TestParamInfo<Format>& cas);

constexpr double FREQUENCE = 48000.0;
constexpr int BLOC = 512;

// A play head that plays from sample 0 at a fixed tempo in 4/4; the renderer moves it on.
class TeteLecture final : public juce::AudioPlayHead
{
  public:
    double bpm = 120.0;
    juce::int64 position = 0;

    juce::Optional<PositionInfo> getPosition() const override;
};

// One hosted instance and the format object that made it (the instance goes first).
struct Instance
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<TeteLecture> tete = std::make_unique<TeteLecture>();

    Instance() = default;
    Instance(Instance&&) = default;
    Instance& operator=(Instance&&) = default;
    ~Instance();

    juce::AudioPluginInstance* operator->() const noexcept { return plugin.get(); }

    // The host parameter whose name is `nom` (e.g. "Feedback"); null when there is none.
    juce::AudioProcessorParameter* parametre(const juce::String& nom) const;
    // Sets a parameter the way a host does from a typed value: the plug-in (VST3) or the host's
    // description of it (LV2) turns the text into a normalised value. Fails the test when the
    // parameter is missing.
    void poserTexte(const juce::String& nom, const juce::String& texte) const;
    // The host's current text of a parameter.
    juce::String texte(const juce::String& nom) const;

    // Settings that make echoes easy to time: no feedback, half mix (dry and echoes both whole),
    // open filters, no wow and flutter (it moves the echo by up to a few samples).
    void reglagesMesure(const juce::String& feedback = "0") const;

    // Runs stereo audio through the instance in BLOC-sized blocks, advancing the play head.
    juce::AudioBuffer<float> traiter(const juce::AudioBuffer<float>& entree) const;
    // Silence through the instance (lets parameter changes, glides and crossfades settle).
    void silence(int echantillons) const;
};

// Loads the plug-in in the given format, stereo in and out, prepared at FREQUENCE / BLOC with a
// play head at `bpm`. Fails the test (and returns an empty instance) when it cannot.
Instance charger(Format f, double bpm = 120.0);

// A stereo buffer of `longueur` samples, zero except for one sample of value `gauche` / `droite`
// at index `position`.
juce::AudioBuffer<float> impulsion(int longueur, int position, float gauche, float droite);

// Index of the largest |sample| of channel `canal` in [debut, fin).
int picDans(const juce::AudioBuffer<float>& b, int canal, int debut, int fin);
// Largest |sample| of channel `canal` in [debut, fin).
float niveauDans(const juce::AudioBuffer<float>& b, int canal, int debut, int fin);

// The plug-in's own saved settings inside a host's state block (the VST3 host wraps them in XML
// and base 64; the LV2 host in Turtle with the plug-in's base-64 string): the "VASTELO" tree, or
// nothing when it cannot be found.
std::unique_ptr<juce::XmlElement> etatPlugin(const juce::MemoryBlock& etatHote);
// The "value" of the PARAM child with this id, or nothing.
std::optional<double> valeurSauvee(const juce::XmlElement& etat, const juce::String& id);
} // namespace hotes
