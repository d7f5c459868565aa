/*
 * Checks how a recording becomes a set of delay settings, first stage by stage and then as a
 * whole. The stages are tried with hand-made measurements, so each threshold can be hit exactly:
 * choosing a sound family, fitting a note length to the tempo, turning an echo level into a mix,
 * and wording the summary. The echo simulation runs on generated tones and impulses whose result
 * is known in advance. The last tests pass generated audio through `calculer`, which joins the
 * stages, and check its error, its settings and its summary together. The tests share no mutable
 * state, so their order does not matter.
 */
#include "Calcul.h"
#include "CalculDetail.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using delai::autodelai::calculer;
using delai::autodelai::Ecoute;
using delai::autodelai::Famille;
using delai::autodelai::preset;
namespace detail = delai::autodelai::detail;

namespace
{
constexpr double FS = 48000.0;

// Builds a measurement from just the five values that the family rules are tested on. The active
// share and active time are fixed at a fully active six seconds, so they do not vary between
// cases.
Ecoute ecoute(double syllabes, double grave, double medium, double aigu, double chute)
{
    Ecoute e;
    e.syllabesParSeconde = syllabes;
    e.partGrave = grave;
    e.partMedium = medium;
    e.partAigu = aigu;
    e.chuteDb = chute;
    e.partActive = 1.0;
    e.tempsActif = 6.0;
    return e;
}

std::string texte(const juce::String& s)
{
    return s.toStdString();
}

// Needed for text with accents, such as "Chœurs" or "trop faible pour l'écouter": a juce::String
// built straight from a char pointer expects plain ASCII.
juce::String utf8(const char* s)
{
    return juce::String::fromUTF8(s);
}
} // namespace

// --- Family --------------------------------------------------------------------------------------

TEST(Calcul, SoundFamilyRulesInOrder)
{
    struct Cas
    {
        const char* nom;
        Ecoute e;
        Famille famille;
    };
    // Most cases sit in pairs on either side of a limit, which pins down whether the limit itself
    // counts. A low share of 0.6 is not yet bass but 0.61 is; 2.0 syllables per second is already
    // fast but 1.99 is not; a decay of exactly 15 dB is not percussive but 15.01 is. Changing a
    // `>` into a `>=` in the rules therefore breaks a case here.
    const Cas cas[] = {
        {"lots of low end", ecoute(0.0, 0.61, 0.39, 0.0, 0.0), Famille::basse},
        {"low end at 0.6", ecoute(0.0, 0.6, 0.4, 0.0, 0.0), Famille::lead},
        {"fast with lows", ecoute(2.0, 0.3, 0.7, 0.0, 0.0), Famille::batterie},
        {"fast with highs", ecoute(2.0, 0.0, 0.6, 0.4, 0.0), Famille::batterie},
        {"not quite fast", ecoute(1.99, 0.0, 0.5, 0.5, 0.0), Famille::lead},
        {"drums win over voice", ecoute(3.0, 0.3, 0.7, 0.0, 0.0), Famille::batterie},
        {"voice", ecoute(2.5, 0.1, 0.6, 0.29, 0.0), Famille::voix},
        {"voice just under 2.5", ecoute(2.49, 0.1, 0.9, 0.0, 0.0), Famille::lead},
        {"voice, middle under 0.6", ecoute(3.0, 0.29, 0.59, 0.12, 0.0), Famille::lead},
        {"voice under 4.5", ecoute(4.49, 0.1, 0.9, 0.0, 0.0), Famille::voix},
        {"fast rap", ecoute(4.5, 0.1, 0.9, 0.0, 0.0), Famille::voixRapRapide},
        {"decay of exactly 15 dB", ecoute(1.5, 0.1, 0.9, 0.0, 15.0), Famille::lead},
        {"percussive decay", ecoute(1.5, 0.1, 0.9, 0.0, 15.01), Famille::batterie},
        {"slow percussive decay", ecoute(1.49, 0.1, 0.9, 0.0, 30.0), Famille::lead},
        {"nothing special", ecoute(1.0, 0.2, 0.8, 0.0, 5.0), Famille::lead},
    };
    for (const auto& c : cas)
        EXPECT_EQ(detail::familleDuSon(c.e), c.famille) << c.nom;
}

