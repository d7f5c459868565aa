#include "Parametres.h"

#include <cmath>

namespace
{
using Attributs = juce::AudioParameterFloatAttributes;

// A whole-number text with the given label: shared by the percent and hertz parameters.
Attributs entiers(const char* etiquette)
{
    return Attributs().withLabel(etiquette).withStringFromValueFunction(
        [](float v, int) { return textesHote::nombreEntier(v); });
}

std::unique_ptr<juce::AudioParameterFloat> flottant(const char* id, const char* nom,
                                                    juce::NormalisableRange<float> plage, float defaut,
                                                    const Attributs& attributs)
{
    return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, nom, plage, defaut,
                                                       attributs);
}

std::unique_ptr<juce::AudioParameterChoice> choix(const char* id, const char* nom, juce::StringArray items,
                                                  int defaut)
{
    return std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{id, 1}, nom, items, defaut);
}
} // namespace

namespace textesHote
{
juce::String nombreEntier(float valeur)
{
    return juce::String(std::lround(valeur));
}

juce::String millisecondes(float valeur)
{
    if (valeur < 100.0f) return juce::String(valeur, 1);
    return juce::String(std::lround(valeur));
}

juce::String coupeHaut(float valeur)
{
    if (valeur >= 19999.5f) return "Off";
    return juce::String(std::lround(valeur));
}

juce::String decibels(float valeur)
{
    // Rounded to the shown decimal first, so that a value a hair below zero never reads "-0.0".
    const double arrondi = std::round(static_cast<double>(valeur) * 10.0) / 10.0;
    if (arrondi == 0.0) return "0.0";
    return (valeur > 0.04f ? "+" : "") + juce::String(arrondi, 1);
}
} // namespace textesHote

float inclinaison(float debut, float fin, float centre) noexcept
{
    return std::log(0.5f) / std::log((centre - debut) / (fin - debut));
}

juce::AudioProcessorValueTreeState::ParameterLayout reglages()
{
    // The four shared attribute sets: decibels, hertz, percent, milliseconds.
    const auto decibels = Attributs().withLabel("dB").withStringFromValueFunction(
        [](float v, int) { return textesHote::decibels(v); });
    const auto hertz = entiers("Hz");
    const auto pourcent = entiers("%");
    const auto millisecondes = Attributs().withLabel("ms").withStringFromValueFunction(
        [](float v, int) { return textesHote::millisecondes(v); });
    // High cut: its own set, "Off" at the top of the range (and read back from "Off").
    const auto coupeHaut =
        Attributs()
            .withLabel("Hz")
            .withStringFromValueFunction([](float v, int) { return textesHote::coupeHaut(v); })
            .withValueFromStringFunction(
                [](const juce::String& texte)
                { return texte.trim().equalsIgnoreCase("off") ? 20000.0f : texte.getFloatValue(); });

    // Skews: the named value sits at the middle of the control. The high cut's centre is the
    // geometric mean of its ends (about 4472 Hz); the low cut's (200 Hz) is the mean of its own.
    const float centreCoupeHaut = std::sqrt(1000.0f * 20000.0f);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"sync", 1}, "Sync", true));
    layout.add(choix("note", "Note", {"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"}, 3));
    layout.add(choix("rythme", "Rhythm", {"Straight", "Dotted", "Triplet"}, 0));
    layout.add(flottant("temps", "Time", {3.0f, 2000.0f, 0.1f, inclinaison(3.0f, 2000.0f, 150.0f)}, 300.0f,
                        millisecondes));
    layout.add(flottant("feedback", "Feedback", {0.0f, 110.0f, 1.0f}, 35.0f, pourcent));
    layout.add(choix("mode", "Mode", {"Mono", "Stereo", "Ping-Pong"}, 2));
    layout.add(flottant("coupeHaut", "High Cut",
                        {1000.0f, 20000.0f, 1.0f, inclinaison(1000.0f, 20000.0f, centreCoupeHaut)}, 8000.0f,
                        coupeHaut));
    layout.add(flottant("coupeBas", "Low Cut", {20.0f, 2000.0f, 1.0f, inclinaison(20.0f, 2000.0f, 200.0f)},
                        150.0f, hertz));
    layout.add(flottant("modulation", "Modulation", {0.0f, 100.0f, 1.0f}, 10.0f, pourcent));
    layout.add(flottant("drive", "Drive", {0.0f, 100.0f, 1.0f}, 0.0f, pourcent));
    layout.add(flottant("ducking", "Ducking", {0.0f, 100.0f, 1.0f}, 0.0f, pourcent));
    layout.add(flottant("largeur", "Width", {0.0f, 100.0f, 1.0f}, 100.0f, pourcent));
    layout.add(flottant("mix", "Mix", {0.0f, 100.0f, 1.0f}, 25.0f, pourcent));
    layout.add(flottant("sortie", "Output", {-12.0f, 12.0f, 0.1f}, 0.0f, decibels));
    return layout;
}
