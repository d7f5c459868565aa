// The logo: geometry of the icon and the word mark for a position and size, and the three groups'
// falling opacities under one gradient.

#include "OutilsEditeur.h"
#include "Logo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
using outils::enregistrer;

// Bounds of the path's first closed contour (the first letter of the word mark), control points
// included.
juce::Rectangle<float> premierContour(const juce::Path& chemin)
{
    juce::Path::Iterator it(chemin);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const auto ajouter = [&](float x, float y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::closePath) break;
        ajouter(it.x1, it.y1);
        if (it.elementType == juce::Path::Iterator::quadraticTo ||
            it.elementType == juce::Path::Iterator::cubicTo)
            ajouter(it.x2, it.y2);
        if (it.elementType == juce::Path::Iterator::cubicTo) ajouter(it.x3, it.y3);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

TEST(Logo, AuxDimensionsDeLEnTete)
{
    const auto f = delai::formesLogo({16.0f, 30.0f}, 15.0f);
    // s = 1.5 × 15 / 80 = 0.28125: the icon is 91 s = 25.59 wide and 22.5 high, centred on y = 30.
    EXPECT_NEAR(f.icone.getX(), 16.0f, 1e-3f);
    EXPECT_NEAR(f.icone.getRight(), 16.0f + 91.0f * 0.28125f, 1e-3f);
    EXPECT_NEAR(f.icone.getY(), 18.75f, 1e-3f);
    EXPECT_NEAR(f.icone.getBottom(), 41.25f, 1e-3f);
    EXPECT_NEAR(f.groupes[0].getBounds().getX(), 16.0f, 1e-3f) << "the first bar starts the logo";

    // The first capital spans exactly the cap height, baseline taille / 2 below the centre, and its
    // ink starts 0.35 × taille after the icon's right edge.
    const auto v = premierContour(f.nom);
    EXPECT_NEAR(v.getY(), 22.5f, 0.01f);
    EXPECT_NEAR(v.getBottom(), 37.5f, 0.01f);
    EXPECT_NEAR(v.getX(), f.icone.getRight() + 5.25f, 0.01f);
    // Round letters overshoot the cap height a little, as type does; nothing more.
    const auto mot = f.nom.getBounds();
    EXPECT_GT(mot.getY(), 22.5f - 0.4f);
    EXPECT_LT(mot.getBottom(), 37.5f + 0.4f);
    EXPECT_NEAR(mot.getX(), v.getX(), 0.01f);
    // The whole word mark stays left of the subtitle, which starts 140 px after the logo.
    EXPECT_LT(mot.getRight(), 16.0f + 140.0f - 4.0f) << mot.getRight();
}

TEST(Logo, DoublerLaTailleDoubleTout)
{
    const auto a = delai::formesLogo({0.0f, 0.0f}, 15.0f);
    const auto b = delai::formesLogo({0.0f, 0.0f}, 30.0f);
    const auto fois2 = [](juce::Rectangle<float> r)
    { return juce::Rectangle<float>(r.getX() * 2, r.getY() * 2, r.getWidth() * 2, r.getHeight() * 2); };
    const auto proche = [](juce::Rectangle<float> r, juce::Rectangle<float> s)
    {
        return std::abs(r.getX() - s.getX()) < 1e-3f && std::abs(r.getY() - s.getY()) < 1e-3f &&
               std::abs(r.getWidth() - s.getWidth()) < 1e-3f &&
               std::abs(r.getHeight() - s.getHeight()) < 1e-3f;
    };
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(proche(fois2(a.groupes[i].getBounds()), b.groupes[i].getBounds())) << "group " << i;
    EXPECT_TRUE(proche(fois2(a.nom.getBounds()), b.nom.getBounds()))
        << a.nom.getBounds().toString() << " / " << b.nom.getBounds().toString();
    // Including the gap between icon and word mark.
    EXPECT_NEAR(2.0f * (premierContour(a.nom).getX() - a.icone.getRight()),
                premierContour(b.nom).getX() - b.icone.getRight(), 1e-3f);
}

TEST(Logo, TroisGroupesDeMoinsEnMoinsOpaques)
{
    // Large enough that a bar is several pixels wide, on a transparent image: the alpha read in the
    // middle of a bar is the group's opacity.
    juce::Image image(juce::Image::ARGB, 560, 140, true);
    const juce::Colour encre(0xff0b1220);
    {
        juce::Graphics g(image);
        delai::dessinerLogo(g, {10.0f, 70.0f}, 60.0f, encre, juce::Colour(0xfff47a6e),
                            juce::Colour(0xffb4304a));
    }
    enregistrer(image, "logo_60.png");
    const float s = 1.5f * 60.0f / 80.0f;
    const auto pixel = [&](float u, float v)
    {
        return image.getPixelAt(juce::roundToInt(10.0f + s * (u - 4.5f)),
                                juce::roundToInt(70.0f + s * (v - 50.0f)));
    };

    // Bar 2 (group 1), bar 5 (group 2), bar 8 (group 3), each sampled at its centre line.
    EXPECT_NEAR(pixel(18.5f, 60.0f).getAlpha(), 255, 2);
    EXPECT_NEAR(pixel(50.0f, 60.0f).getAlpha(), 0.62 * 255, 3);
    EXPECT_NEAR(pixel(81.5f, 75.0f).getAlpha(), 0.36 * 255, 3);
    // Between the bars nothing is painted.
    EXPECT_EQ(pixel(13.25f, 60.0f).getAlpha(), 0);
    // One gradient across the icon: lighter coral at the bottom left, darker at the top right.
    const auto basGauche = pixel(8.0f, 85.0f);
    const auto hautDroite = pixel(18.5f, 15.0f);
    EXPECT_GT(basGauche.getGreen(), hautDroite.getGreen() + 20);

    // The word mark is solid ink.
    int encrePleine = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 120; x < image.getWidth(); ++x)
            encrePleine += image.getPixelAt(x, y) == encre ? 1 : 0;
    EXPECT_GT(encrePleine, 500);
}