TEST(Calcul, TrackNameOverridesTheSoundFamily)
{
    // The analysis says voice, with little low end.
    const auto e = ecoute(3.4, 0.05, 0.9, 0.05, 0.0);
    struct Cas
    {
        const char* nom;
        Famille famille;
    };
    // Blank names and names that say nothing about the source leave the voice result standing. The
    // padded "  Kick In  " shows that surrounding spaces and capitals do not prevent a match.
    const Cas cas[] = {
        {"", Famille::voix},        {"   ", Famille::voix},      {"  Kick In  ", Famille::batterie},
        {"Bass DI", Famille::voix}, // under 10 % below 150 Hz: the sound decides
        {"Master", Famille::voix},  {"Audio 1", Famille::voix},  {"FX Riser", Famille::effets},
        {"Piano", Famille::nappes}, {"Gtr Solo", Famille::lead}, {"Chœurs", Famille::voix},
    };
    for (const auto& c : cas)
        EXPECT_EQ(detail::familleFinale(e, utf8(c.nom)), c.famille) << c.nom;

    // Here the low share is exactly 10 %, which is enough for a bass name to be believed; the 5 %
    // used in the table above was not.
    EXPECT_EQ(detail::familleFinale(ecoute(1.0, 0.1, 0.9, 0.0, 0.0), "808"), Famille::basse);
    // A voice name settles on voice, but the syllable rate still picks the variant: 4.6 per second
    // gives fast rap. At 1.0 per second the name gives plain voice, where the sound alone would
    // have given lead.
    EXPECT_EQ(detail::familleFinale(ecoute(4.6, 0.05, 0.9, 0.05, 0.0), "Lead Vox"), Famille::voixRapRapide);
    EXPECT_EQ(detail::familleFinale(ecoute(1.0, 0.05, 0.9, 0.05, 0.0), "Lead Vox"), Famille::voix);
}

// --- Tempo and note value -------------------------------------------------------------------------

TEST(Calcul, WorkingTempo)
{
    EXPECT_EQ(detail::tempoChanson(0.0), 120.0);
    EXPECT_EQ(detail::tempoChanson(-5.0), 120.0);
    // NaN needs its own case because every ordered comparison with it is false, so a check written
    // as "tempo <= 0" would let it through.
    EXPECT_EQ(detail::tempoChanson(std::nan("")), 120.0);
    EXPECT_EQ(detail::tempoChanson(98.0), 98.0);
    EXPECT_EQ(detail::tempoDeTravail(10.0), 20.0);
    EXPECT_EQ(detail::tempoDeTravail(5000.0), 999.0);
    // Infinity counts as an unknown tempo and gives 120; it is not clamped to 999 like the finite
    // 5000 above.
    EXPECT_EQ(detail::tempoDeTravail(HUGE_VAL), 120.0);
    EXPECT_EQ(detail::tempoDeTravail(240.0), 240.0);
}

TEST(Calcul, NoteIsFittedIntoThePresetWindow)
{
    struct Cas
    {
        Famille famille;
        double tempo; // host tempo
        int note, rythme;
        double ms;
    };
    // Note 3 is a quarter, lasting 60000 / tempo ms; each step up doubles it and each step down
    // halves it, and rhythm 1 multiplies it by 1.5. For the voice at 999 BPM, the quarter lasts
    // 60.06 ms and the half 120.12 ms, both under 180, so the whole note at 240.24 ms is chosen.
    // For fast rap at 10 BPM, timing at 20 BPM gives a 3000 ms quarter, so note 0 lasts 375 ms, or
    // 562.5 ms dotted.
    const Cas cas[] = {
        {Famille::voix, 120.0, 3, 0, 500.0},
        {Famille::voix, 60.0, 2, 0, 500.0},  // 1/4 = 1000 ms > 700
        {Famille::voix, 200.0, 3, 0, 300.0}, // kept
        {Famille::voix, 400.0, 4, 0, 300.0}, // 1/4 = 150 ms < 180: longer
        {Famille::voix, 999.0, 5, 0, 240.24},
        {Famille::voixRapRapide, 80.0, 2, 1, 562.5},
        {Famille::voixRapRapide, 10.0, 0, 1, 562.5}, // timed at 20 BPM
        {Famille::lead, 240.0, 3, 0, 250.0},
        {Famille::lead, 999.0, 4, 0, 120.12},
        {Famille::lead, 5000.0, 4, 0, 120.12},
        {Famille::lead, 10.0, 1, 0, 750.0}, // 20 BPM: 3000, 1500, then 750 ms
        {Famille::nappes, 120.0, 3, 1, 750.0},
        {Famille::batterie, 120.0, 2, 0, 250.0},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.famille) << " at " << c.tempo);
        // The two steps run in this order: an unusable tempo is first replaced by 120, then the
        // result is clamped to 20–999. Both the fitting and the length in ms must use this same
        // tempo, or the note would be fitted for one duration and measured at another.
        const double tt = detail::tempoDeTravail(detail::tempoChanson(c.tempo));
        const auto n = detail::ajusterNote(preset(c.famille), tt);
        EXPECT_EQ(n.note, c.note);
        EXPECT_EQ(n.rythme, c.rythme);
        EXPECT_NEAR(detail::msNote(n, tt), c.ms, 0.01);
    }
    // The engine's limits: at most 6 s.
    EXPECT_EQ(detail::msNote({5, 1}, 20.0), 6000.0);
}

