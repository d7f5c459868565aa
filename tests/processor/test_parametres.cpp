/*
 * Pins down what the host sees of the fourteen parameters: identifiers, order, names, defaults,
 * texts, units and the shape of their ranges. The same values are looked at from three sides: the
 * parameter objects, which work in 0 to 1, the raw atomics in p.parametres, which hold real units,
 * and the rounded snapshot returned by lireReglages. Most tests go through the parameter objects;
 * the last one writes to the atomics directly to get past their ranges.
 */
#include "Outils.h"

#include <gtest/gtest.h>

namespace
{
// The value is in the parameter's own unit, or an index for a choice: note 3 is "1/4".
struct Defaut
{
    const char* id;
    float valeur;
    const char* texte; // host text of the default value
};

TEST(Parametres, UneInstanceNeuveAnnonceLesValeursParDefautDansLOrdre)
{
    DelaiProcessor p;
    // Row order is part of the check: row i is compared with the host's parameter i, with
    // p.parametres[i] and with noms[i]. Adding or moving a parameter means changing both tables
    // together.
    const Defaut attendus[] = {
        {"sync", 1.0f, "On"},           {"note", 3.0f, "1/4"},       {"rythme", 0.0f, "Straight"},
        {"temps", 300.0f, "300"},       {"feedback", 35.0f, "35"},   {"mode", 2.0f, "Ping-Pong"},
        {"coupeHaut", 8000.0f, "8000"}, {"coupeBas", 150.0f, "150"}, {"modulation", 10.0f, "10"},
        {"drive", 0.0f, "0"},           {"ducking", 0.0f, "0"},      {"largeur", 100.0f, "100"},
        {"mix", 25.0f, "25"},           {"sortie", 0.0f, "0.0"},
    };
    const char* noms[] = {"Sync",    "Note",       "Rhythm", "Time",    "Feedback", "Mode", "High Cut",
                          "Low Cut", "Modulation", "Drive",  "Ducking", "Width",    "Mix",  "Output"};

    const auto& params = p.getParameters();
    ASSERT_EQ(params.size(), 14);
    for (int i = 0; i < 14; ++i)
    {
        auto* r = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(r, nullptr);
        SCOPED_TRACE(attendus[i].id);
        EXPECT_EQ(r->getParameterID(), juce::String(attendus[i].id));
        EXPECT_EQ(r->getName(100), juce::String(noms[i]));
        // getValue returns the 0 to 1 position, which has to go back through the range. The
        // tolerance covers the float error of that trip.
        EXPECT_NEAR(r->convertFrom0to1(r->getValue()), attendus[i].valeur, 1e-3);
        EXPECT_EQ(r->getCurrentValueAsText(), juce::String(attendus[i].texte));
        EXPECT_FLOAT_EQ(p.parametres[static_cast<size_t>(i)]->load(), attendus[i].valeur);
        EXPECT_TRUE(r->isAutomatable());
    }
}

TEST(Parametres, LesChoixOntSixOuTroisElements)
{
    DelaiProcessor p;
    auto* note = dynamic_cast<juce::AudioParameterChoice*>(p.etat.getParameter("note"));
    auto* rythme = dynamic_cast<juce::AudioParameterChoice*>(p.etat.getParameter("rythme"));
    auto* mode = dynamic_cast<juce::AudioParameterChoice*>(p.etat.getParameter("mode"));
    ASSERT_TRUE(note && rythme && mode);
    // Parameters hold a choice as its index, so the order matters as much as the words: swapping
    // two entries would change the meaning of settings already saved.
    EXPECT_EQ(note->choices, juce::StringArray({"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"}));
    EXPECT_EQ(rythme->choices, juce::StringArray({"Straight", "Dotted", "Triplet"}));
    EXPECT_EQ(mode->choices, juce::StringArray({"Mono", "Stereo", "Ping-Pong"}));
}

struct TexteHote
{
    const char* id;
    float valeur;
    const char* texte;
    const char* etiquette;
};

TEST(Parametres, TextesDonnesALHote)
{
    // The rows sit on both sides of each switch in format: "Off" only at 20000 Hz, one decimal
    // below 100 ms and none from there, a plus sign for positive decibels but not for zero.
    const TexteHote cas[] = {
        {"coupeHaut", 20000.0f, "Off", "Hz"}, {"coupeHaut", 19999.0f, "19999", "Hz"},
        {"temps", 99.9f, "99.9", "ms"},       {"temps", 100.0f, "100", "ms"},
        {"temps", 3.0f, "3.0", "ms"},         {"temps", 2000.0f, "2000", "ms"},
        {"sortie", 0.1f, "+0.1", "dB"},       {"sortie", -12.0f, "-12.0", "dB"},
        {"sortie", 0.0f, "0.0", "dB"},        {"sortie", 3.5f, "+3.5", "dB"},
        {"feedback", 110.0f, "110", "%"},     {"coupeBas", 150.0f, "150", "Hz"},
    };
    DelaiProcessor p;
    for (const auto& c : cas)
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.valeur));
        auto* r = p.etat.getParameter(c.id);
        // The host-side setter expects a 0 to 1 position, hence the conversion from the real unit
        // first.
        r->setValueNotifyingHost(r->convertTo0to1(c.valeur));
        EXPECT_EQ(r->getCurrentValueAsText(), juce::String(c.texte));
        EXPECT_EQ(r->getLabel(), juce::String(c.etiquette));
    }

    // Text functions directly, for values the parameter's step would snap away.
    EXPECT_EQ(textesHote::millisecondes(99.94f), "99.9");
    // Both signs must give a bare "0.0": the sign has to follow the rounded value, or these would
    // read "+0.0" and "-0.0".
    EXPECT_EQ(textesHote::decibels(0.04f), "0.0");
    EXPECT_EQ(textesHote::decibels(-0.04f), "0.0");
    // The high cut reads its own "Off" back.
    EXPECT_FLOAT_EQ(p.etat.getParameter("coupeHaut")->getValueForText("Off"), 1.0f);
}

