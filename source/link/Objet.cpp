#include "Objet.h"

namespace korvane::reseau
{
namespace
{
// Whether the framework's JSON parser can be trusted with this text. It recurses once per level of
// nesting, so the nesting of arrays and objects outside strings is limited to `limite`; and it
// gathers a number's integer part in a 64-bit int without an overflow check, so an integer part
// of more than 18 digits is refused (link values have at most five), and so is an exponent of more
// than 9 digits, which its number reader gathers in an int. Strings count with either quote, as the
// parser accepts both.
bool analysable(const char* texte, size_t taille, int limite) noexcept
{
    constexpr int CHIFFRES_MAX = 18;
    constexpr int CHIFFRES_EXPOSANT_MAX = 9;
    int niveau = 0;
    char guillemet = 0; // the quote that opened the current string, 0 outside strings
    bool echappe = false;
    int chiffres = 0;             // length of the current run of digits
    bool partieEntiere = false;   // that run is the integer part of a number
    bool exposantEnCours = false; // that run is an exponent
    for (size_t i = 0; i < taille; ++i)
    {
        const char c = texte[i];
        if (guillemet != 0)
        {
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == guillemet)
                guillemet = 0;
            continue;
        }

        if (c >= '0' && c <= '9')
        {
            if (chiffres++ == 0)
            {
                // A run after an exponent mark (and its sign) is an exponent; a run after a '.' that
                // follows a digit is a fraction. Any other run is read as an integer part: the
                // parser also takes "-.123" or "- 123" digit by digit into its int64.
                const char avant = i > 0 ? texte[i - 1] : ' ';
                const char avantSigne = i > 1 ? texte[i - 2] : ' ';
                const bool exposant =
                    avant == 'e' || avant == 'E' ||
                    ((avant == '+' || avant == '-') && (avantSigne == 'e' || avantSigne == 'E'));
                const bool fraction = avant == '.' && avantSigne >= '0' && avantSigne <= '9';
                partieEntiere = !fraction && !exposant;
                exposantEnCours = exposant;
            }
            if (partieEntiere && chiffres > CHIFFRES_MAX) return false;
            if (exposantEnCours && chiffres > CHIFFRES_EXPOSANT_MAX) return false;
            continue;
        }
        chiffres = 0;

        if (c == '"' || c == '\'')
            guillemet = c;
        else if (c == '[' || c == '{')
        {
            if (++niveau > limite) return false;
        }
        else if ((c == ']' || c == '}') && niveau > 0)
            --niveau;
    }
    return true;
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
    if (!analysable(texte, taille, PROFONDEUR_MAX)) return {};

    juce::var resultat;
    if (juce::JSON::parse(juce::String::fromUTF8(texte, static_cast<int>(taille)), resultat).failed())
        return {};
    return resultat;
}
} // namespace korvane::reseau
