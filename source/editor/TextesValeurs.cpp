#include "TextesValeurs.h"

#include "Reglages.h"

#include <algorithm>
#include <cmath>

namespace
{
// U+2212, the typographic minus sign (never the hyphen).
const juce::String MOINS = juce::String::charToString(static_cast<juce::juce_wchar>(0x2212));

// Fixed decimals (never scientific) with a decimal comma.
juce::String avecVirgule(double valeur, int nombre)
{
    return juce::String(valeur, nombre).replaceCharacter('.', ',');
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
    if (f >= 1000.0) return avecVirgule(f / 1000.0, f < 10000.0 ? 2 : 1) + " kHz";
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
    if (ms >= 1000.0) return avecVirgule(ms / 1000.0, 2) + " s";
    return juce::String(entierPair(ms)) + " ms";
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
