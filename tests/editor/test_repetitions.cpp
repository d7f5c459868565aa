// The repeat diagram: the numbers it draws (echo time, count, per-pass loss, positions, levels,
// shares, darkening, captions) for the settings that matter, then a few pixels of the painting.

#include "OutilsEditeur.h"
#include "Repetitions.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
using outils::enregistrer;

// The display's areas in the editor (a 1128 × 232 card).
const juce::Rectangle<float> zoneTitre(16.0f, 10.0f, 690.0f, 212.0f);
const juce::Rectangle<float> zoneRepetitions(42.0f, 68.0f, 660.0f, 134.0f);

juce::String u8(const char* t)
{
    return juce::String::fromUTF8(t);
}

double db(double gain)
{
    return 20.0 * std::log10(gain);
}

juce::Image peindre(const DiagrammeRepetitions& d, float duck, const char* nom)
{
    juce::Image image(juce::Image::ARGB, 720, 232, true);
    {
        juce::Graphics g(image);
        g.fillAll(paletteActuelle->ecranHaut);
        peindreDiagramme(g, d, zoneTitre, zoneRepetitions, duck);
    }
    enregistrer(image, nom);
    return image;
}
} // namespace

TEST(Repetitions, ReglagesParDefaut)
{
    const delai::Reglages r; // 1/4 at 120 BPM, feedback 35 %, 150 Hz – 8 kHz, ping-pong, width 100 %
    const auto d = calculerDiagramme(r, 48000.0, true, zoneRepetitions);
    EXPECT_DOUBLE_EQ(d.t, 0.5);
    EXPECT_NEAR(db(d.P1k), -0.003, 0.001);
    EXPECT_NEAR(d.D, 1.02, 0.01);
    EXPECT_EQ(d.N, 7);
    EXPECT_NEAR(d.pas, 84.77f, 0.01f);
    EXPECT_FLOAT_EQ(d.lb, 16.0f);
    EXPECT_EQ(d.e, 1);
    EXPECT_FALSE(d.alerte);
    // Echoes 1 to 7: the first has crossed the filters once and no feedback.
    const double niveaux[] = {0.0, -9.12, -18.25, -27.37, -36.49, -45.61, -54.73};
    EXPECT_EQ(d.niveau[0], 0.0) << "the dry sound";
    for (int k = 0; k <= 7; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_NEAR(d.x[i], 52.0f + 84.768f * static_cast<float>(k), 0.01f) << "repeat " << k;
        if (k >= 1)
        {
            EXPECT_NEAR(d.niveau[i], niveaux[i - 1], 0.01) << "echo " << k;
        }
    }
    // Ping-pong at full width: odd echoes on the left lane only, even ones on the right only.
    EXPECT_FLOAT_EQ(d.partHaut[1], 1.0f);
    EXPECT_FLOAT_EQ(d.partBas[1], 0.0f);
    EXPECT_FLOAT_EQ(d.partHaut[2], 0.0f);
    EXPECT_FLOAT_EQ(d.partBas[2], 1.0f);
    EXPECT_EQ(d.A, "1/4");
    EXPECT_EQ(d.B, u8("500 ms · 120 BPM"));
    EXPECT_EQ(d.mode, u8("PING-PONG · gauche, droite, gauche…"));
}

