#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "Auto.h"
#include "Membre.h"
#include "Moteur.h"
#include "Parametres.h"
#include "Presets.h"
#include "Transport.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The host-facing processing object. It owns the parameters, the echo engine and the measurement
// record that the editor and the analyser link read from other threads.
//
// Threads: the host's audio thread runs processBlock / processBlockBypassed and everything they
// call, without locks or allocation; every value it shares is atomic. Other threads only read the
// record (and the measurement thread zeroes the peak and ducking accumulators when it reads them).
class DelaiProcessor : public juce::AudioProcessor
{
  public:
    // Entries in each history ring: one per 10 ms step, so a little over ten seconds.
    static constexpr int TAILLE_HISTOIRE = 1024;
    // Largest chunk handed to the engine at once: the size of the three scratch arrays.
    static constexpr int TAILLE_MORCEAU = 1024;

    // Whether an instance joins the companion analyser. The plug-in formats build it with the link
    // (createPluginFilter); the command-line tools and the tests build it without, so that a
    // render or a test run never shows up in a running analyser as a phantom instance.
    enum class Lien
    {
        sans, // no link thread and no measurement thread: nothing is ever sent
        avec  // searches the analyser, publishes parameters and levels, accepts remote settings
    };

    explicit DelaiProcessor(Lien lien = Lien::sans);
    ~DelaiProcessor() override;

    // Host identity and fixed answers.
    const juce::String getName() const override { return "Vastelo"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void reset() override;
    double getTailLengthSeconds() const override;

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    // The host's name for the track: kept for the analyser link, which is told when it changes.
    void updateTrackProperties(const TrackProperties& proprietes) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // The settings snapshot from the parameters and the host tempo (real-time safe).
    delai::Reglages lireReglages() const noexcept;

    // Engine channel count: the main input bus width limited to 1..2 (1 without an input bus).
    int canauxMoteur() const noexcept;

    // --- Parameters and engine -------------------------------------------------------------
    juce::AudioProcessorValueTreeState etat;
    delai::Moteur moteur;
    korvane::reseau::Membre membre; // link to the companion analyser (own thread)

    // --- Measurement record ----------------------------------------------------------------
    std::atomic<double> tempoHote{120.0};   // BPM: last usable tempo from the host, 120 until one
    std::atomic<bool> tempoConnu{false};    // the host has supplied a usable tempo
    std::atomic<double> dernierSonMs{0.0};  // hi-res ms counter at the last block louder than 0.001
    std::atomic<float> picEntree{0.0f};     // largest |input| since the last read
    std::atomic<float> picEchos{0.0f};      // largest echo level since the last read
    std::atomic<double> sommeDucking{0.0};  // dB x samples since the last read
    std::atomic<std::int64_t> nbDucking{0}; // samples summed into sommeDucking
    // History rings, one entry per measurement step: largest |input|, largest echo level, largest
    // ducking depth (dB). The next entry goes to posHist & (TAILLE_HISTOIRE - 1).
    std::array<std::atomic<float>, TAILLE_HISTOIRE> histEntree{};
    std::array<std::atomic<float>, TAILLE_HISTOIRE> histEchos{};
    std::array<std::atomic<float>, TAILLE_HISTOIRE> histDucking{};
    std::atomic<int> posHist{0};

    // The editor's zoom (Zoom.h), saved with the state when it is not 100 %; 0 until the instance
    // has one (its editor opened, or a state restored with one): the editor then opens at the last
    // zoom the user chose. Written and read on the message thread and by the host's state calls.
    std::atomic<float> zoomEditeur{0.0f};
    // Where the editor remembers the last zoom the user chose (ZoomRetenu.h): the user's file
    // inside a plug-in format, none for the processors the tests and the tools build (nothing of
    // the user's is then read or written).
    juce::File fichierZoom;

    // Raw parameter values (own units) in IDS order.
    std::vector<std::atomic<float>*> parametres;

    // The measurement thread: reports the record to the analyser link every 0.3 s (null without
    // the link).
    class FilMesures;
    std::unique_ptr<FilMesures> filMesures;

    // The preset last chosen in the editor (message thread only; never saved with the state).
    korvane::presets::Courant presetCourant;

  private:
    // Runs the engine over the block in chunks and fills the measurement record.
    void traiterMoteur(juce::AudioBuffer<float>& buffer, int canaux,
                       const delai::Reglages& reglages) noexcept;
    // Steps 1-4 shared by both block paths; false when the block is to be left alone.
    bool debuterBloc(juce::AudioBuffer<float>& buffer, int canaux) noexcept;
    // The play head's report for this block (none without a play head).
    juce::Optional<juce::AudioPlayHead::PositionInfo> lirePosition() const;
    void lireTempoHote(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    // Restarts the modulation from the timeline position when the transport starts or jumps.
    void suivreTransport(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                         int echantillons) noexcept;

    // Audio-thread scratch: per-chunk input level, echo level and ducking depth.
    std::array<float, TAILLE_MORCEAU> brouillonEntree{};
    std::array<float, TAILLE_MORCEAU> brouillonEchos{};
    std::array<float, TAILLE_MORCEAU> brouillonDucking{};

    SuiviTransport transport; // audio thread only

    int pasMesure = 480; // samples per measurement step (10 ms once prepared)
    // Running maxima of the current step (audio thread only).
    int comptePas = 0;
    float pasEntree = 0.0f;
    float pasEchos = 0.0f;
    float pasDucking = 0.0f;

  public:
    // The auto-setting controller. Declared last so that it goes first: its timer stops and its
    // worker is joined while everything the calculation reads (tempo, track name) still exists.
    korvane::autoreglage::Auto autoReglage;

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelaiProcessor)
};