// --- Summary ----------------------------------------------------------------------------------------

TEST(Calcul, Summaries)
{
    struct Cas
    {
        Famille famille;
        double syllabes;
        double tempo;
        detail::Note note;
        int mix;
        const char* attendu;
    };
    // The note and the mix are given, while feedback, ducking and the stereo wording follow from
    // the family. Only the two voice families show a syllable rate, with a decimal comma and one
    // decimal: 5.16 becomes "5,2". The triplet case is 60000 / 140 × 2/3 = 285.7 ms, shown as 286.
    const Cas cas[] = {
        {Famille::voix,
         3.4,
         98.0,
         {3, 0},
         23,
         "Voix (3,4 syllabes/s) à 98 BPM : 1/4 (612 ms) en ping-pong, Feedback 35 %, Ducking 45 %, Mix 23 %"},
        {Famille::voixRapRapide,
         5.16,
         80.0,
         {2, 1},
         12,
         "Voix rap rapide (5,2 syllabes/s) à 80 BPM : 1/8 pointé (562 ms) en ping-pong, Feedback 25 %, "
         "Ducking 70 % (les échos sortent entre les phrases), Mix 12 %"},
        {Famille::voix,
         3.0,
         0.0,
         {3, 0},
         30,
         "Voix (3,0 syllabes/s) (tempo inconnu : 120 BPM) : 1/4 (500 ms) en ping-pong, Feedback 35 %, "
         "Ducking 45 %, Mix 30 %"},
        {Famille::voix,
         3.0,
         HUGE_VAL,
         {3, 0},
         30,
         "Voix (3,0 syllabes/s) (tempo inconnu : 120 BPM) : 1/4 (500 ms) en ping-pong, Feedback 35 %, "
         "Ducking 45 %, Mix 30 %"},
        {Famille::voix,
         3.0,
         98.5,
         {3, 0},
         30,
         "Voix (3,0 syllabes/s) à 98 BPM : 1/4 (609 ms) en ping-pong, Feedback 35 %, Ducking 45 %, Mix 30 %"},
        {Famille::lead,
         1.0,
         10.0,
         {1, 0},
         40,
         "Lead à 10 BPM : 1/16 (750 ms) en ping-pong, Feedback 40 %, Ducking 25 %, Mix 40 %"},
        {Famille::lead,
         1.0,
         999.5,
         {4, 0},
         40,
         "Lead à 1000 BPM : 1/2 (120 ms) en ping-pong, Feedback 40 %, Ducking 25 %, Mix 40 %"},
        {Famille::nappes,
         1.0,
         120.0,
         {3, 1},
         20,
         "Nappes / accords à 120 BPM : 1/4 pointé (750 ms) en stéréo, Feedback 35 %, Ducking 15 %, Mix 20 %"},
        {Famille::batterie,
         4.0,
         120.0,
         {2, 0},
         10,
         "Batterie / percu à 120 BPM : 1/8 (250 ms) en ping-pong, Feedback 20 %, Ducking 20 %, Mix 10 %"},
        {Famille::basse,
         1.0,
         120.0,
         {2, 0},
         8,
         "Basse / 808 à 120 BPM : 1/8 (250 ms) en mono, Feedback 15 %, Ducking 30 % "
         "(Low Cut 500 Hz : le grave reste net), Mix 8 %"},
        {Famille::effets,
         1.0,
         120.0,
         {3, 1},
         50,
         "Effets à 120 BPM : 1/4 pointé (750 ms) en ping-pong, Feedback 55 %, Mix 50 %"},
        {Famille::lead,
         1.0,
         140.0,
         {3, 2},
         40,
         "Lead à 140 BPM : 1/4 triolet (286 ms) en ping-pong, Feedback 40 %, Ducking 25 %, Mix 40 %"},
    };
    for (const auto& c : cas)
    {
        auto e = ecoute(c.syllabes, 0.1, 0.9, 0.0, 0.0);
        const double tt = detail::tempoDeTravail(detail::tempoChanson(c.tempo));
        // Both tempos are passed because they serve different parts of the text. At a host tempo
        // of 10 the sentence says "10 BPM", yet the sixteenth is timed at 20 BPM, giving 750 ms
        // rather than 1500.
        EXPECT_EQ(texte(detail::resumer(c.famille, e, c.tempo, c.note, tt, c.mix)), c.attendu);
    }
}

