// The live display: its layout, the history columns read from the processor's rings (position,
// scale, ducking strip, ring wrap, bad values), the invitation on silence, the ducking number,
// and a full paint after real audio.

#include "OutilsEditeur.h"
#include "Ecran.h"
#include "HoteTest.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
using outils::enregistrer;

// Writes `n` history entries (the last `n` steps) with the same values.
void remplir(DelaiProcessor& p, int n, float entree, float echos, float ducking)
{
    for (int j = 0; j < n; ++j)
    {
        const auto i = static_cast<std::size_t>(j & (DelaiProcessor::TAILLE_HISTOIRE - 1));
        p.histEntree[i] = entree;
        p.histEchos[i] = echos;
        p.histDucking[i] = ducking;
    }
    p.posHist = n;
}

juce::Image peindre(DelaiEditor::Ecran& ecran, const char* nom)
{
    juce::Image image(juce::Image::ARGB, ecran.getWidth(), ecran.getHeight(), true);
    {
        juce::Graphics g(image);
        ecran.paintEntireComponent(g, true); // the card, its fixed layer and the history over it
    }
    enregistrer(image, nom);
    return image;
}

class EcranTest : public ::testing::Test
{
  protected:
    EcranTest() { ecran.setBounds(16, 56, 1128, 232); }

    DelaiProcessor processeur;
    DelaiEditor::Ecran ecran{processeur};
};
} // namespace

TEST_F(EcranTest, Disposition)
{
    EXPECT_EQ(ecran.zoneTitre, juce::Rectangle<float>(16, 10, 690, 212));
    EXPECT_EQ(ecran.zoneRepetitions, juce::Rectangle<float>(42, 68, 660, 134));
    EXPECT_EQ(ecran.zoneDroite, juce::Rectangle<float>(758, 68, 354, 134));
    EXPECT_EQ(ecran.zoneDirect, juce::Rectangle<float>(758, 68, 354, 88));
    EXPECT_EQ(ecran.zoneDucking, juce::Rectangle<float>(758, 174, 354, 28));
    EXPECT_EQ(ecran.ecritureVue, -1);
    EXPECT_EQ(ecran.duckingVu, 0.0f);

    // Below 144 px the history has no height; the strip still follows it.
    ecran.setSize(1128, 120);
    EXPECT_EQ(ecran.zoneDirect.getHeight(), 0.0f);
    EXPECT_EQ(ecran.zoneDucking.getY(), 86.0f);
}

