#include "Saisie.h"

#include <cmath>

namespace
{
using saisie::Genre;
using saisie::Lecture;

bool estChiffre(juce::juce_wchar c) noexcept
{
    // ASCII only: the C library's wide-character classes also count full-width and other scripts'
    // digits, which the number conversion would then read as nothing (a silent 0).
    return c >= '0' && c <= '9';
}

// Lower case, one kind of minus, a decimal point, no thin or non-breaking spaces, trimmed.
juce::String normaliser(const juce::String& texte)
{
    juce::String s;
    for (auto c : texte)
    {
        // The minus sign, the hyphen, the non-breaking hyphen, the en dash and the full-width
        // hyphen-minus all read as a minus: keyboards and copied texts give any of them.
        if (c == 0x2212 || c == 0x2010 || c == 0x2011 || c == 0x2013 || c == 0xff0d) c = '-';
        if (c == ',') c = '.';                   // decimal comma
        if (c == 0x00a0 || c == 0x202f) c = ' '; // spaces the editor's own texts may carry
        if (c == 0x00c9) c = 0x00e9;             // "POINTÉ": É lowered whatever the C library's locale
        s += juce::String::charToString(c);
    }
    return s.toLowerCase().trim();
}

// A plain decimal number at the start of `s` ("-6", "+3.5", ".5", "1500"); no exponent, so that a
// typo never becomes a huge value. `reste` gets what follows, trimmed.
std::optional<double> nombre(const juce::String& s, juce::String& reste)
{
    int i = 0;
    const int n = s.length();
    bool negatif = false;
    if (i < n && (s[i] == '-' || s[i] == '+'))
    {
        negatif = s[i] == '-';
        ++i;
        while (i < n && s[i] == ' ') // "− 6" as well as "−6"
            ++i;
    }
    const int debut = i;
    int chiffres = 0;
    while (i < n && estChiffre(s[i]))
        ++i, ++chiffres;
    if (i < n && s[i] == '.')
    {
        ++i;
        while (i < n && estChiffre(s[i]))
            ++i, ++chiffres;
    }
    if (chiffres == 0) return std::nullopt;
    const double v = s.substring(debut, i).getDoubleValue();
    if (!std::isfinite(v)) return std::nullopt;
    reste = s.substring(i).trim();
    return negatif ? -v : v;
}

// A number followed by nothing (then in `echelle` × the parameter's unit) or by one of the units,
// each with its factor.
std::optional<double> avecUnite(const juce::String& s, double echelle,
                                std::initializer_list<std::pair<const char*, double>> unites)
{
    juce::String reste;
    const auto v = nombre(s, reste);
    if (!v) return std::nullopt;
    if (reste.isEmpty()) return *v * echelle;
    for (const auto& [unite, facteur] : unites)
        if (reste == unite) return *v * facteur;
    return std::nullopt;
}

std::optional<Lecture> note(const juce::String& s)
{
    // "1/8 pointé", "1/4", "8": the denominator names the note.
    juce::String t = s;
    if (t.startsWith("1/")) t = t.substring(2);
    int i = 0;
    while (i < t.length() && estChiffre(t[i]))
        ++i;
    if (i == 0 || i > 2) return std::nullopt;
    const int denominateur = t.substring(0, i).getIntValue();
    const juce::String suite = t.substring(i).trim();

    static constexpr int DENOMINATEURS[] = {32, 16, 8, 4, 2, 1}; // index order of the note parameter
    int index = -1;
    for (int k = 0; k < 6; ++k)
        if (DENOMINATEURS[k] == denominateur) index = k;
    if (index < 0) return std::nullopt;

    int rythme = 0;
    if (suite.isEmpty())
        rythme = 0;
    else if (suite == juce::String::fromUTF8("pointé") || suite == juce::String::fromUTF8("pointée") ||
             suite == "pointe" || suite == "dotted")
        rythme = 1;
    else if (suite == "triolet" || suite == "triplet")
        rythme = 2;
    else
        return std::nullopt;
    return Lecture{static_cast<double>(index), rythme};
}
} // namespace

namespace saisie
{
std::optional<Lecture> lire(Genre genre, const juce::String& texte, double echelle)
{
    const auto s = normaliser(texte);
    if (s.isEmpty()) return std::nullopt;

    std::optional<double> v;
    switch (genre)
    {
    case Genre::note:
        return note(s);
    case Genre::millisecondes:
        v = avecUnite(s, echelle, {{"ms", 1.0}, {"s", 1000.0}});
        break;
    case Genre::pourcent:
        v = avecUnite(s, echelle, {{"%", 1.0}});
        break;
    case Genre::coupeHaut:
        if (s == "off") return Lecture{COUPE_HAUT_OFF, -1};
        [[fallthrough]];
    case Genre::frequence:
        v = avecUnite(s, echelle, {{"hz", 1.0}, {"khz", 1000.0}, {"k", 1000.0}});
        break;
    case Genre::decibels:
        v = avecUnite(s, echelle, {{"db", 1.0}});
        break;
    }
    if (!v) return std::nullopt;
    return Lecture{*v, -1};
}
} // namespace saisie
