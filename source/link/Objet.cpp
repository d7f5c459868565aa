/*
 * Builds messages as JSON objects, writes them as text, and checks received bytes before parsing
 * them back into a value.
 */
#include "Objet.h"

#include "LecteurJson.h"

#include <cstring>
#include <limits>

namespace korvane::reseau
{

juce::var objet(std::initializer_list<std::pair<const char*, juce::var>> proprietes)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [cle, valeur] : proprietes)
        o->setProperty(cle, valeur);
    // The var takes a counted reference, so the object is freed with its last holder.
    return juce::var(o);
}

juce::String texteJson(const juce::var& valeur)
{
    return juce::JSON::toString(valeur, true);
}

juce::var lireMessage(const juce::MemoryBlock& charge)
{
    const auto* texte = static_cast<const char*>(charge.getData());
    size_t taille = charge.getSize();
    // One C terminator after the text is tolerated; any other NUL byte makes it binary data.
    if (taille > 0 && texte[taille - 1] == 0) --taille;
    // A lone NUL byte has shrunk to size 0 and stops here; the upper bound keeps the int cast
    // below exact.
    if (taille == 0 || taille > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
    if (std::memchr(texte, 0, taille) != nullptr) return {};
    if (!juce::CharPointer_UTF8::isValidString(texte, static_cast<int>(taille))) return {};

    juce::var resultat;
    if (!lireJson(texte, taille, PROFONDEUR_MAX, resultat)) return {};
    return resultat;
}
} // namespace korvane::reseau
