// Typed values: the reader shared by the knobs' field and the parameters' host texts, then what a
// host's generic editor gets when it hands a typed text to a parameter.

#include "DelaiProcessor.h"
#include "Saisie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using saisie::Genre;

juce::String u(const char* t)
{
    return juce::String::fromUTF8(t);
}
} // namespace

TEST(LectureSaisie, TextesDeLEditeurEtNombresSimples)
{
    struct Cas
    {
        Genre genre;
        const char* texte;
        std::optional<double> valeur; // none: refused
        int rythme = -1;
        double echelle = 1.0; // what a bare number is in: 1000 where the knob shows kHz or s
    };
    const Cas cas[] = {
        // A bare number is in the unit the knob shows; a unit written is read as written.
        {Genre::coupeHaut, "12", 12000.0, -1, 1000.0},
        {Genre::coupeHaut, "12,5", 12500.0, -1, 1000.0},
        {Genre::coupeHaut, "12000 Hz", 12000.0, -1, 1000.0},
        {Genre::coupeHaut, "12k", 12000.0, -1, 1000.0},
        {Genre::coupeHaut, "off", 20000.0, -1, 1000.0},
        {Genre::frequence, "450", 450.0, -1, 1.0},
        {Genre::millisecondes, "2", 2000.0, -1, 1000.0},
        {Genre::millisecondes, "450ms", 450.0, -1, 1000.0},
        {Genre::millisecondes, "1,2 s", 1200.0, -1, 1.0},
        {Genre::millisecondes, "abc", std::nullopt, -1, 1000.0},
        // Frequencies: the editor's texts, plain numbers, kHz shorthand.
        {Genre::frequence, "1,5 kHz", 1500.0},
        {Genre::frequence, "1500", 1500.0},
        {Genre::frequence, "150 Hz", 150.0},
        {Genre::frequence, "8,00 kHz", 8000.0},
        {Genre::frequence, "1.5k", 1500.0},
        {Genre::frequence, "  250hz ", 250.0},
        {Genre::frequence, "12k", 12000.0},
        {Genre::frequence, "12 kHz", 12000.0},
        {Genre::frequence, "12000 Hz", 12000.0},
        {Genre::frequence, "OFF", std::nullopt},
        {Genre::frequence, "35 %", std::nullopt},
        {Genre::coupeHaut, "OFF", 20000.0},
        {Genre::coupeHaut, "off", 20000.0},
        {Genre::coupeHaut, "12,5 kHz", 12500.0},
        // Decibels: every minus a keyboard or a copied text may give, an explicit plus, with or
        // without the unit.
        {Genre::decibels, "−6 dB", -6.0}, // U+2212 minus sign
        {Genre::decibels, "‐6", -6.0},    // U+2010 hyphen
        {Genre::decibels, "‑6", -6.0},    // U+2011 non-breaking hyphen
        {Genre::decibels, "－6", -6.0},   // U+FF0D full-width hyphen-minus
        {Genre::decibels, "–6", -6.0},    // U+2013 en dash
        {Genre::decibels, "-6", -6.0},
        {Genre::decibels, "+3,5 dB", 3.5},
        {Genre::decibels, "0,0 dB", 0.0},
        {Genre::decibels, "− 2.5", -2.5},
        {Genre::decibels, "6 %", std::nullopt},
        {Genre::decibels, "--6", std::nullopt},
        // Percent.
        {Genre::pourcent, "35 %", 35.0},
        {Genre::pourcent, "35%", 35.0},
        {Genre::pourcent, "35", 35.0},
        {Genre::pourcent, "12,5", 12.5},
        {Genre::pourcent, "35 dB", std::nullopt},
        // Times: ms and seconds.
        {Genre::millisecondes, "300 ms", 300.0},
        {Genre::millisecondes, "300", 300.0},
        {Genre::millisecondes, "450ms", 450.0},
        {Genre::millisecondes, "1,50 s", 1500.0},
        {Genre::millisecondes, "1,2 s", 1200.0},
        {Genre::millisecondes, "2 s", 2000.0},
        {Genre::millisecondes, "2 min", std::nullopt},
        // Notes: the index 0 (1/32) … 5 (1/1) and the rhythm written with it.
        {Genre::note, "1/8 pointé", 2.0, 1},
        {Genre::note, "1/8 POINTÉ", 2.0, 1},
        {Genre::note, "1/4", 3.0, 0},
        {Genre::note, "1/1 triolet", 5.0, 2},
        {Genre::note, "1/16 dotted", 1.0, 1},
        {Genre::note, "1/32", 0.0, 0},
        {Genre::note, "8", 2.0, 0},
        {Genre::note, "1/3", std::nullopt},
        {Genre::note, "1/8 swing", std::nullopt},
        {Genre::note, "1/64", std::nullopt},
        // Digits are ASCII 0–9 only: full-width, Arabic-Indic or superscript digits are refused,
        // never read as 0 or as part of a number.
        {Genre::pourcent, "１２", std::nullopt},
        {Genre::frequence, "１２ kHz", std::nullopt},
        {Genre::pourcent, "1２", std::nullopt},
        {Genre::decibels, "−６", std::nullopt},
        {Genre::pourcent, "٣٥", std::nullopt},
        {Genre::pourcent, "3²", std::nullopt},
        {Genre::note, "1/８", std::nullopt},
        // Nothing that could become a number by accident.
        {Genre::pourcent, "", std::nullopt},
        {Genre::pourcent, "   ", std::nullopt},
        {Genre::pourcent, "abc", std::nullopt},
        {Genre::pourcent, "nan", std::nullopt},
        {Genre::pourcent, "inf", std::nullopt},
        {Genre::pourcent, "1e3", std::nullopt},
        {Genre::pourcent, ",", std::nullopt},
        {Genre::pourcent, "3,5,2", std::nullopt},
        {Genre::frequence, "1 2", std::nullopt},
    };
    for (const auto& c : cas)
    {
        const auto lu = saisie::lire(c.genre, u(c.texte), c.echelle);
        EXPECT_EQ(lu.has_value(), c.valeur.has_value())
            << "\"" << c.texte << "\"" << (lu ? " read as " + std::to_string(lu->valeur) : std::string());
        if (!lu || !c.valeur) continue;
        EXPECT_DOUBLE_EQ(lu->valeur, *c.valeur) << c.texte;
        EXPECT_EQ(lu->rythme, c.rythme) << c.texte;
    }
}