TEST(Calcul, RoundingHalvesToEven)
{
    // Ordinary rounding would give 563 here. The summaries depend on this rule: a 562.5 ms note
    // reads "562 ms" and 98.5 BPM reads "98 BPM", while 999.5 goes to the even 1000.
    EXPECT_EQ(detail::arrondiPair(562.5), 562.0);
    EXPECT_EQ(detail::arrondiPair(563.5), 564.0);
    EXPECT_EQ(detail::arrondiPair(0.5), 0.0);
    EXPECT_EQ(detail::arrondiPair(1.5), 2.0);
    EXPECT_EQ(detail::arrondiPair(612.24), 612.0);
    EXPECT_EQ(detail::arrondiPair(612.6), 613.0);
    EXPECT_EQ(detail::arrondiPair(-2.5), -2.0);
}

// --- Mix ----------------------------------------------------------------------------------------------

TEST(Calcul, MixFromTheMeasuredEchoLevel)
{
    struct Cas
    {
        double cibleDb, ecartDb;
        int mix;
    };
    // The mix is 50 × 10^((target − measured) / 20), rounded and kept within 5 to 50. For -20 and
    // -6 the gap is -14 dB, so 50 × 0.1995 = 9.98 gives 10. Only the gap matters: -8 with -2 and
    // -12 with -6 both give 25.
    const Cas cas[] = {
        {-12.0, -12.0, 50}, // echoes already where wanted at mix 100: mix 50 keeps them there
        {-12.0, -6.0, 25},  // 6 dB too loud: half the mix (25.06)
        {-12.0, -18.0, 50}, // 6 dB too quiet: about 100, limited to 50
        {-12.0, 40.0, 5},   // very loud echoes: never below 5
        {-20.0, -6.0, 10},  // 9.98
        {-8.0, -2.0, 25},
    };
    for (const auto& c : cas)
        EXPECT_EQ(detail::mixPourEcart(c.cibleDb, c.ecartDb), c.mix) << c.cibleDb << " / " << c.ecartDb;
}

namespace
{
// Echoes that copy the dry signal one note later: no feedback, no colour, no movement.
delai::Reglages echosPurs(int mode)
{
    // Anything that would change the echo's level is turned off or opened wide, so the expected
    // ratio can be worked out by hand. The mode stays a parameter because the measurement must
    // hold for several channel layouts.
    delai::Reglages r;
    r.note = 3;
    r.tempo = 120.0; // 500 ms
    r.feedback = 0.0f;
    r.mode = mode;
    r.coupeHaut = 20000.0f;
    r.coupeBas = 20.0f;
    r.modulation = 0.0f;
    r.drive = 0.0f;
    r.ducking = 0.0f;
    r.mix = 100.0f;
    return r;
}
} // namespace

