/*
 * Carries parameter values between the plug-in and its link member. Outward, the snapshot turns
 * the processor's ranged parameters into an array of objects. Inward, a setter finds the parameter
 * by ID, limits the value, brings it to 0..1 and hands it to one shared helper that notifies the
 * host. The binding function stores both directions in the member as callbacks.
 */
#include "Brancher.h"

#include <algorithm>
#include <cmath>

namespace korvane::reseau
{
namespace
{
void poser(juce::RangedAudioParameter& p, float normalise)
{
    // The host needs begin and end around the change to record it as one complete automation
    // gesture.
    p.beginChangeGesture();
    p.setValueNotifyingHost(normalise);
    p.endChangeGesture();
}
} // namespace

juce::var instantaneParametres(juce::AudioProcessor& processeur)
{
    juce::Array<juce::var> liste;
    for (auto* p : processeur.getParameters())
    {
        auto* r = dynamic_cast<juce::RangedAudioParameter*>(p);
        if (r == nullptr) continue;
        // Read once, so "valeur" and "brut" describe the same position.
        const float valeur = r->getValue();
        auto texte = r->getCurrentValueAsText();
        const auto etiquette = r->getLabel();
        // The unit follows numbers only: the high cut's top reads "Off", not "Off Hz".
        const bool nombre = texte.isNotEmpty() && juce::CharacterFunctions::isDigit(texte.getLastCharacter());
        // "440" with label "Hz" becomes "440 Hz"; a text already ending in "Hz" fails the digit
        // test.
        if (nombre && etiquette.isNotEmpty() && !texte.endsWith(etiquette)) texte << " " << etiquette;
        liste.add(objet({{"id", r->getParameterID()},
                         {"nom", r->getName(40)},
                         {"valeur", static_cast<double>(valeur)},
                         {"brut", static_cast<double>(r->convertFrom0to1(valeur))},
                         {"texte", texte},
                         {"pas", r->getNumSteps()}}));
    }
    return liste;
}

void reglerNormalise(juce::AudioProcessorValueTreeState& etat, const juce::String& id, float valeur)
{
    auto* p = etat.getParameter(id);
    // NaN must stop here: its comparisons are all false, so std::clamp would return it unchanged.
    if (p == nullptr || std::isnan(valeur)) return;
    poser(*p, std::clamp(valeur, 0.0f, 1.0f));
}

void reglerUnites(juce::AudioProcessorValueTreeState& etat, const juce::String& id, float valeur)
{
    auto* p = etat.getParameter(id);
    if (p == nullptr || std::isnan(valeur)) return;
    const auto& plage = p->getNormalisableRange();
    // Limited in own units before converting: with a range of 20..20000, 50000 becomes 20000, then
    // 1.0.
    poser(*p, p->convertTo0to1(std::clamp(valeur, plage.start, plage.end)));
}

void brancher(Membre& membre, juce::AudioProcessorValueTreeState& etat)
{
    membre.fournisseur = [&etat] { return instantaneParametres(etat.processor); };
    membre.reglerValeur = [&etat](const juce::String& id, float x) { reglerNormalise(etat, id, x); };
    membre.reglerBrut = [&etat](const juce::String& id, float x) { reglerUnites(etat, id, x); };
}
} // namespace korvane::reseau