TEST_F(EcranTest, DeuxSecondesDHistoire)
{
    // 200 entries at −20 dBFS with 12 dB of ducking: the rightmost 200 of 354 columns, two thirds of
    // the history's height, half the strip.
    remplir(processeur, 200, 0.1f, 0.01f, 12.0f);
    const auto h = lireHistoire(processeur, ecran.zoneDirect, ecran.zoneDucking);
    EXPECT_EQ(h.colonnes, 354);
    ASSERT_EQ(h.voix.getNumRectangles(), 200);
    ASSERT_EQ(h.echos.getNumRectangles(), 200);
    ASSERT_EQ(h.ducking.getNumRectangles(), 200);
    const auto voix = h.voix.getBounds();
    EXPECT_FLOAT_EQ(voix.getX(), 758.0f + 154.0f);
    EXPECT_FLOAT_EQ(voix.getRight(), 758.0f + 354.0f);
    EXPECT_FLOAT_EQ(voix.getBottom(), 156.0f) << "columns rise from the bottom";
    EXPECT_NEAR(voix.getHeight(), 88.0f * 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(h.echos.getBounds().getHeight(), 88.0f / 3.0f, 1e-3f) << "−40 dBFS: one third";
    const auto ducking = h.ducking.getBounds();
    EXPECT_FLOAT_EQ(ducking.getY(), 174.0f) << "hanging from the strip's top line";
    EXPECT_NEAR(ducking.getHeight(), 14.0f, 1e-3f);
    EXPECT_FALSE(h.invitation);
}

TEST_F(EcranTest, ValeursDesColonnes)
{
    struct Cas
    {
        const char* nom;
        float entree;
        float ducking;
        float hauteurVoix;    // px of the 88 px history; < 0 = no column
        float hauteurDucking; // px of the 28 px strip; < 0 = no column
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Cas cas[] = {
        {"0 dBFS, 24 dB", 1.0f, 24.0f, 88.0f, 28.0f},
        {"above full scale, past 24 dB", 4.0f, 40.0f, 88.0f, 28.0f},
        {"−61 dBFS, 0.05 dB", 0.000891f, 0.05f, -1.0f, -1.0f},
        {"−60 dBFS draws nothing visible", 0.001f, 0.06f, 0.0f, 0.06f / 24.0f * 28.0f},
        {"infinite: full height", inf, inf, 88.0f, 28.0f},
        {"NaN: no column", nan, nan, -1.0f, -1.0f},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        remplir(processeur, 1, c.entree, 0.0f, c.ducking);
        const auto h = lireHistoire(processeur, ecran.zoneDirect, ecran.zoneDucking);
        if (c.hauteurVoix < 0.0f)
            EXPECT_TRUE(h.voix.isEmpty());
        else
        {
            ASSERT_EQ(h.voix.getNumRectangles(), 1);
            EXPECT_NEAR(h.voix.getBounds().getHeight(), c.hauteurVoix, 1e-3f);
            EXPECT_FLOAT_EQ(h.voix.getBounds().getX(), 758.0f + 353.0f)
                << "the newest entry is the rightmost";
        }
        if (c.hauteurDucking < 0.0f)
            EXPECT_TRUE(h.ducking.isEmpty());
        else
        {
            ASSERT_EQ(h.ducking.getNumRectangles(), 1);
            EXPECT_NEAR(h.ducking.getBounds().getHeight(), c.hauteurDucking, 1e-3f);
        }
    }
}

TEST_F(EcranTest, AnneauQuiBoucle)
{
    // After 1100 steps the ring has wrapped: the newest column is entry 1099 & 1023 = 75, and the
    // oldest shown (1100 − 354 = 746) is entry 746.
    remplir(processeur, 1100, 0.0f, 0.0f, 0.0f);
    processeur.histEntree[75] = 1.0f;
    processeur.histEchos[746] = 1.0f;
    const auto h = lireHistoire(processeur, ecran.zoneDirect, ecran.zoneDucking);
    ASSERT_EQ(h.voix.getNumRectangles(), 1);
    EXPECT_FLOAT_EQ(h.voix.getBounds().getX(), 758.0f + 353.0f);
    ASSERT_EQ(h.echos.getNumRectangles(), 1);
    EXPECT_FLOAT_EQ(h.echos.getBounds().getX(), 758.0f);
}

TEST_F(EcranTest, InvitationSurLeSilence)
{
    // A processor that never ran, a silent history, and sound below about −100 dBFS all invite the
    // user to play; a narrow display with no column at all too.
    EXPECT_TRUE(lireHistoire(processeur, ecran.zoneDirect, ecran.zoneDucking).invitation);
    remplir(processeur, 800, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(lireHistoire(processeur, ecran.zoneDirect, ecran.zoneDucking).invitation);
    remplir(processeur, 800, 1e-5f, 1e-5f, 0.0f);
    auto h = lireHistoire(processeur, ecran.zoneDirect, ecran.zoneDucking);
    EXPECT_TRUE(h.invitation);
    EXPECT_TRUE(h.voix.isEmpty());
    processeur.histEchos[799] = 2e-5f;
    EXPECT_FALSE(lireHistoire(processeur, ecran.zoneDirect, ecran.zoneDucking).invitation);
    EXPECT_TRUE(lireHistoire(processeur, {758.0f, 68.0f, 0.5f, 88.0f}, ecran.zoneDucking).invitation);

    // The pill sits in the middle of the history, on the card's top colour.
    remplir(processeur, 0, 0.0f, 0.0f, 0.0f);
    const auto image = peindre(ecran, "ecran_silence.png");
    const auto centre = ecran.zoneDirect.getCentre().toInt();
    bool pilule = false;
    for (int x = centre.x - 150; x < centre.x - 100; ++x)
        pilule = pilule || image.getPixelAt(x, centre.y + 12) == paletteActuelle->ecranHaut;
    EXPECT_TRUE(pilule);
}

TEST(Ecran, TexteDuDucking)
{
    const juce::String moins = juce::String::charToString(static_cast<juce::juce_wchar>(0x2212));
    EXPECT_EQ(texteDucking(0.04f), "0,0 dB");
    EXPECT_EQ(texteDucking(0.05f), "0,0 dB");
    EXPECT_EQ(texteDucking(6.26f), moins + "6,3 dB");
    EXPECT_EQ(texteDucking(12.34f), moins + "12,3 dB");
}

TEST_F(EcranTest, ApresDeLaVraieMusique)
{
    // Two seconds of a −20 dBFS tone through the processor, then a paint: the history shows 200
    // columns of voice at two thirds of its height, with echoes under them, and no invitation.
    hote::HoteTest hote(processeur);
    ASSERT_TRUE(hote.disposer(2));
    hote.tete.tempo = 120.0;
    hote.preparer(48000.0, 480);
    auto signal = hote::sinus(2, 96000, 48000.0, 440.0, 0.1f);
    hote.traiter(signal, {480});
    EXPECT_EQ(processeur.posHist.load(), 200);

    const auto h = lireHistoire(processeur, ecran.zoneDirect, ecran.zoneDucking);
    EXPECT_FALSE(h.invitation);
    EXPECT_EQ(h.voix.getNumRectangles(), 200);
    EXPECT_NEAR(h.voix.getBounds().getHeight(), 88.0f * 2.0f / 3.0f, 0.2f);
    EXPECT_GT(h.echos.getNumRectangles(), 100);

    processeur.moteur.duckingActuelDb = 6.26f;
    const auto image = peindre(ecran, "ecran_musique.png");
    // Two thirds up a voice column, the voice's translucent grey over the card.
    const auto c = image.getPixelAt(1100, 156 - 30);
    EXPECT_NE(c, paletteActuelle->ecranHaut);
    EXPECT_EQ(c.getAlpha(), 255);
}
