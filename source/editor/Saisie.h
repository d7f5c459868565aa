#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Values typed into a knob's field: the editor's own French texts ("1,5 kHz", "−6 dB", "1/8 pointé",
// "35 %", "OFF", "1,50 s") and plain numbers ("1500", "-6", "35"), with a decimal comma or point and
// either minus sign. A text that cannot be read gives no value: the caller leaves the knob as it is.
namespace saisie
{
// What a knob's number means, and so which units and words it accepts.
enum class Genre
{
    note,          // "1/8", "1/8 pointé", "1/4 triolet", "8" → note index 0 (1/32) … 5 (1/1)
    millisecondes, // "300", "300 ms", "1,5 s"
    pourcent,      // "35", "35 %"
    frequence,     // "150", "150 Hz", "1,5 kHz", "1,5k"
    coupeHaut,     // as frequence, and "OFF" for the top of the range
    decibels       // "-6", "−6 dB", "+3,5"
};

struct Lecture
{
    double valeur = 0.0; // in the parameter's own units, not yet limited to its range
    int rythme = -1;     // for a note: 0 straight, 1 dotted, 2 triplet; −1 otherwise
};

std::optional<Lecture> lire(Genre genre, const juce::String& texte);

// The value given for "OFF" on the high cut: the top of its range.
inline constexpr double COUPE_HAUT_OFF = 20000.0;
} // namespace saisie