TEST(Repetitions, CasLimites)
{
    struct Cas
    {
        const char* nom;
        float feedback, coupeHaut, coupeBas;
        int N;
        float pas; // spacing, px
        int e;     // label step
        double D;  // dB, < 0 = not checked
        bool alerte;
    };
    const Cas cas[] = {
        // Open filters and 100 %: every echo stays at 0 dB, so the count hits its 16 limit.
        {"fb100 ouvert", 100.0f, 20000.0f, 20.0f, 16, 640.0f / 16.55f, 2, 0.0, true},
        // 2 kHz high cut, 300 Hz low cut: the 6 kHz loss piles up fast.
        {"fb60 2k/300", 60.0f, 2000.0f, 300.0f, 13, 640.0f / 13.55f, 1, 19.7, false},
        // No feedback: one echo, then nothing; still four echo times on the scale.
        {"fb0", 0.0f, 8000.0f, 150.0f, 4, 640.0f / 4.55f, 1, -1.0, false},
    };
    for (const auto& c : cas)
    {
        delai::Reglages r;
        r.feedback = c.feedback;
        r.coupeHaut = c.coupeHaut;
        r.coupeBas = c.coupeBas;
        const auto d = calculerDiagramme(r, 48000.0, true, zoneRepetitions);
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(d.N, c.N);
        EXPECT_NEAR(d.pas, c.pas, 0.01f);
        EXPECT_EQ(d.e, c.e);
        EXPECT_EQ(d.alerte, c.alerte);
        if (c.D >= 0.0)
        {
            EXPECT_NEAR(d.D, c.D, 0.05);
        }
    }

    delai::Reglages ouvert;
    ouvert.feedback = 100.0f;
    ouvert.coupeHaut = 20000.0f;
    ouvert.coupeBas = 20.0f;
    const auto o = calculerDiagramme(ouvert, 48000.0, true, zoneRepetitions);
    EXPECT_NEAR(o.pas, 38.7f, 0.05f);
    for (int k = 1; k <= o.N; ++k)
    {
        EXPECT_GT(o.niveau[static_cast<std::size_t>(k)], -0.01) << "echo " << k << " at full height";
        EXPECT_LT(o.sombre[static_cast<std::size_t>(k)], 0.01f) << "echo " << k << " not darker";
    }

    delai::Reglages sombre;
    sombre.feedback = 60.0f;
    sombre.coupeHaut = 2000.0f;
    sombre.coupeBas = 300.0f;
    const auto s = calculerDiagramme(sombre, 48000.0, true, zoneRepetitions);
    EXPECT_NEAR(s.sombre[1], 0.66f, 0.01f);
    for (int k = 2; k <= s.N; ++k)
        EXPECT_FLOAT_EQ(s.sombre[static_cast<std::size_t>(k)], 0.85f) << "echo " << k;

    delai::Reglages zero;
    zero.feedback = 0.0f;
    const auto z = calculerDiagramme(zero, 48000.0, true, zoneRepetitions);
    EXPECT_NEAR(z.niveau[1], 0.0, 0.01);
    EXPECT_LT(z.niveau[2], -200.0) << "nothing after the first echo";
}

TEST(Repetitions, CouloirsSelonLeMode)
{
    struct Cas
    {
        int mode;
        float largeur;
        float haut1, bas1, haut2, bas2;
    };
    const Cas cas[] = {
        {2, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f},   // ping-pong, width 0: both lanes at half share
        {2, 20.0f, 0.6f, 0.4f, 0.4f, 0.6f},  // ping-pong, width 20 %: minor side 0.4
        {1, 50.0f, 1.0f, 1.0f, 1.0f, 1.0f},  // stereo: both lanes identical
        {0, 100.0f, 1.0f, 1.0f, 1.0f, 1.0f}, // mono: one lane
    };
    for (const auto& c : cas)
    {
        delai::Reglages r;
        r.mode = c.mode;
        r.largeur = c.largeur;
        const auto d = calculerDiagramme(r, 48000.0, true, zoneRepetitions);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " width " << c.largeur);
        EXPECT_FLOAT_EQ(d.partHaut[1], c.haut1);
        EXPECT_FLOAT_EQ(d.partBas[1], c.bas1);
        EXPECT_FLOAT_EQ(d.partHaut[2], c.haut2);
        EXPECT_FLOAT_EQ(d.partBas[2], c.bas2);
        EXPECT_FLOAT_EQ(d.partHaut[0], 1.0f) << "the dry sound is on both lanes";
        EXPECT_EQ(d.mono, c.mode == 0);
    }
}

TEST(Repetitions, Legendes)
{
    delai::Reglages libre;
    libre.sync = false;
    libre.temps = 430.0f;
    // 430 ms is closer in ratio to 1/8 dotted (375 ms) than to 1/4 (500 ms).
    const auto l = calculerDiagramme(libre, 48000.0, true, zoneRepetitions);
    EXPECT_EQ(l.A, "430 ms");
    EXPECT_EQ(l.B, u8("≈ 1/8 pointé à 120 BPM"));

    delai::Reglages pointe;
    pointe.note = 2;
    pointe.rythme = 1;
    pointe.tempo = 97.5;
    pointe.mode = 0;
    const auto p = calculerDiagramme(pointe, 48000.0, false, zoneRepetitions);
    EXPECT_EQ(p.A, u8("1/8 pointé"));
    EXPECT_EQ(p.B, u8("462 ms · 98 BPM (par défaut)"));
    EXPECT_EQ(p.mode, u8("MONO · les échos au centre"));

    delai::Reglages stereo;
    stereo.mode = 1;
    EXPECT_EQ(calculerDiagramme(stereo, 48000.0, true, zoneRepetitions).mode,
              u8("STEREO · chaque côté garde ses échos"));
}

