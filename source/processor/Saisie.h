#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Values a user types: into a knob's field in the editor, or into a host's own editor of the
// parameters (getValueForText). Reads the editor's French texts ("1,5 kHz", "−6 dB", "1/8 pointé",
// "35 %", "OFF", "1,50 s"), the hosts' texts ("8000", "-6.0", "Off") and plain numbers, with a
// decimal comma or point and any minus a keyboard or a copied text gives. Digits are ASCII 0–9 only.
// A text that cannot be read gives no value: the caller leaves the parameter as it is.
namespace saisie
{
// What a knob's number means, and so which units and words it accepts.
enum class Genre
{
    note,          // "1/8", "1/8 pointé", "1/4 triolet", "8" → note index 0 (1/32) … 5 (1/1)
    millisecondes, // "300 ms", "1,5 s", "450ms"
    pourcent,      // "35 %"
    frequence,     // "150 Hz", "1,5 kHz", "1,5k"
    coupeHaut,     // as frequence, and "OFF" for the top of the range
    decibels       // "−6 dB", "+3,5"
};

struct Lecture
{
    double valeur = 0.0; // in the parameter's own units, not yet limited to its range
    int rythme = -1;     // for a note: 0 straight, 1 dotted, 2 triplet; −1 otherwise
};

// `echelle`: what a bare number (no unit written) is in, as a multiple of the parameter's own unit
// (Hz, ms, %, dB): 1 for the hosts' texts, which are in that unit; 1000 where a knob shows kHz or
// seconds. A unit written is read as written ("12000 Hz", "450ms", "1,2 s") whatever `echelle` is.
std::optional<Lecture> lire(Genre genre, const juce::String& texte, double echelle = 1.0);

// The value given for "OFF" on the high cut: the top of its range.
inline constexpr double COUPE_HAUT_OFF = 20000.0;
} // namespace saisie
