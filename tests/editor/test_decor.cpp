// The editor's own painting: the cached background at the physical pixel size, its rebuild when the
// cards move, the fallback for an undecodable picture, the embedded picture itself, and the footer.

#include "OutilsEditeur.h"
#include "Decor.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <cstdlib>

using korvane::decor::Carte;
using korvane::decor::EtatPied;
using korvane::decor::Fond;

namespace
{
using outils::enregistrer;

// The editor's cards at 1160 × 680: display, controls, Auto button.
std::vector<Carte> cartesEditeur()
{
    return {{{16.0f, 56.0f, 1128.0f, 232.0f}, 10.0f},
            {{16.0f, 298.0f, 1128.0f, 308.0f}, 10.0f},
            {{948.0f, 14.0f, 196.0f, 32.0f}, 7.0f}};
}

// Paints `fond` for a 1160 × 680 editor on a screen of the given pixel density.
juce::Image peindreFond(Fond& fond, float echelle)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(1160.0f * echelle),
                      juce::roundToInt(680.0f * echelle), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(echelle));
    fond.peindre(g, 1160, 680);
    return image;
}

float luminosite(juce::Colour c)
{
    return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
}

juce::String u8(const char* t)
{
    return juce::String::fromUTF8(t);
}
} // namespace

TEST(Decor, RenduALaTaillePhysique)
{
    struct Cas
    {
        float echelle;
        int largeur, hauteur;
    };
    // A density below 1 is treated as 1: the render never gets coarser than the logical size.
    const Cas cas[] = {{1.0f, 1160, 680}, {2.0f, 2320, 1360}, {0.5f, 1160, 680}, {1.5f, 1740, 1020}};
    for (const auto& c : cas)
    {
        Fond fond;
        fond.poserCartes(cartesEditeur());
        peindreFond(fond, c.echelle);
        ASSERT_TRUE(fond.rendu.isValid()) << c.echelle;
        EXPECT_EQ(fond.rendu.getWidth(), c.largeur) << c.echelle;
        EXPECT_EQ(fond.rendu.getHeight(), c.hauteur) << c.echelle;
    }

    // Nothing to draw for an editor of no size.
    Fond vide;
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    vide.peindre(g, 0, 680);
    EXPECT_FALSE(vide.rendu.isValid());
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
}

TEST(Decor, ImageEmbarquee)
{
    Fond fond;
    const auto image = peindreFond(fond, 1.0f);
    ASSERT_TRUE(fond.image.isValid()) << "the embedded picture decodes";
    EXPECT_EQ(fond.image.getWidth(), 2320);
    EXPECT_EQ(fond.image.getHeight(), 1360);

    // Dark enough everywhere for the header's light texts, and really crimson (red dominates).
    double somme = 0.0;
    float plusClair = 0.0f;
    for (int y = 0; y < 680; y += 8)
        for (int x = 0; x < 1160; x += 8)
        {
            const auto c = image.getPixelAt(x, y);
            EXPECT_EQ(c.getAlpha(), 255);
            somme += luminosite(c);
            if (x < 800 && y < 48) // the header band, under the logo and subtitle
                plusClair = std::max(plusClair, luminosite(c));
        }
    EXPECT_LT(somme / (145.0 * 85.0), 0.15);
    EXPECT_LT(plusClair, 0.3f);
    const auto milieu = image.getPixelAt(580, 340);
    EXPECT_GT(milieu.getRed(), milieu.getGreen() + 20) << milieu.toString();
    // Lighter toward the upper right than toward the lower left.
    EXPECT_GT(luminosite(image.getPixelAt(1000, 120)), luminosite(image.getPixelAt(160, 600)));
}

TEST(Decor, OmbresReconstruitesApresDeplacementDesCartes)
{
    Fond fond;
    const juce::Point<int> sousEcran(300, 56 + 232 + 8); // just below the display card
    const auto sans = peindreFond(fond, 1.0f).getPixelAt(sousEcran.x, sousEcran.y);
    const auto rendu = fond.rendu;

    // Same cards, same size: the render is reused, not rebuilt.
    peindreFond(fond, 1.0f);
    EXPECT_TRUE(fond.rendu == rendu);

    fond.poserCartes(cartesEditeur());
    EXPECT_FALSE(fond.rendu.isValid()) << "replacing the cards drops the render";
    const auto image = peindreFond(fond, 1.0f);
    const auto avec = image.getPixelAt(sousEcran.x, sousEcran.y);
    EXPECT_LT(luminosite(avec), luminosite(sans) * 0.8f) << sans.toString() << " -> " << avec.toString();
    // Far from any card the picture is untouched.
    EXPECT_EQ(image.getPixelAt(580, 660), peindreFond(*std::make_unique<Fond>(), 1.0f).getPixelAt(580, 660));
    enregistrer(image, "decor_ombres.png");
}