TEST(Calcul, SimulationMeasuresTheEchoAgainstTheDrySignal)
{
    // A steady tone echoed once at unity: 0 dB, in mono, and in stereo with one side silent (both
    // energies are averaged over the same channels).
    const auto mono = signaux::salve(1, FS, 1.5, 1000.0, 0.25f, 0.0, 1.5);
    // The echo begins at 500 ms, so counting from 0.55 s skips its onset and leaves a steady tone
    // at the same level as the dry one.
    const double ecartMono = detail::mesurerEcartDb(mono, FS, echosPurs(0), 0.55);
    EXPECT_NEAR(ecartMono, 0.0, 0.3) << ecartMono;

    auto gauche = signaux::salve(2, FS, 1.5, 1000.0, 0.25f, 0.0, 1.5);
    gauche.clear(1, 0, gauche.getNumSamples());
    // If one energy were averaged over two channels and the other over one, the result would be
    // off by about 3 dB, far outside the 0.3 dB tolerance.
    const double ecartStereo = detail::mesurerEcartDb(gauche, FS, echosPurs(1), 0.55);
    EXPECT_NEAR(ecartStereo, 0.0, 0.3) << ecartStereo;

    // The echo energy is counted from `debutS` on: an impulse at 0 echoes at 500 ms, which a window
    // from 0.45 s sees and one from 0.55 s does not.
    auto impulsion = signaux::salve(1, FS, 1.0, 1000.0, 0.0f, 0.0, 1.0);
    // The burst was generated at zero amplitude, so this single sample is all the sound there is.
    impulsion.setSample(0, 0, 0.5f);
    const double avant = detail::mesurerEcartDb(impulsion, FS, echosPurs(0), 0.45);
    const double apres = detail::mesurerEcartDb(impulsion, FS, echosPurs(0), 0.55);
    EXPECT_GT(avant, apres + 50.0) << avant << " vs " << apres;

    // Nothing to compare with: 0.
    EXPECT_EQ(
        detail::mesurerEcartDb(signaux::salve(2, FS, 1.0, 1000.0, 0.0f, 0.0, 1.0), FS, echosPurs(2), 0.55),
        0.0);
}

// --- End to end ---------------------------------------------------------------------------------------

TEST(Calcul, RefusesRecordingsWithoutEnoughSound)
{
    const juce::String rien = "je n'ai rien entendu";
    const juce::String faible = utf8("le son est trop faible pour l'écouter");
    struct Cas
    {
        const char* nom;
        juce::AudioBuffer<float> son;
        double fs;
        juce::String erreur;
    };
    // An empty buffer, by samples or by channels, reports that nothing was heard. Once there are
    // samples, too little sound gives the "too weak" message, and so does a sample rate of 0. The
    // 0.9 s case pairs with the one-second recording accepted at the end of the test.
    const Cas cas[] = {
        {"no sample", juce::AudioBuffer<float>(2, 0), FS, rien},
        {"no channel", juce::AudioBuffer<float>(0, 4800), FS, rien},
        {"0.9 s of sound", signaux::salve(2, FS, 3.0, 1000.0, 0.5f, 1.0, 1.9), FS, faible},
        {"silence", signaux::salve(2, FS, 3.0, 1000.0, 0.0f, 0.0, 3.0), FS, faible},
        {"50 ms", signaux::salve(2, FS, 0.05, 1000.0, 0.5f, 0.0, 1.0), FS, faible},
        {"rate 0", signaux::salve(2, FS, 3.0, 1000.0, 0.5f, 0.0, 3.0), 0.0, faible},
    };
    for (const auto& c : cas)
    {
        const auto r = calculer(c.son, c.fs, "Lead Vox", 120.0);
        EXPECT_EQ(texte(r.erreur), texte(c.erreur)) << c.nom;
        // A refusal must carry neither settings nor a summary, so a caller cannot pick up a
        // partial result along with the error.
        EXPECT_TRUE(r.reglages.empty()) << c.nom;
        EXPECT_TRUE(r.resume.isEmpty()) << c.nom;
    }
    // One second of sound is enough.
    EXPECT_TRUE(calculer(signaux::salve(2, FS, 3.0, 1000.0, 0.5f, 1.0, 2.0), FS, {}, 120.0).erreur.isEmpty());
}

