// The editor's value texts: French number typography and the knobs' texts and second lines.

#include "DelaiProcessor.h"
#include "HoteTest.h"
#include "Parametres.h"
#include "TextesBoutons.h"
#include "TextesValeurs.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The literals here are UTF-8; passing them through fromUTF8 keeps "é", "≈" and the U+2212 minus
// intact, which juce::String's plain char* constructor, meant for ASCII, would not.
juce::String fr(const char* utf8)
{
    return juce::String::fromUTF8(utf8);
}

// One row of a table. The text is computed by a callable rather than stored, so a row can first
// put the processor in the state it needs.
struct Cas
{
    const char* nom;
    std::function<juce::String()> calcul;
    const char* attendu;
};

// Runs the rows in table order, after the whole table has been built; whatever a row sets on a
// processor stays set for the rows below it. A mismatch is reported under the row's name and the
// remaining rows still run.
void verifier(const std::vector<Cas>& cas)
{
    for (const auto& c : cas)
        EXPECT_EQ(c.calcul().toStdString(), fr(c.attendu).toStdString()) << c.nom;
}

// Writes a raw parameter value as the host would leave it (even between two items of a choice).
void brut(DelaiProcessor& p, int index, float valeur)
{
    // Goes straight to the stored value, with no snapping to a step, which is how 1.6 or 0.5 can
    // end up in a choice.
    p.parametres[static_cast<std::size_t>(index)]->store(valeur);
}
} // namespace

TEST(TextesValeurs, FormatteursEnTypographieFrancaise)
{
    // Three rounding rules meet here. Signed values round ties away from zero (3.25 gives +3,3)
    // and take their sign after rounding, so -0.04 shows no minus. Milliseconds round ties to even
    // (2.5 gives 2). The unit is picked before rounding, so 999.6 stays "1000 Hz" instead of
    // becoming "1,00 kHz". An out-of-range note index is clamped, while rhythm 7 simply adds no
    // suffix.
    verifier({
        {"signe 3.25", [] { return signe(3.25, 1); }, "+3,3"},
        {"signe -12", [] { return signe(-12.0, 1); }, "−12,0"},
        {"signe -0.04", [] { return signe(-0.04, 1); }, "0,0"},
        {"signe 0", [] { return signe(0.0, 1); }, "0,0"},
        {"signe -0", [] { return signe(-0.0, 1); }, "0,0"},
        {"signe +0.04", [] { return signe(0.04, 1); }, "0,0"},
        {"signe +0.06", [] { return signe(0.06, 1); }, "+0,1"},
        {"signe -0.06", [] { return signe(-0.06, 1); }, "−0,1"},
        {"hertz 1000", [] { return hertz(1000.0); }, "1,00 kHz"},
        {"hertz 8000", [] { return hertz(8000.0); }, "8,00 kHz"},
        {"hertz 12500", [] { return hertz(12500.0); }, "12,5 kHz"},
        {"hertz 20000", [] { return hertz(20000.0); }, "20,0 kHz"},
        {"hertz 150", [] { return hertz(150.0); }, "150 Hz"},
        {"hertz 999.6", [] { return hertz(999.6); }, "1000 Hz"},
        {"hertz 999.4", [] { return hertz(999.4); }, "999 Hz"},
        {"enMs 1000", [] { return enMs(1000.0); }, "1,00 s"},
        {"enMs 1500", [] { return enMs(1500.0); }, "1,50 s"},
        {"enMs 6000", [] { return enMs(6000.0); }, "6,00 s"},
        {"enMs 300", [] { return enMs(300.0); }, "300 ms"},
        {"enMs 2.5 (halves to even)", [] { return enMs(2.5); }, "2 ms"},
        {"enMs 999.7", [] { return enMs(999.7); }, "1000 ms"},
        {"enMs 999.5 (halves to even)", [] { return enMs(999.5); }, "1000 ms"},
        {"nomNote 2,1", [] { return nomNote(2, 1); }, "1/8 pointé"},
        {"nomNote 3,0", [] { return nomNote(3, 0); }, "1/4"},
        {"nomNote 5,2", [] { return nomNote(5, 2); }, "1/1 triolet"},
        {"nomNote 9,7", [] { return nomNote(9, 7); }, "1/1"},
        {"nomNote -1,0", [] { return nomNote(-1, 0); }, "1/32"},
    });
    // The minus is U+2212, never the hyphen.
    EXPECT_EQ(signe(-1.0, 1)[0], static_cast<juce::juce_wchar>(0x2212));
}

