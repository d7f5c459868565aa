#include "TextesValeurs.h"

#include "Reglages.h"

#include <algorithm>
#include <cmath>

namespace
{
// U+2212, the typographic minus sign (never the hyphen).
const juce::String MOINS = juce::String::charToString(static_cast<juce::juce_wchar>(0x2212));

// hertz() and enMs() write kHz and seconds from here up.
constexpr double MILLIERS = 1000.0;

// Fixed decimals (never scientific) with a decimal comma.
juce::String avecVirgule(double valeur, int nombre)
{
    return juce::String(valeur, nombre).replaceCharacter('.', ',');
}

// At most two decimals, without trailing zeros: 20, 1,5, 0,25.
juce::String sansZeros(double valeur)
{
    auto t = juce::String(valeur, 2);
    if (t.containsChar('.')) t = t.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return t.replaceCharacter('.', ',');
}

int indexBorne(double brut, int haut) noexcept
{
    return static_cast<int>(std::clamp<long long>(entierPair(brut), 0, haut));
}
} // namespace

long long entierPair(double valeur) noexcept
{
    // Values shown here are finite; a non-finite one reads as 0 rather than an arbitrary integer.
    return std::isfinite(valeur) ? std::llrint(valeur) : 0;
}

juce::String signe(double valeur, int decimales)
{
    const double echelle = std::pow(10.0, decimales);
    const double r = std::round(valeur * echelle) / echelle;
    const juce::String prefixe = r > 0.0 ? juce::String("+") : (r < 0.0 ? MOINS : juce::String());
    return prefixe + avecVirgule(std::fabs(r), decimales);
}

juce::String hertz(double f)
{
    if (f >= MILLIERS) return avecVirgule(f / 1000.0, f < 10000.0 ? 2 : 1) + " kHz";
    return juce::String(entierPair(f)) + " Hz";
}

juce::String nomNote(int note, int rythme)
{
    juce::String nom(delai::NOMS_NOTES[std::clamp(note, 0, 5)]);
    if (rythme == 1)
        nom << juce::String::fromUTF8(" pointé");
    else if (rythme == 2)
        nom << " triolet";
    return nom;
}

juce::String enMs(double ms)
{
    if (ms >= MILLIERS) return avecVirgule(ms / 1000.0, 2) + " s";
    return juce::String(entierPair(ms)) + " ms";
}

double echelleAffichee(saisie::Genre genre, double valeur) noexcept
{
    using saisie::Genre;
    const bool milliers = valeur >= MILLIERS; // "OFF" is the top of the high cut: kHz as well
    if (genre == Genre::frequence || genre == Genre::coupeHaut || genre == Genre::millisecondes)
        return milliers ? 1000.0 : 1.0;
    return 1.0;
}

juce::String borne(saisie::Genre genre, double valeur)
{
    using saisie::Genre;
    switch (genre)
    {
    case Genre::frequence:
    case Genre::coupeHaut:
        return valeur >= MILLIERS ? sansZeros(valeur / 1000.0) + " kHz" : sansZeros(valeur) + " Hz";
    case Genre::millisecondes:
        return valeur >= MILLIERS ? sansZeros(valeur / 1000.0) + " s" : sansZeros(valeur) + " ms";
    case Genre::pourcent:
        return sansZeros(valeur) + " %";
    case Genre::decibels:
        return (valeur > 0.0 ? juce::String("+") : (valeur < 0.0 ? MOINS : juce::String())) +
               sansZeros(std::fabs(valeur)) + " dB";
    case Genre::note:
        break;
    }
    return nomNote(static_cast<int>(entierPair(valeur)), 0);
}

juce::String refusSaisie(saisie::Genre genre)
{
    using saisie::Genre;
    // Examples of what the knob reads. No-break spaces keep a number with its unit and "ex." with
    // its first example, so that the note, on two lines under a small knob, breaks only between
    // whole examples or after the colon.
    const char* exemples = "";
    switch (genre)
    {
    case Genre::note:
        exemples = "ex.\u00a01/8\u00a0pointé, 1/4";
        break;
    case Genre::millisecondes:
        exemples = "ex.\u00a0450\u00a0ms, 1,2\u00a0s";
        break;
    case Genre::pourcent:
        exemples = "ex.\u00a035\u00a0%";
        break;
    case Genre::frequence:
        exemples = "ex.\u00a0450\u00a0Hz, 1,5\u00a0kHz";
        break;
    case Genre::coupeHaut:
        exemples = "ex.\u00a012\u00a0kHz, OFF";
        break;
    case Genre::decibels:
        exemples = "ex.\u00a0−6\u00a0dB, +2";
        break;
    }
    return juce::String::fromUTF8("Valeur non reconnue\u00a0: ") + juce::String::fromUTF8(exemples);
}

double tempsEchoMs(float sync, float note, float rythme, float temps, double tempo) noexcept
{
    delai::Reglages r;
    r.sync = sync > 0.5f; // exactly 0.5 counts as off
    r.note = indexBorne(note, 5);
    r.rythme = indexBorne(rythme, 2);
    // The engine works on the free time brought to 0.1 ms (halves away from zero).
    r.temps = std::round(temps / 0.1f) * 0.1f;
    r.tempo = tempo;
    // The engine's own rule: limits, defaults for non-finite values, 3 ms to 6 s.
    return delai::tempsEchoSecondes(r) * 1000.0;
}