TEST(Calcul, VoiceLikeMaterialGetsTheVoiceSettings)
{
    const auto r = calculer(signaux::voix(2, FS, 6.0), FS, {}, 98.0);
    ASSERT_TRUE(r.erreur.isEmpty()) << texte(r.erreur);
    std::cout << "    summary: " << texte(r.resume) << "\n";
    // The measured syllable rate is left out of the comparison: the text is checked up to the
    // opening bracket, then from the unit onwards.
    EXPECT_TRUE(r.resume.startsWith("Voix (")) << texte(r.resume);
    EXPECT_TRUE(r.resume.contains(
        utf8(" syllabes/s) à 98 BPM : 1/4 (612 ms) en ping-pong, Feedback 35 %, Ducking 45 %, Mix ")))
        << texte(r.resume);

    // Names and values are matched by position, so this list also fixes the order in which the
    // settings are returned. The 0 at index 11 of the values is only a filler, as the loop skips
    // it.
    const char* ids[] = {"sync",       "note",  "rythme",  "feedback", "mode", "coupeHaut", "coupeBas",
                         "modulation", "drive", "ducking", "largeur",  "mix",  "sortie"};
    const float valeurs[] = {1, 3, 0, 35, 2, 6000, 250, 10, 10, 45, 100, 0, 0};
    // This has to stop the test on failure, because the loop and the mix check below index up to
    // 12 without looking at the size.
    ASSERT_EQ(r.reglages.size(), 13u);
    for (size_t i = 0; i < 13; ++i)
    {
        EXPECT_EQ(texte(r.reglages[i].first), ids[i]);
        if (i != 11) // the mix is measured
        {
            EXPECT_EQ(r.reglages[i].second, valeurs[i]) << ids[i];
        }
    }
    const float mix = r.reglages[11].second;
    EXPECT_GE(mix, 5.0f);
    EXPECT_LE(mix, 50.0f);
    // The mix quoted in the sentence must be the one actually proposed. The cast drops nothing as
    // long as the mix is a whole number.
    EXPECT_TRUE(r.resume.endsWith(", Mix " + juce::String(static_cast<int>(mix)) + " %")) << texte(r.resume);
}

TEST(Calcul, EndToEndCases)
{
    // Three seconds of mono keep the simulation short.
    const auto voix = signaux::voix(1, FS, 3.0);
    struct Cas
    {
        const char* nom;
        // A pointer lets several cases share one recording without copying it; both recordings are
        // declared before the table and outlive it.
        const juce::AudioBuffer<float>* son;
        const char* piste;
        double tempo;
        const char* debut;
    };
    const auto batterie = signaux::batterie(2, FS, 3.0);
    // The same voice recording serves five cases, so the differences between them come from the
    // track name and the tempo alone. At 1200 BPM the text keeps the host's figure, while the half
    // note is timed at 999 BPM: 2 × 60.06 = 120.12 ms. Where the expected start is longer it ends
    // at "Mix ", since the number after it is measured.
    const Cas cas[] = {
        {"unknown tempo", &voix, "", 0.0, "Voix ("},
        {"drum-like", &batterie, "", 120.0,
         "Batterie / percu à 120 BPM : 1/8 (250 ms) en ping-pong, Feedback 20 %, Ducking 20 %, Mix "},
        {"named kick", &voix, "Kick In", 120.0,
         "Batterie / percu à 120 BPM : 1/8 (250 ms) en ping-pong, Feedback 20 %, Ducking 20 %, Mix "},
        {"bass name, no low end", &voix, "Bass DI", 120.0, "Voix ("},
        {"effects", &voix, "FX Riser", 120.0,
         "Effets à 120 BPM : 1/4 pointé (750 ms) en ping-pong, Feedback 55 %, Mix "},
        {"lead above 999 BPM", &voix, "Gtr", 1200.0,
         "Lead à 1200 BPM : 1/2 (120 ms) en ping-pong, Feedback 40 %, Ducking 25 %, Mix "},
    };
    for (const auto& c : cas)
    {
        const auto r = calculer(*c.son, FS, utf8(c.piste), c.tempo);
        std::cout << "    " << c.nom << ": " << texte(r.resume) << "\n";
        EXPECT_TRUE(r.resume.startsWith(utf8(c.debut))) << c.nom << ": " << texte(r.resume);
        EXPECT_EQ(r.reglages.size(), 13u) << c.nom;
    }
    // The table checks just the start of the unknown-tempo summary, so the fallback wording and
    // its 500 ms quarter are checked here.
    EXPECT_TRUE(calculer(voix, FS, {}, 0.0).resume.contains(" (tempo inconnu : 120 BPM) : 1/4 (500 ms)"));
}
