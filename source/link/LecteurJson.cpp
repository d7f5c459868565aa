#include "LecteurJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>
#if defined(__APPLE__)
#include <xlocale.h>
#endif
#endif

// Why a reader of our own: the framework's parser recurses once per level without a limit, gathers
// integer parts in an int64 and exponents in an int without overflow checks (undefined behaviour a
// fuzzer reaches in seconds), and reads single-quoted strings as well. nlohmann-json parses safely,
// without recursion, but refuses the whole text for a single number beyond the double range (1e400,
// or 400 digits) or a lone surrogate escape, which would void a valid message for a field the
// plug-in does not even read, takes a text cut at a NUL byte as whole, and reads the analyser's
// messages at half the speed (bench/lien compares the two).
namespace korvane::reseau
{
namespace
{
// The decimal number in [debut, fin) (JSON's syntax, checked by the caller) as the nearest double,
// whatever the process's locale. std::errc::result_out_of_range when it rounds to infinity or to 0
// (the caller then decides from its digits), as std::from_chars reports it.
std::errc enDouble(const char* debut, const char* fin, double& d)
{
#if defined(__cpp_lib_to_chars)
    const auto [ou, erreur] = std::from_chars(debut, fin, d);
    if (erreur == std::errc() && ou != fin) return std::errc::invalid_argument;
    return erreur;
#else
    // LLVM's libc++, Apple's included, has std::from_chars for integers only: there the C library's
    // conversion does it (correctly rounded in glibc and Apple's), under the "C" locale so that the
    // decimal point is always '.', on a NUL-terminated copy (the message's text is not).
#if defined(_WIN32)
    static const _locale_t c = _create_locale(LC_ALL, "C");
#else
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
#endif
    const std::string texte(debut, fin);
    char* ou = nullptr;
    errno = 0;
#if defined(_WIN32)
    const double v = _strtod_l(texte.c_str(), &ou, c);
#else
    const double v = strtod_l(texte.c_str(), &ou, c);
#endif
    if (ou != texte.c_str() + texte.size()) return std::errc::invalid_argument;
    // ERANGE also marks a subnormal result, which from_chars gives as a value.
    if (errno == ERANGE && (v == 0.0 || std::isinf(v))) return std::errc::result_out_of_range;
    d = v;
    return std::errc();
#endif
}

class Lecteur
{
  public:
    Lecteur(const char* t, std::size_t n, int limite) : p(t), fin(t + n), profondeurMax(limite) {}

    bool document(juce::var& v)
    {
        blancs();
        if (!valeur(v, 0)) return false;
        blancs();
        return p == fin;
    }

