#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class DelaiProcessor;

// The knobs' value texts and second lines, in the editor's words. The functions read the processor's
// raw parameter values and host tempo when they are called (each paint), never a cached copy.
namespace textesBoutons
{
using TexteValeur = std::function<juce::String(double)>;
using LigneDeux = std::function<juce::String()>;

TexteValeur note(const DelaiProcessor& p); // "1/8 pointé": the knob's value and the current rhythm
TexteValeur millisecondes();               // "300 ms", "1,50 s"
TexteValeur pourcent();                    // "35 %"
TexteValeur frequence();                   // "150 Hz", "8,00 kHz"
TexteValeur coupeHaut();                   // as frequence, "OFF" at the top
TexteValeur decibels();                    // "+3,5 dB", "0,0 dB", "−6,0 dB"

LigneDeux ligneNote(const DelaiProcessor& p);     // "500 ms à 120 BPM (par défaut)"
LigneDeux ligneTemps(const DelaiProcessor& p);    // "≈ 1/8 pointé à 120 BPM"
LigneDeux ligneFeedback(const DelaiProcessor& p); // "chaque écho −9,1 dB"
} // namespace textesBoutons
