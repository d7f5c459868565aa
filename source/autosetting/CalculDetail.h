#pragma once

#include "Ecoute.h"
#include "Famille.h"
#include "Reglages.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The steps of the settings calculation, shared with its tests.
namespace delai::autodelai::detail
{
struct Note
{
    int note = 3;   // index into delai::NOIRES
    int rythme = 0; // index into delai::FACTEURS_RYTHME
};

// The family the analysis alone points to.
Famille familleDuSon(const Ecoute& e) noexcept;

// The family after the track name (trimmed; ignored when empty) had its say.
Famille familleFinale(const Ecoute& e, const juce::String& nomPiste);

// The song tempo `T` from the host's value (120 when not above 0).
double tempoChanson(double tempo) noexcept;
// The tempo the timing works with: `T` limited to 20…999 BPM, 120 when not finite.
double tempoDeTravail(double t) noexcept;

// Length of a note value at a working tempo, in seconds, before the engine's 3 ms – 6 s limits.
double secondesNote(Note n, double tempoTravail) noexcept;
// The engine's echo time for a note value, ms: 3 below 3 ms, at most 6000.
double msNote(Note n, double tempoTravail) noexcept;

// The preset's note value moved to shorter notes while above msMax, then to longer ones while
// below msMin. The rhythm never changes.
Note ajusterNote(const Preset& p, double tempoTravail) noexcept;

// Echo level relative to the dry signal, dB, measured by running a fresh engine with `reglages`
// (mix 100 %, echoes only) over `son` in 4096-sample blocks; echo energy counted from `debutS`
// seconds on. 0 when nothing could be measured.
double mesurerEcartDb(const juce::AudioBuffer<float>& son, double sampleRate, const delai::Reglages& reglages,
                      double debutS);

// Mix in % that puts the echoes at `cibleDb` from the dry signal, given their level `ecartDb` at
// mix 100 %: rounded half away from zero, limited to 5…50.
int mixPourEcart(double cibleDb, double ecartDb) noexcept;

// Nearest integer, halves to even (the summary's rounding).
double arrondiPair(double x) noexcept;

// The one-line summary. `tempo` is the host's value (not above 0 or not finite: unknown).
juce::String resumer(Famille f, const Ecoute& e, double tempo, Note n, double tempoTravail, int mix);
} // namespace delai::autodelai::detail
