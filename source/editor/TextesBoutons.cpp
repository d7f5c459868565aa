/*
 * Builds the functions that turn a knob's value, or the processor's current state, into displayed
 * text. Those given a processor capture it by reference and read its parameters and tempo at each
 * call, so the text follows changes elsewhere, but the processor must outlive them.
 */
#include "TextesBoutons.h"

#include "DelaiProcessor.h"
#include "Parametres.h"
#include "Reglages.h"
#include "TextesValeurs.h"

#include <algorithm>
#include <cmath>

namespace
{
float brut(const DelaiProcessor& p, int index) noexcept
{
    // Relaxed order is enough for a value read on its own for display; it orders no other data.
    return p.parametres[static_cast<std::size_t>(index)]->load(std::memory_order_relaxed);
}

int indexBorne(double valeur, int haut) noexcept
{
    // The upper bound is inclusive: 5 for notes, 2 for rhythms.
    return static_cast<int>(std::clamp<long long>(entierPair(valeur), 0, haut));
}

double echoMs(const DelaiProcessor& p) noexcept
{
    return tempsEchoMs(brut(p, idx::sync), brut(p, idx::note), brut(p, idx::rythme), brut(p, idx::temps),
                       p.tempoHote.load());
}

juce::String aTempo(double tempo)
{
    return juce::String::fromUTF8(" à ") + juce::String(entierPair(tempo)) + " BPM";
}
} // namespace

namespace textesBoutons
{
TexteValeur note(const DelaiProcessor& p)
{
    // The value is the note index; the rhythm is read live, so the same value can give another
    // name once the rhythm changes.
    return [&p](double v) { return nomNote(indexBorne(v, 5), indexBorne(brut(p, idx::rythme), 2)); };
}

TexteValeur millisecondes()
{
    return [](double v) { return enMs(v); };
}

TexteValeur pourcent()
{
    return [](double v) { return juce::String(entierPair(v)) + " %"; };
}

TexteValeur frequence()
{
    return [](double v) { return hertz(v); };
}

TexteValeur coupeHaut()
{
    // The top of the range switches the filter off (the engine bypasses it from 19999.5 Hz).
    return [](double v) { return v >= 19999.5 ? juce::String("OFF") : hertz(v); };
}

TexteValeur decibels()
{
    return [](double v) { return signe(v, 1) + " dB"; };
}

LigneDeux ligneNote(const DelaiProcessor& p)
{
    return [&p]
    {
        const double tempo = p.tempoHote.load();
        auto ligne = enMs(echoMs(p)) + aTempo(tempo);
        if (!p.tempoConnu.load()) ligne << juce::String::fromUTF8(" (par défaut)");
        return ligne;
    };
}

LigneDeux ligneTemps(const DelaiProcessor& p)
{
    return [&p]
    {
        const double tempo = p.tempoHote.load();
        // Index 3 is 1/4 and rhythm 0 is straight.
        int note = 3;
        int rythme = 0;
        delai::notePlusProche(echoMs(p), tempo, note, rythme);
        return juce::String::fromUTF8("≈ ") + nomNote(note, rythme) + aTempo(tempo);
    };
}

LigneDeux ligneFeedback(const DelaiProcessor& p)
{
    return [&p]
    {
        const double fb = std::round(static_cast<double>(brut(p, idx::feedback))); // halves away from zero
        if (fb >= 100.0) return juce::String::fromUTF8("au-delà de 100 % : les échos tiennent");
        // After rounding, this catches 0 before the logarithm below, which would be infinite
        // there. For comparison, 50 gives about −6 dB, and 99.5 has already rounded to 100 and
        // taken the line above.
        if (fb < 0.5) return juce::String::fromUTF8("un seul écho");
        return juce::String::fromUTF8("chaque écho ") + signe(20.0 * std::log10(fb / 100.0), 1) + " dB";
    };
}
} // namespace textesBoutons
