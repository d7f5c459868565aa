#pragma once

#include "Saisie.h"

#include <juce_core/juce_core.h>

// The editor's number formatters, in French typography: decimal comma, the true minus sign
// U+2212, a space before units. Used by the knobs' value texts and by the repeat diagram.

// The value rounded to `decimales` places (halves away from zero) with "+" or "−" in front; a value
// that rounds to zero has no sign. signe(3.25, 1) = "+3,3", signe(-12, 1) = "−12,0".
juce::String signe(double valeur, int decimales);

// A frequency: "150 Hz" below 1 kHz, "8,00 kHz" below 10 kHz, "12,5 kHz" from 10 kHz up.
juce::String hertz(double f);

// A note value and its rhythm: "1/4", "1/8 pointé", "1/1 triolet". Out-of-range notes are limited
// to the table; a rhythm other than 1 or 2 adds nothing.
juce::String nomNote(int note, int rythme);

// A time: "300 ms" below one second, "1,50 s" from one second up.
juce::String enMs(double ms);

// What a typed entry says beside the number. A bare number typed over a value text is in the unit
// that text shows: echelleAffichee gives it as a multiple of the parameter's unit (1000 where the
// text is in kHz or s, 1 otherwise). borne writes the end of a range for "max 20 kHz", "min −12 dB"
// (the unit the knob shows there, no useless zeros); refusSaisie what an unreadable entry gets,
// with examples of what the knob reads.
double echelleAffichee(saisie::Genre genre, double valeur) noexcept;
juce::String borne(saisie::Genre genre, double valeur);
juce::String refusSaisie(saisie::Genre genre);

// The nearest integer with halves to the even neighbour (the rounding of every integer shown).
long long entierPair(double valeur) noexcept;

// The echo time in ms that the engine uses for these raw parameter values (own units) and host
// tempo: the note value at the tempo when `sync` > 0.5, else `temps`; 3 ms to 6 s.
double tempsEchoMs(float sync, float note, float rythme, float temps, double tempo) noexcept;