TEST(Parametres, InclinaisonsMettentLeCentreAuMilieu)
{
    EXPECT_NEAR(inclinaison(3.0f, 2000.0f, 150.0f), 0.26567861f, 1e-6f);
    EXPECT_NEAR(inclinaison(1000.0f, 20000.0f, std::sqrt(1000.0f * 20000.0f)), 0.40781301f, 1e-6f);
    // The exponent is ln 0.5 / ln((centre - min) / (max - min)). Here (200 - 20) / (2000 - 20) =
    // 1/11, and ln 2 / ln 11 = 0.28906.
    EXPECT_NEAR(inclinaison(20.0f, 2000.0f, 200.0f), 0.28906482f, 1e-6f);

    DelaiProcessor p;
    // Halfway along the control must land on the chosen centre. For the high cut that is the
    // geometric mean, sqrt(1000 * 20000) = 4472.136.
    for (auto [id, centre] : {std::pair{"temps", 150.0f}, {"coupeBas", 200.0f}, {"coupeHaut", 4472.136f}})
        EXPECT_NEAR(p.etat.getParameter(id)->convertFrom0to1(0.5f), centre, 1.0f) << id;
}

TEST(Parametres, LInstantaneLimiteEtArrondit)
{
    DelaiProcessor p;
    // Raw values a damaged state could carry reach the snapshot limited to their index ranges.
    p.parametres[idx::note]->store(7.0f);
    p.parametres[idx::rythme]->store(-1.0f);
    // 2.4 is within range but not an index, so it must be rounded to 2.
    p.parametres[idx::mode]->store(2.4f);
    p.parametres[idx::temps]->store(123.456f);
    p.parametres[idx::feedback]->store(34.5f);
    p.parametres[idx::sortie]->store(-3.25f);
    p.parametres[idx::sync]->store(0.5f);
    const auto r = p.lireReglages();
    EXPECT_EQ(r.note, 5);
    EXPECT_EQ(r.rythme, 0);
    EXPECT_EQ(r.mode, 2);
    EXPECT_NEAR(r.temps, 123.5f, 1e-4f);
    EXPECT_FLOAT_EQ(r.feedback, 35.0f); // halves away from zero
    // -3.25 is a tie at one decimal and goes to -3.3. Rounding by adding a half and taking the
    // floor would give -3.2.
    EXPECT_NEAR(r.sortie, -3.3f, 1e-5f);
    EXPECT_FALSE(r.sync); // exactly 0.5 is off
    // No host is attached in this test, so 120 is the tempo used when none has been supplied.
    EXPECT_DOUBLE_EQ(r.tempo, 120.0);
}
} // namespace
