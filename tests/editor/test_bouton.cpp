// The knob: its slider square, vertical drag over the drag distance, double-click and Alt-click reset,
// all through synthesised mouse events on the editor's component tree.

#include "Montage.h"

namespace
{
// The centre of a knob's slider square, in editor coordinates.
juce::Point<float> carre(const DelaiEditor& e, const DelaiEditor::Bouton& b)
{
    return e.getLocalArea(&b, b.curseur.getBounds()).toFloat().getCentre();
}
} // namespace

using Bouton = Montage;

TEST_F(Bouton, LeCarreDuCurseurEstCentreSurLeBouton)
{
    // Big: 126 px square on the centre (150, 104) of a 300-wide knob. Small: 66 px on (63.5, 58) of a
    // 127-wide cell, 30.5 going to the even neighbour 30.
    EXPECT_EQ(editeur->boutonFeedback->curseur.getBounds(), juce::Rectangle<int>(62, 41, 126, 126));
    EXPECT_EQ(editeur->boutonNote->curseur.getBounds(), juce::Rectangle<int>(87, 41, 126, 126));
    EXPECT_EQ(editeur->boutonMix->curseur.getBounds(), juce::Rectangle<int>(30, 25, 66, 66));
}

TEST_F(Bouton, GlisserVerticalementParcourtLaPlagePourLaDistanceDuBouton)
{
    struct Ligne
    {
        const char* id;
        std::unique_ptr<DelaiEditor::Bouton> DelaiEditor::*bouton;
        float pixels;
        float attendu; // normalised change
    };
    const Ligne cas[] = {
        {"feedback", &DelaiEditor::boutonFeedback, 160.0f, 0.5f}, // big: 320 px for the whole range
        {"largeur", &DelaiEditor::boutonLargeur, -120.0f, -0.5f}, // small: 240 px for the whole range
        {"coupeBas", &DelaiEditor::boutonCoupeBas, 60.0f, 0.25f}, // skewed: normalised, not linear
        {"drive", &DelaiEditor::boutonDrive, -50.0f, 0.0f},       // stops at the start of the range
    };
    for (const auto& c : cas)
    {
        const auto& bouton = *(editeur.get()->*c.bouton);
        const float avant = normalise(c.id);
        const auto depart = carre(*editeur, bouton);
        auto* cible = outils::Souris(*editeur).glisser(depart, depart - juce::Point<float>(0.0f, c.pixels));
        EXPECT_EQ(cible, &bouton.curseur) << c.id;
        EXPECT_NEAR(normalise(c.id) - avant, c.attendu, 0.006f)
            << c.id << " went from " << avant << " to " << normalise(c.id);
    }
}

TEST_F(Bouton, DoubleClicEtAltClicRemettentLaValeurParDefaut)
{
    hote.regler("drive", 60.0f);
    hote.regler("sortie", -7.5f);
    outils::Souris souris(*editeur);

    // On the square: back to the parameter's default.
    EXPECT_EQ(souris.doubleCliquer(carre(*editeur, *editeur->boutonDrive)), &editeur->boutonDrive->curseur);
    EXPECT_FLOAT_EQ(valeur("drive"), 0.0f);

    // Alt-click does the same.
    souris.cliquer(
        carre(*editeur, *editeur->boutonSortie),
        juce::ModifierKeys(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ(valeur("sortie"), 0.0f);

    // Outside the square (label, range labels) the knob takes the pointer, for its help, but a
    // double click there changes nothing.
    hote.regler("drive", 60.0f);
    const auto b = editeur->boutonDrive->getBounds().toFloat();
    for (const auto p : {juce::Point<float>(b.getCentreX(), b.getY() + 6.0f),     // label
                         juce::Point<float>(b.getX() + 12.0f, b.getY() + 88.0f)}) // start label
    {
        EXPECT_EQ(souris.cibleA(p), editeur->boutonDrive.get()) << p.toString();
        souris.doubleCliquer(p);
    }
    EXPECT_FLOAT_EQ(valeur("drive"), 60.0f);
}

TEST_F(Bouton, LAutomationDeLHoteBougeLeBouton)
{
    hote.regler("feedback", 110.0f);
    EXPECT_DOUBLE_EQ(editeur->boutonFeedback->curseur.getValue(), 110.0);
    EXPECT_NEAR(editeur->boutonFeedback->angleValeur(), 0.75f * juce::MathConstants<float>::pi, 1e-4f);

    // A bipolar range starts its arc at 0: OUTPUT at 0 dB has none, at −12 dB it runs to the start.
    hote.regler("sortie", 0.0f);
    EXPECT_FALSE(editeur->boutonSortie->arcVisible());
    EXPECT_NEAR(editeur->boutonSortie->angleOrigine(), 0.0f, 1e-4f);
    hote.regler("sortie", -12.0f);
    EXPECT_TRUE(editeur->boutonSortie->arcVisible());
    EXPECT_NEAR(editeur->boutonSortie->angleValeur(), -0.75f * juce::MathConstants<float>::pi, 1e-4f);

    // A skewed range: the pointer follows the skewed proportion (200 Hz sits at the middle).
    hote.regler("coupeBas", 200.0f);
    EXPECT_NEAR(editeur->boutonCoupeBas->angleValeur(), 0.0f, 2e-3f);
}

TEST(BoutonSansParametre, UnIdentifiantInconnuLaisseLeBoutonSansAttache)
{
    DelaiProcessor p;
    DelaiEditor::Bouton b(p.etat, "inconnu", nullptr, false, DelaiEditor::Bouton::Couleur::vive,
                          [](double v) { return juce::String(v); }, nullptr, nullptr, {});
    b.setBounds(0, 0, 127, 128);
    EXPECT_EQ(b.attache, nullptr);
    EXPECT_TRUE(b.libelle.isEmpty());
    // It still paints (the slider's own default value) and takes no parameter with it.
    b.curseur.setValue(0.7);
    EXPECT_TRUE(b.createComponentSnapshot(b.getLocalBounds()).isValid());
    EXPECT_FLOAT_EQ(p.etat.getParameter("drive")->getValue(), 0.0f);
}