// A host's generic editor hands the typed text to the parameter (getValueForText) and sets the
// normalised value it gets back. A bare number is in the unit of the parameter's own host text
// (Hz for the high cut, whose host text is "8000"); a text that cannot be read leaves the parameter
// where it is.
TEST(SaisieHote, LesParametresLisentLesTextesCommeLeChampDeLEditeur)
{
    struct Cas
    {
        const char* id;
        const char* texte;
        std::optional<float> valeur; // none: the value before
    };
    const Cas cas[] = {
        {"coupeHaut", "8000", 8000.0f},
        {"coupeHaut", "12000 Hz", 12000.0f},
        {"coupeHaut", "12,5 kHz", 12500.0f},
        {"coupeHaut", "12k", 12000.0f},
        {"coupeHaut", "Off", 20000.0f},
        {"coupeHaut", "OFF", 20000.0f},
        {"coupeHaut", "25 kHz", 20000.0f}, // limited to the range
        {"coupeHaut", "abc", std::nullopt},
        {"coupeHaut", "１２０００", std::nullopt},
        {"coupeBas", "300", 300.0f},
        {"coupeBas", "1,5 kHz", 1500.0f},
        {"temps", "12,5", 12.5f},
        {"temps", "450ms", 450.0f},
        {"temps", "1,2 s", 1200.0f},
        {"sortie", "−6", -6.0f},
        {"sortie", "‐6 dB", -6.0f},
        {"sortie", "‑3,5", -3.5f},
        {"sortie", "－2", -2.0f},
        {"sortie", "+3.5", 3.5f},
        {"sortie", "", std::nullopt},
        {"feedback", "45 %", 45.0f},
        {"mix", "12,6", 13.0f},
        {"note", "1/16", 1.0f},
        {"note", "8", 2.0f},
        {"note", "1/8 pointé", 2.0f}, // the note; the rhythm is its own parameter
        {"note", "1/64", std::nullopt},
        {"mode", "Mono", 0.0f},
        {"mode", "abc", std::nullopt},
        {"rythme", "Dotted", 1.0f},
        {"rythme", "?", std::nullopt},
    };
    DelaiProcessor p;
    for (const auto& c : cas)
    {
        auto* r = p.etat.getParameter(c.id);
        ASSERT_NE(r, nullptr) << c.id;
        const float avant = r->convertFrom0to1(r->getValue());
        const float lu = r->convertFrom0to1(r->getValueForText(u(c.texte)));
        const float attendu = c.valeur.value_or(avant);
        EXPECT_NEAR(lu, attendu, 0.01f + 1e-5f * std::abs(attendu))
            << c.id << " \"" << c.texte << "\" (value before: " << avant << ")";
    }
}