  private:
    void blancs() noexcept
    {
        while (p < fin && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    bool litteral(const char* m, std::size_t n) noexcept
    {
        if (static_cast<std::size_t>(fin - p) < n || std::memcmp(p, m, n) != 0) return false;
        p += n;
        return true;
    }

    bool valeur(juce::var& v, int profondeur)
    {
        if (p == fin) return false;
        switch (*p)
        {
        case '{':
            return objet(v, profondeur + 1);
        case '[':
            return tableau(v, profondeur + 1);
        case '"':
        {
            juce::String s;
            if (!chaine(s)) return false;
            v = s;
            return true;
        }
        case 't':
            v = true;
            return litteral("true", 4);
        case 'f':
            v = false;
            return litteral("false", 5);
        case 'n':
            v = juce::var();
            return litteral("null", 4);
        default:
            return nombre(v);
        }
    }

    bool objet(juce::var& v, int profondeur)
    {
        if (profondeur > profondeurMax) return false;
        ++p; // '{'
        juce::DynamicObject::Ptr o(new juce::DynamicObject());
        blancs();
        if (p < fin && *p == '}')
        {
            ++p;
            v = o.get();
            return true;
        }
        for (;;)
        {
            blancs();
            juce::String cle;
            if (p == fin || *p != '"' || !chaine(cle)) return false;
            blancs();
            if (p == fin || *p != ':') return false;
            ++p;
            blancs();
            juce::var element;
            if (!valeur(element, profondeur)) return false;
            if (cle.isNotEmpty()) o->setProperty(cle, element); // an empty name is no identifier
            blancs();
            if (p == fin) return false;
            if (*p == ',')
            {
                ++p;
                continue;
            }
            if (*p != '}') return false;
            ++p;
            v = o.get();
            return true;
        }
    }

    bool tableau(juce::var& v, int profondeur)
    {
        if (profondeur > profondeurMax) return false;
        ++p; // '['
        juce::Array<juce::var> elements;
        blancs();
        if (p < fin && *p == ']')
        {
            ++p;
            v = elements;
            return true;
        }
        for (;;)
        {
            blancs();
            juce::var element;
            if (!valeur(element, profondeur)) return false;
            elements.add(std::move(element));
            blancs();
            if (p == fin) return false;
            if (*p == ',')
            {
                ++p;
                continue;
            }
            if (*p != ']') return false;
            ++p;
            v = elements;
            return true;
        }
    }

    static int hexa(char c) noexcept
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hexadecimal digits after "\u"; -1 when malformed.
    int quatreHexa() noexcept
    {
        if (fin - p < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int h = hexa(p[i]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        p += 4;
        return v;
    }

    static void ajouterUtf8(std::string& s, std::uint32_t c)
    {
        if (c < 0x80)
            s += static_cast<char>(c);
        else if (c < 0x800)
        {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    bool chaine(juce::String& resultat)
    {
        ++p; // '"'
        std::string s;
        for (;;)
        {
            if (p == fin) return false;
            const char c = *p++;
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20) return false; // control characters must be escaped
            if (c != '\\')
            {
                s += c; // UTF-8 bytes, checked by the caller
                continue;
            }
            if (p == fin) return false;
            switch (*p++)
            {
            case '"':
                s += '"';
                break;
            case '\\':
                s += '\\';
                break;
            case '/':
                s += '/';
                break;
            case 'b':
                s += '\b';
                break;
            case 'f':
                s += '\f';
                break;
            case 'n':
                s += '\n';
                break;
            case 'r':
                s += '\r';
                break;
            case 't':
                s += '\t';
                break;
            case 'u':
            {
                int u = quatreHexa();
                if (u < 0) return false;
                std::uint32_t point = static_cast<std::uint32_t>(u);
                if (point >= 0xD800 && point <= 0xDBFF && fin - p >= 6 && p[0] == '\\' && p[1] == 'u')
                {
                    const char* avant = p;
                    p += 2;
                    const int bas = quatreHexa();
                    if (bas >= 0xDC00 && bas <= 0xDFFF)
                        point =
                            0x10000 + ((point - 0xD800) << 10) + (static_cast<std::uint32_t>(bas) - 0xDC00);
                    else
                        p = avant; // not a pair: the second escape is read on its own
                }
                if (point >= 0xD800 && point <= 0xDFFF) point = 0xFFFD; // a lone surrogate
                if (point == 0) point = 0xFFFD; // no NUL inside the framework's strings
                ajouterUtf8(s, point);
                break;
            }
            default:
                return false;
            }
        }
        resultat = juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool nombre(juce::var& v)
    {
        const char* debut = p;
        const bool negatif = p < fin && *p == '-';
        if (negatif) ++p;
        if (p == fin || !chiffre(*p)) return false;
        const char* entier = p;
        if (*p == '0')
            ++p;
        else
            while (p < fin && chiffre(*p))
                ++p;
        const char* finEntier = p;
        bool decimal = false;
        if (p < fin && *p == '.')
        {
            ++p;
            if (p == fin || !chiffre(*p)) return false;
            while (p < fin && chiffre(*p))
                ++p;
            decimal = true;
        }
        const char* fraction = finEntier + (decimal ? 1 : 0);
        const char* finFraction = p;
        long long exposant = 0; // saturated: only its sign and size matter beyond the double range
        bool avecExposant = false;
        if (p < fin && (*p == 'e' || *p == 'E'))
        {
            ++p;
            bool exposantNegatif = false;
            if (p < fin && (*p == '+' || *p == '-')) exposantNegatif = *p++ == '-';
            if (p == fin || !chiffre(*p)) return false;
            while (p < fin && chiffre(*p))
            {
                if (exposant < 1000000000LL) exposant = exposant * 10 + (*p - '0');
                ++p;
            }
            if (exposantNegatif) exposant = -exposant;
            avecExposant = true;
        }

        if (!decimal && !avecExposant)
        {
            std::int64_t n = 0;
            const auto [ou, erreur] = std::from_chars(debut, p, n);
            if (erreur == std::errc() && ou == p)
            {
                if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                    v = static_cast<int>(n);
                else
                    v = static_cast<juce::int64>(n);
                return true;
            }
        }

        double d = 0.0;
        const auto erreur = enDouble(debut, p, d);
        if (erreur == std::errc())
        {
            v = d;
            return true;
        }
        if (erreur != std::errc::result_out_of_range) return false;

        // Beyond the double range: overflow or underflow, from the decimal magnitude of the first
        // significant digit (whole digits count up, leading zeros of the fraction count down).
        long long magnitude = -1;
        const char* q = entier;
        while (q < finEntier && *q == '0')
            ++q;
        if (q < finEntier)
            magnitude = finEntier - q - 1;
        else
        {
            const char* r = fraction;
            while (r < finFraction && *r == '0')
                ++r;
            magnitude = -(r - fraction) - 1;
        }
        const bool deborde = magnitude + exposant > 0;
        const double grand = deborde ? std::numeric_limits<double>::infinity() : 0.0;
        v = negatif ? -grand : grand;
        return true;
    }

    static bool chiffre(char c) noexcept { return c >= '0' && c <= '9'; }

    const char* p;
    const char* const fin;
    const int profondeurMax;
};
} // namespace

bool lireJson(const char* texte, std::size_t taille, int profondeurMax, juce::var& resultat)
{
    Lecteur lecteur(texte, taille, profondeurMax);
    juce::var v;
    if (!lecteur.document(v)) return false;
    resultat = std::move(v);
    return true;
}
} // namespace korvane::reseau