TEST(TextesValeurs, TextesDesBoutons)
{
    DelaiProcessor p;
    using namespace textesBoutons;
    const auto db = decibels();
    const auto haut = coupeHaut();
    const auto bas = frequence();
    const auto pc = pourcent();
    const auto ms = millisecondes();
    // The knob passes in only the note; the rhythm is read from the processor at each call, hence
    // the raw writes in the rows below.
    const auto nt = note(p);
    verifier({
        {"OUTPUT -12", [&] { return db(-12.0); }, "−12,0 dB"},
        {"OUTPUT 0", [&] { return db(0.0); }, "0,0 dB"},
        {"OUTPUT +3.25", [&] { return db(3.25); }, "+3,3 dB"},
        {"HIGH CUT 19999.4", [&] { return haut(19999.4); }, "20,0 kHz"},
        {"HIGH CUT 19999.5", [&] { return haut(19999.5); }, "OFF"},
        {"HIGH CUT 20000", [&] { return haut(20000.0); }, "OFF"},
        {"HIGH CUT 8000", [&] { return haut(8000.0); }, "8,00 kHz"},
        {"LOW CUT 999.4", [&] { return bas(999.4); }, "999 Hz"},
        {"LOW CUT 1000", [&] { return bas(1000.0); }, "1,00 kHz"},
        {"percent 35", [&] { return pc(35.0); }, "35 %"},
        {"percent 99.5", [&] { return pc(99.5); }, "100 %"},
        {"percent 0.5", [&] { return pc(0.5); }, "0 %"},
        {"TIME ms 999.5", [&] { return ms(999.5); }, "1000 ms"},
        {"TIME ms 1000", [&] { return ms(1000.0); }, "1,00 s"},
        {"TIME ms 2000", [&] { return ms(2000.0); }, "2,00 s"},
        {"TIME note, rhythm 1.6",
         [&]
         {
             // 1.6 rounds to 2, the triplet.
             brut(p, idx::rythme, 1.6f);
             return nt(2.0);
         },
         "1/8 triolet"},
        {"TIME note, rhythm 0.5",
         [&]
         {
             // A tie goes to the even index: 0.5 gives 0, so no suffix.
             brut(p, idx::rythme, 0.5f);
             return nt(2.0);
         },
         "1/8"},
        {"TIME note, rhythm 1",
         [&]
         {
             brut(p, idx::rythme, 1.0f);
             return nt(2.4);
         },
         "1/8 pointé"},
        {"TIME note, value 2.5",
         [&]
         {
             // Clears the dotted rhythm left by the row above. The note 2.5 then rounds to 2,
             // "1/8"; rounding up would give "1/4".
             brut(p, idx::rythme, 0.0f);
             return nt(2.5);
         },
         "1/8"},
    });
}

TEST(TextesValeurs, SecondesLignes)
{
    DelaiProcessor p;
    hote::HoteTest h(p);
    const auto note = textesBoutons::ligneNote(p);
    const auto temps = textesBoutons::ligneTemps(p);
    const auto feedback = textesBoutons::ligneFeedback(p);
    auto tempo = [&p](double bpm)
    {
        // The value is stored before the flag that declares it known, so a reader that sees the
        // flag finds the new tempo.
        p.tempoHote.store(bpm);
        p.tempoConnu.store(true);
    };

    // The order of these rows matters: each builds on the parameters and tempo left by the earlier
    // ones.
    verifier({
        {"fresh instance", [&] { return note(); }, "500 ms à 120 BPM (par défaut)"},
        {"1/8 dotted at 93.5",
         [&]
         {
             // A beat at 93.5 BPM lasts 641.7 ms; a dotted eighth is 0.75 of it, 481.3 ms.
             h.regler("note", 2.0f);
             h.regler("rythme", 1.0f);
             tempo(93.5);
             return note();
         },
         "481 ms à 94 BPM"},
        {"1/1 dotted at 20 BPM stops at 6 s",
         [&]
         {
             // The rhythm is still dotted: 4 beats of 3000 ms times 1.5 make 18000 ms, cut to
             // 6000.
             h.regler("note", 5.0f);
             tempo(20.0);
             return note();
         },
         "6,00 s à 20 BPM"},
        {"sync off: the line follows the free time",
         [&]
         {
             h.regler("sync", 0.0f);
             h.regler("temps", 375.0f);
             tempo(120.0);
             return note();
         },
         "375 ms à 120 BPM"},
        {"375 ms at 120 BPM", [&] { return temps(); }, "≈ 1/8 pointé à 120 BPM"},
        {"sync off, raw exactly 0.5",
         [&]
         {
             // Exactly 0.5 counts as off. If it counted as on, the dotted 1/1 still selected would
             // give 3 s at 120 BPM.
             brut(p, idx::sync, 0.5f);
             return note();
         },
         "375 ms à 120 BPM"},
        {"feedback 35",
         [&]
         {
             // Each echo's level is 20·log10 of the feedback ratio: 0.35 gives -9.1 dB.
             h.regler("feedback", 35.0f);
             return feedback();
         },
         "chaque écho −9,1 dB"},
        {"feedback 50",
         [&]
         {
             h.regler("feedback", 50.0f);
             return feedback();
         },
         "chaque écho −6,0 dB"},
        {"feedback 99",
         [&]
         {
             h.regler("feedback", 99.0f);
             return feedback();
         },
         "chaque écho −0,1 dB"},
        {"feedback 99.6",
         [&]
         {
             // The choice of text follows the rounded percentage: 99.6 counts as 100 and gets the
             // sustained wording, not a level near 0 dB.
             brut(p, idx::feedback, 99.6f);
             return feedback();
         },
         "au-delà de 100 % : les échos tiennent"},
        {"feedback 110",
         [&]
         {
             h.regler("feedback", 110.0f);
             return feedback();
         },
         "au-delà de 100 % : les échos tiennent"},
        {"feedback 0.4",
         [&]
         {
             // Rounds to 0 %, where a level in decibels would have no finite value.
             brut(p, idx::feedback, 0.4f);
             return feedback();
         },
         "un seul écho"},
    });

    // The millisecond line never claims a default tempo.
    p.tempoConnu.store(false);
    // Tempo and time are still 120 BPM and 375 ms, so only the flag differs from the earlier row;
    // the note line, by contrast, adds "(par défaut)" in that state.
    EXPECT_EQ(temps().toStdString(), fr("≈ 1/8 pointé à 120 BPM").toStdString());
}