TEST(Repetitions, FiltresAuxBornes)
{
    // A high cut at 20 kHz or more loses nothing; a low cut below 1 Hz is taken at 1 Hz.
    EXPECT_NEAR(gainPassage(6000.0, 20000.0, 1.0, 48000.0), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(gainPassage(1000.0, 20000.0, 0.2, 48000.0), gainPassage(1000.0, 20000.0, 1.0, 48000.0));
    // Between 16 and 20 kHz the high cut opens progressively: less loss than at 16 kHz.
    EXPECT_GT(gainPassage(6000.0, 18000.0, 20.0, 48000.0), gainPassage(6000.0, 16000.0, 20.0, 48000.0));
    // At 1 kHz a 1 kHz high cut is −3 dB (Butterworth), and so is a 1 kHz low cut.
    EXPECT_NEAR(db(gainPassage(1000.0, 1000.0, 1.0, 48000.0)), -3.01, 0.01);
    EXPECT_NEAR(db(gainPassage(1000.0, 20000.0, 1000.0, 48000.0)), -3.01, 0.01);
    // A rate that is not above 0 is taken as 48 kHz.
    const delai::Reglages r;
    EXPECT_EQ(calculerDiagramme(r, 0.0, true, zoneRepetitions).N, 7);
}

TEST(Repetitions, Peinture)
{
    // Mono with 6 dB of ducking: each echo's bar is 6 dB lower than its ghost outline; the dry bar
    // is whole. Probe the pixels on each bar's centre column.
    delai::Reglages mono;
    mono.mode = 0;
    const auto d = calculerDiagramme(mono, 48000.0, true, zoneRepetitions);
    const auto image = peindre(d, 6.0f, "repetitions_mono_duck6.png");
    const auto hauteur = [&](double niveau) { return std::clamp((niveau + 60.0) / 60.0, 0.0, 1.0) * d.hmax; };
    const Palette& p = *paletteActuelle;

    const int x0 = juce::roundToInt(d.x[0]);
    const int haut0 = juce::roundToInt(d.mid - hauteur(0.0));
    EXPECT_EQ(image.getPixelAt(x0, haut0 + 2), p.voix) << "dry bar, full height";
    EXPECT_NE(image.getPixelAt(x0, haut0 - 3), p.voix);

    // Echo 1 at −9.1 dB: filled up to −15.1 dB, ghost outline at −9.1 dB, empty between.
    const int x1 = juce::roundToInt(d.x[1]);
    const double L1 = d.niveau[1];
    const int rempli = juce::roundToInt(d.mid - hauteur(L1 - 6.0));
    const int fantome = juce::roundToInt(d.mid - hauteur(L1) + 0.5);
    EXPECT_EQ(image.getPixelAt(x1, rempli + 2).getAlpha(), 255);
    EXPECT_GT(image.getPixelAt(x1, rempli + 2).getRed(), 200) << "coral";
    const auto vide = image.getPixelAt(x1, (rempli + fantome) / 2);
    EXPECT_EQ(vide, p.ecranHaut) << "between the ghost and the bar";
    // The ghost's top edge crosses the bar's column (a 1 px line near the un-ducked top).
    bool trouve = false;
    for (int y = fantome - 1; y <= fantome + 1; ++y)
        trouve = trouve || image.getPixelAt(x1, y) != p.ecranHaut;
    EXPECT_TRUE(trouve);

    // No ducking: no ghost, so nothing above the filled bar.
    const auto sans = peindre(d, 0.0f, "repetitions_mono.png");
    EXPECT_EQ(sans.getPixelAt(x1, juce::roundToInt(d.mid - hauteur(L1)) - 2), p.ecranHaut);

    // The telling cases, for the eye.
    const delai::Reglages defaut;
    peindre(calculerDiagramme(defaut, 48000.0, true, zoneRepetitions), 0.0f, "repetitions_defaut.png");
    delai::Reglages ouvert;
    ouvert.feedback = 100.0f;
    ouvert.coupeHaut = 20000.0f;
    ouvert.coupeBas = 20.0f;
    peindre(calculerDiagramme(ouvert, 48000.0, true, zoneRepetitions), 3.0f, "repetitions_fb100.png");
    delai::Reglages sombre;
    sombre.feedback = 60.0f;
    sombre.coupeHaut = 2000.0f;
    sombre.coupeBas = 300.0f;
    sombre.largeur = 20.0f;
    peindre(calculerDiagramme(sombre, 48000.0, false, zoneRepetitions), 0.0f, "repetitions_sombre.png");
    delai::Reglages zero;
    zero.feedback = 0.0f;
    zero.mode = 1;
    peindre(calculerDiagramme(zero, 48000.0, true, zoneRepetitions), 0.0f, "repetitions_fb0.png");
}
