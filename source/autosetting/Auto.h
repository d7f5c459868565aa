#pragma once

#include "Capture.h"
#include "Resultat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace korvane::autoreglage
{
// The controller's state, as the editor shows it.
enum Phase : int
{
    repos = 0,    // idle
    ecoute = 1,   // listening: waiting for sound and recording it
    calcul = 2,   // computing on the worker thread
    applique = 3, // settings applied; the next click restores the previous ones
    echec = 4     // the last attempt failed; `message` says why
};

// The automatic setting ("Auto"). On a click it records up to six seconds of the playing track,
// hands the recording to `fonctionCalcul` on a worker thread, and writes the proposal into the
// parameters as host gestures; a further click puts the previous values back.
//
// Threads: `ecouter` runs on the audio thread (one atomic load outside a pass; never locks or
// allocates). `preparer` runs wherever the host prepares the processor, under `verrou`. Everything
// else runs on the message thread, except the worker, which only reads `copie` and writes the three
// result members before it sets `resultatPret`. The members are public because the editor reads
// `phase`, `ecrits`, the capture's capacity and (under `verrou`) `message`.
class Auto : public juce::Timer
{
  public:
    using Liste = std::vector<std::pair<juce::String, float>>;
    using Calcul = std::function<Resultat(const juce::AudioBuffer<float>&, double)>;

    // A pass listens for at most this long, silence included.
    static constexpr double ATTENTE_MAX_S = 25.0;
    // Capture length, the least that is worth a calculation, and the level under which a block is
    // not recorded: the rule of Capture.h, which the renderer's Auto mode follows too.
    static constexpr double DUREE_CAPTURE_S = capture::DUREE_S;
    static constexpr double DUREE_MINIMUM_S = capture::MINIMUM_S;
    static constexpr float SEUIL_SON = capture::SEUIL;
    static constexpr int PERIODE_MS = 100;

    Auto() = default;
    ~Auto() override;

    // Prepares a capture of ceil(6 × sampleRate) samples of `canaux` (1 or 2) channels. A change of
    // rate, channel count or capacity stops any recording and empties the capture; a listening pass
    // then ends at once in `echec`, its message saying what changed.
    void preparer(double sampleRate, int canaux);

    // Audio thread: copies the block into the capture while a pass listens.
    void ecouter(const juce::AudioBuffer<float>& bloc) noexcept;

    // The three transitions of a click, by phase: `lancer` in repos/echec, `arreter` in ecoute,
    // `revenir` in applique. Each does nothing in any other phase. Message thread.
    void lancer();
    void arreter();
    void revenir();

    void timerCallback() override;

    // Copies the first `nombre` captured samples into `copie` and starts the worker.
    void lancerCalcul(int nombre);
    // Ends the pass in `echec` with "Auto : " + raison + ".".
    void echouer(const juce::String& raison);
    // Writes (ID, value) pairs into `etatCible`, one host gesture each, values limited to each
    // parameter's range. Unknown IDs (and values that are not a number) are skipped.
    void poser(const Liste& liste);

    Calcul fonctionCalcul;
    std::mutex verrou; // guards `message` and the preparation of the capture
    juce::AudioBuffer<float> enregistrement;
    juce::AudioBuffer<float> copie;
    double frequence = 0.0;
    double debutMs = 0.0;
    std::atomic<int> ecrits{0};
    std::atomic<bool> enEcoute{false};
    std::atomic<bool> resultatPret{false};
    std::atomic<int> phase{repos};
    juce::AudioProcessorValueTreeState* etatCible = nullptr;
    std::thread fil;
    Liste proposes;
    juce::String resumeCalcul;
    juce::String erreurCalcul;
    Liste avant;
    juce::String message;

    // Milliseconds, for the 25 s limit; replaceable so that tests need not wait.
    std::function<double()> horloge = [] { return juce::Time::getMillisecondCounterHiRes(); };

  private:
    void surveillerEcoute();
    void recupererResultat();
    void travailler(double fs) noexcept;
    void dire(const juce::String& texte);

    JUCE_DECLARE_NON_COPYABLE(Auto)
};
} // namespace korvane::autoreglage
