#include "Objet.h"

namespace korvane::reseau
{
namespace
{
// Deepest nesting of arrays and objects outside string literals; stops counting past `limite`.
int profondeur(const char* texte, size_t taille, int limite) noexcept
{
    int niveau = 0;
    int plusProfond = 0;
    bool dansChaine = false;
    bool echappe = false;
    for (size_t i = 0; i < taille; ++i)
    {
        const char c = texte[i];
        if (dansChaine)
        {
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == '"')
                dansChaine = false;
        }
        else if (c == '"')
            dansChaine = true;
        else if (c == '[' || c == '{')
        {
            plusProfond = std::max(plusProfond, ++niveau);
            if (plusProfond > limite) return plusProfond;
        }
        else if ((c == ']' || c == '}') && niveau > 0)
            --niveau;
    }
    return plusProfond;
}
} // namespace

juce::var objet(std::initializer_list<std::pair<const char*, juce::var>> proprietes)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [cle, valeur] : proprietes)
        o->setProperty(cle, valeur);
    return juce::var(o);
}

juce::String texteJson(const juce::var& valeur)
{
    return juce::JSON::toString(valeur, true);
}

juce::var lireMessage(const juce::MemoryBlock& charge)
{
    const auto* texte = static_cast<const char*>(charge.getData());
    const size_t taille = charge.getSize();
    if (taille == 0 || taille > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
    if (std::memchr(texte, 0, taille) != nullptr) return {};
    if (!juce::CharPointer_UTF8::isValidString(texte, static_cast<int>(taille))) return {};
    if (profondeur(texte, taille, PROFONDEUR_MAX) > PROFONDEUR_MAX) return {};

    juce::var resultat;
    if (juce::JSON::parse(juce::String::fromUTF8(texte, static_cast<int>(taille)), resultat).failed())
        return {};
    return resultat;
}
} // namespace korvane::reseau
