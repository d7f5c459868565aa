#include "Parametres.h"

#include "Saisie.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
using Attributs = juce::AudioParameterFloatAttributes;

// A whole-number text with the given label: shared by the percent and hertz parameters.
Attributs entiers(const char* etiquette)
{
    return Attributs().withLabel(etiquette).withStringFromValueFunction(
        [](float v, int) { return textesHote::nombreEntier(v); });
}

// A float parameter that reads a typed text (a host's generic editor, its automation lane) as the
// editor's knob field does, with a bare number in the unit of the parameter's own host text ("8000"
// on the high cut is in Hz). Beyond the range the value is limited to it; a text that cannot be read
// leaves the value as it is (the framework's default reads it as 0, limited to the range: 1 kHz on
// the high cut, 3 ms on the time).
class Flottant final : public juce::AudioParameterFloat
{
  public:
    Flottant(const char* id, const char* nom, juce::NormalisableRange<float> plage, float defaut,
             const Attributs& attributs, saisie::Genre genre_)
        : juce::AudioParameterFloat(juce::ParameterID{id, 1}, nom, plage, defaut, attributs), genre(genre_)
    {
    }

  private:
    float getValueForText(const juce::String& texte) const override
    {
        const auto lu = saisie::lire(genre, texte);
        if (!lu) return convertTo0to1(get());
        const auto& plage = getNormalisableRange();
        return convertTo0to1(static_cast<float>(
            std::clamp(lu->valeur, static_cast<double>(plage.start), static_cast<double>(plage.end))));
    }

    const saisie::Genre genre;
};

// A choice that reads its items in any case and, for the note, what the editor's field reads ("8",
// "1/8 pointé": the note; the rhythm is its own parameter). Anything else leaves the value as it is
// (the framework's default picks the first item).
class Choix final : public juce::AudioParameterChoice
{
  public:
    Choix(const char* id, const char* nom, const juce::StringArray& items, int defaut,
          std::optional<saisie::Genre> genre_)
        : juce::AudioParameterChoice(juce::ParameterID{id, 1}, nom, items, defaut), genre(genre_)
    {
    }

  private:
    float getValueForText(const juce::String& texte) const override
    {
        int index = choices.indexOf(texte.trim(), true);
        if (index < 0 && genre)
            if (const auto lu = saisie::lire(*genre, texte)) index = static_cast<int>(lu->valeur);
        return convertTo0to1(static_cast<float>(index >= 0 ? index : getIndex()));
    }

    const std::optional<saisie::Genre> genre;
};

std::unique_ptr<juce::AudioParameterFloat> flottant(const char* id, const char* nom,
                                                    juce::NormalisableRange<float> plage, float defaut,
                                                    const Attributs& attributs, saisie::Genre genre)
{
    return std::make_unique<Flottant>(id, nom, plage, defaut, attributs, genre);
}

std::unique_ptr<juce::AudioParameterChoice> choix(const char* id, const char* nom, juce::StringArray items,
                                                  int defaut, std::optional<saisie::Genre> genre = {})
{
    return std::make_unique<Choix>(id, nom, items, defaut, genre);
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
    // High cut: its own set, "Off" at the top of the range (read back from "Off" by its reader).
    const auto coupeHaut = Attributs().withLabel("Hz").withStringFromValueFunction(
        [](float v, int) { return textesHote::coupeHaut(v); });

    // Skews: the named value sits at the middle of the control. The high cut's centre is the
    // geometric mean of its ends (about 4472 Hz); the low cut's (200 Hz) is the mean of its own.
    const float centreCoupeHaut = std::sqrt(1000.0f * 20000.0f);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"sync", 1}, "Sync", true));
    using saisie::Genre;
    layout.add(choix("note", "Note", {"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"}, 3, Genre::note));
    layout.add(choix("rythme", "Rhythm", {"Straight", "Dotted", "Triplet"}, 0));
    layout.add(flottant("temps", "Time", {3.0f, 2000.0f, 0.1f, inclinaison(3.0f, 2000.0f, 150.0f)}, 300.0f,
                        millisecondes, Genre::millisecondes));
    layout.add(flottant("feedback", "Feedback", {0.0f, 110.0f, 1.0f}, 35.0f, pourcent, Genre::pourcent));
    layout.add(choix("mode", "Mode", {"Mono", "Stereo", "Ping-Pong"}, 2));
    layout.add(flottant("coupeHaut", "High Cut",
                        {1000.0f, 20000.0f, 1.0f, inclinaison(1000.0f, 20000.0f, centreCoupeHaut)}, 8000.0f,
                        coupeHaut, Genre::coupeHaut));
    layout.add(flottant("coupeBas", "Low Cut", {20.0f, 2000.0f, 1.0f, inclinaison(20.0f, 2000.0f, 200.0f)},
                        150.0f, hertz, Genre::frequence));
    layout.add(flottant("modulation", "Modulation", {0.0f, 100.0f, 1.0f}, 10.0f, pourcent, Genre::pourcent));
    layout.add(flottant("drive", "Drive", {0.0f, 100.0f, 1.0f}, 0.0f, pourcent, Genre::pourcent));
    layout.add(flottant("ducking", "Ducking", {0.0f, 100.0f, 1.0f}, 0.0f, pourcent, Genre::pourcent));
    layout.add(flottant("largeur", "Width", {0.0f, 100.0f, 1.0f}, 100.0f, pourcent, Genre::pourcent));
    layout.add(flottant("mix", "Mix", {0.0f, 100.0f, 1.0f}, 25.0f, pourcent, Genre::pourcent));
    layout.add(flottant("sortie", "Output", {-12.0f, 12.0f, 0.1f}, 0.0f, decibels, Genre::decibels));
    return layout;
}
