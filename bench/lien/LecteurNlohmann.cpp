/*
 * Parses a JSON text in one pass through nlohmann's SAX interface, so no intermediate document is
 * built. Each scalar goes straight to `poser`, which attaches it to the innermost open container;
 * a container is attached the same way once its end is reported. A callback that returns false
 * stops the parse, which is how the depth limit takes effect.
 */
#include "LecteurNlohmann.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace comparaison
{
namespace
{
// Builds the juce::var as the parser reports values: a stack of open containers, no recursion.
class Constructeur
{
  public:
    using json = nlohmann::json;

    explicit Constructeur(int limite) : profondeurMax(limite) {}

    bool null() { return poser(juce::var()); }
    bool boolean(bool b) { return poser(b); }
    bool number_integer(json::number_integer_t n)
    {
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return poser(static_cast<int>(n));
        return poser(static_cast<juce::int64>(n));
    }
    bool number_unsigned(json::number_unsigned_t n)
    {
        // Non-negative integers arrive here: 80 becomes an int, 1734355200123 an int64, and
        // anything above the int64 maximum a double, with rounding.
        if (n <= static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max()))
            return poser(static_cast<int>(n));
        if (n <= static_cast<json::number_unsigned_t>(std::numeric_limits<juce::int64>::max()))
            return poser(static_cast<juce::int64>(n));
        return poser(static_cast<double>(n));
    }
    bool number_float(json::number_float_t d, const json::string_t&) { return poser(d); }
    bool string(json::string_t& s) { return poser(texte(s)); }
    bool binary(json::binary_t&) { return false; }

    bool start_object(std::size_t)
    {
        // Checked before the push, so with a limit of 2 `[[1]]` passes and `[[[1]]]` is refused.
        if (static_cast<int>(pile.size()) >= profondeurMax) return false;
        pile.push_back({juce::var(new juce::DynamicObject()), {}});
        return true;
    }
    bool key(json::string_t& k)
    {
        pile.back().cle = texte(k);
        return true;
    }
    bool end_object() { return fermer(); }
    bool start_array(std::size_t)
    {
        if (static_cast<int>(pile.size()) >= profondeurMax) return false;
        pile.push_back({juce::var(juce::Array<juce::var>()), {}});
        return true;
    }
    bool end_array() { return fermer(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    juce::var resultat;

  private:
    struct Ouvert
    {
        juce::var conteneur;
        juce::String cle;
    };

    // An escaped NUL reads as U+FFFD, as in the link's own reader (no NUL inside the framework's strings).
    static juce::String texte(const std::string& s)
    {
        if (s.find('\0') == std::string::npos)
            return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
        std::string t;
        for (const char c : s)
            t += c == '\0' ? std::string("\xef\xbf\xbd") : std::string(1, c);
        return juce::String::fromUTF8(t.data(), static_cast<int>(t.size()));
    }

    bool poser(juce::var v)
    {
        // With nothing open, the value is the whole document.
        if (pile.empty())
            resultat = std::move(v);
        else if (auto* o = pile.back().conteneur.getDynamicObject())
        {
            // A member with an empty key is dropped without failing the parse; a repeated key
            // keeps its last value.
            if (pile.back().cle.isNotEmpty()) o->setProperty(pile.back().cle, std::move(v));
        }
        else
            pile.back().conteneur.append(std::move(v));
        return true;
    }

    bool fermer()
    {
        // Taken out before the pop destroys the entry, and popped before `poser` so that the value
        // lands in the parent, whose `cle` still holds the key read before this container opened.
        auto v = std::move(pile.back().conteneur);
        pile.pop_back();
        return poser(std::move(v));
    }

    const int profondeurMax;
    std::vector<Ouvert> pile;
};
} // namespace

bool lireJsonNlohmann(const char* texte, std::size_t taille, int profondeurMax, juce::var& resultat)
{
    Constructeur c(profondeurMax);
    // On failure the caller's `resultat` is left as it was; a partial tree goes away with `c`.
    if (!nlohmann::json::sax_parse(texte, texte + taille, &c)) return false;
    resultat = std::move(c.resultat);
    return true;
}
} // namespace comparaison