TEST(Decor, ImageIndecodable)
{
    static const unsigned char illisible[] = {0xff, 0xd8, 0x00, 0x13, 0x37, 0x42, 0x00, 0x01, 0x02, 0x03};
    Fond fond(illisible, sizeof(illisible));
    fond.poserCartes(cartesEditeur());
    const auto image = peindreFond(fond, 1.0f);
    EXPECT_FALSE(fond.image.isValid());
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xff1a1a22));
    EXPECT_EQ(image.getPixelAt(580, 660), juce::Colour(0xff1a1a22));
    // The shadows are still drawn on the plain fill.
    EXPECT_LT(luminosite(image.getPixelAt(300, 294)), luminosite(juce::Colour(0xff1a1a22)) * 0.85f);

    Fond rien(nullptr, 0);
    EXPECT_EQ(peindreFond(rien, 1.0f).getPixelAt(5, 5), juce::Colour(0xff1a1a22));
}

TEST(Decor, TextesDuPied)
{
    struct Cas
    {
        double tempo;
        bool connu, relie;
        const char* longTexte;
        const char* court;
    };
    const Cas cas[] = {
        {120.0, true, false, "tempo du morceau : 120 BPM", "120 BPM"},
        {97.5, true, true, "tempo du morceau : 97,50 BPM · relié à Veridane", "98 BPM · relié à Veridane"},
        {120.004, true, false, "tempo du morceau : 120 BPM", "120 BPM"},
        {120.0, false, true,
         "tempo par défaut : 120 BPM (lance la lecture pour lire celui du morceau) · relié à Veridane",
         "relié à Veridane"},
        {120.0, false, false, "tempo par défaut : 120 BPM (lance la lecture pour lire celui du morceau)", ""},
    };
    for (const auto& c : cas)
    {
        EtatPied e;
        e.tempo = c.tempo;
        e.tempoConnu = c.connu;
        e.relie = c.relie;
        const auto t = korvane::decor::textesPied(e);
        EXPECT_EQ(t.longTexte, u8(c.longTexte));
        EXPECT_EQ(t.court, u8(c.court));
    }
}

TEST(Decor, PiedAvecMessage)
{
    // The "AUTO  " label is coral; a failed pass drops it and writes the message in amber.
    const auto compter = [](const juce::Image& image, juce::Colour couleur)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                n += std::abs(c.getRed() - couleur.getRed()) + std::abs(c.getGreen() - couleur.getGreen()) +
                                 std::abs(c.getBlue() - couleur.getBlue()) <
                             12
                         ? 1
                         : 0;
            }
        return n;
    };
    const auto pied = [](int etatAuto)
    {
        juce::Image image(juce::Image::RGB, 1116, 18, true);
        juce::Graphics g(image);
        EtatPied e;
        e.relie = true;
        e.etatAuto = etatAuto;
        e.message = u8("Auto arrêté.");
        korvane::decor::peindrePied(g, {0, 0, 1116, 18}, e);
        return image;
    };
    const auto normal = pied(0);
    const auto echec = pied(4);
    enregistrer(normal, "pied_message.png");
    EXPECT_GT(compter(normal, SOMBRE.accentTexte), 5);
    EXPECT_EQ(compter(normal, SOMBRE.ambreTexte), 0);
    EXPECT_EQ(compter(echec, SOMBRE.accentTexte), 0);
    EXPECT_GT(compter(echec, SOMBRE.ambreTexte), 5);
}

TEST(Decor, EditeurComplet)
{
    // The whole painting of the editor under its children, at the editor's size, for the eye; and
    // the header really sits over the picture with the dark palette's white logo ink.
    Fond fond;
    fond.poserCartes(cartesEditeur());
    korvane::decor::ValeursEditeur v;
    v.zoneEnTete = {16, 12, 1128, 36};
    v.zoneReglages = {16, 298, 1128, 308};
    v.zonePied = {22, 612, 1116, 18};
    v.boutonNote = {32, 312, 280, 280};
    v.boutonFeedback = {342, 312, 250, 280};
    v.pied.tempo = 97.5;
    v.pied.tempoConnu = true;
    v.pied.relie = true;
    for (float echelle : {1.0f, 2.0f})
    {
        juce::Image image(juce::Image::ARGB, juce::roundToInt(1160 * echelle),
                          juce::roundToInt(680 * echelle), true);
        {
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(echelle));
            korvane::decor::peindreEditeur(g, fond, v);
        }
        enregistrer(image, echelle > 1.0f ? "editeur_x2.png" : "editeur.png");
        int blanc = 0;
        for (int y = juce::roundToInt(20 * echelle); y < juce::roundToInt(40 * echelle); ++y)
            for (int x = juce::roundToInt(45 * echelle); x < juce::roundToInt(150 * echelle); ++x)
                blanc += image.getPixelAt(x, y) == juce::Colours::white ? 1 : 0;
        EXPECT_GT(blanc, 100 * echelle * echelle) << "word mark in white";
        // The controls card's face is the light palette's near-white.
        EXPECT_GT(
            luminosite(image.getPixelAt(juce::roundToInt(700 * echelle), juce::roundToInt(500 * echelle))),
            0.95f);
    }
}
