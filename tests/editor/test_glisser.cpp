// Fine drag with Shift, no velocity mode on any modifier, and the mouse wheel, through synthesised
// mouse events on the editor's component tree.

#include "Gestes.h"
#include "Montage.h"

namespace
{
juce::Point<float> carre(const DelaiEditor& e, const DelaiEditor::Bouton& b)
{
    return e.getLocalArea(&b, b.curseur.getBounds()).toFloat().getCentre();
}
const juce::ModifierKeys GAUCHE(juce::ModifierKeys::leftButtonModifier);
} // namespace

using Glisser = Montage;

TEST_F(Glisser, MajusculeGlisseAUnCinquiemeDeLaVitesse)
{
    // FEEDBACK (320 px for the whole range): 100 px up plain, then with Shift, in many small moves.
    struct Cas
    {
        juce::ModifierKeys mods;
        float attendu; // normalised change
    };
    for (const auto c : {Cas{GAUCHE, 100.0f / 320.0f},
                         Cas{GAUCHE.withFlags(juce::ModifierKeys::shiftModifier), 0.2f * 100.0f / 320.0f}})
    {
        hote.regler("feedback", 0.0f);
        const auto depart = carre(*editeur, *editeur->boutonFeedback);
        outils::Souris(*editeur).glisser(depart, depart - juce::Point<float>(0.0f, 100.0f), 50, c.mods);
        // FEEDBACK's 1 % grid: within half a step of 110.
        EXPECT_NEAR(normalise("feedback"), c.attendu, 0.5f / 110.0f)
            << "moved " << normalise("feedback") << " of the range, expected " << c.attendu;
    }

    // Shift pressed half way: the first half at full speed, the second at a fifth, no jump.
    hote.regler("largeur", 0.0f);
    auto& curseur = editeur->boutonLargeur->curseur; // small: 240 px for the whole range
    const auto centre = carre(*editeur, *editeur->boutonLargeur);
    outils::Souris souris(*editeur);
    souris.appuyer(centre);
    const auto t = juce::Time::getCurrentTime();
    auto glisse = [&](float dy, juce::ModifierKeys mods)
    {
        const auto p = curseur.getLocalPoint(editeur.get(), centre - juce::Point<float>(0.0f, dy));
        curseur.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f,
                                           0.0f, 0.0f, 0.0f, 0.0f, &curseur, &curseur, t,
                                           curseur.getLocalPoint(editeur.get(), centre), t, 1, true));
    };
    for (int i = 1; i <= 60; ++i)
        glisse(static_cast<float>(i), GAUCHE);
    const float mi = normalise("largeur");
    for (int i = 61; i <= 120; ++i)
        glisse(static_cast<float>(i), GAUCHE.withFlags(juce::ModifierKeys::shiftModifier));
    souris.relacher(centre - juce::Point<float>(0.0f, 120.0f));
    EXPECT_NEAR(mi, 60.0f / 240.0f, 0.006f);
    EXPECT_NEAR(normalise("largeur") - mi, 0.2f * 60.0f / 240.0f, 0.006f)
        << "after Shift: " << normalise("largeur") - mi;
}

TEST_F(Glisser, AucunModificateurNePasseEnModeVitesse)
{
    // Alt resets, Ctrl/Cmd opens the typed entry: none of them turns the drag into the framework's
    // velocity mode (which would move the value by the mouse's speed).
    for (const auto* b : {editeur->boutonMix.get(), editeur->boutonFeedback.get()})
        EXPECT_FALSE(b->curseur.getVelocityModeIsSwappable());

    hote.regler("mix", 25.0f);
    const auto depart = carre(*editeur, *editeur->boutonMix);
    outils::Souris(*editeur).glisser(depart, depart - juce::Point<float>(0.0f, 60.0f), 10,
                                     GAUCHE.withFlags(juce::ModifierKeys::commandModifier));
    EXPECT_FLOAT_EQ(valeur("mix"), 25.0f) << "a Ctrl-drag opens the field and moves nothing";
    EXPECT_NE(editeur->boutonMix->champ, nullptr);
}

TEST_F(Glisser, LaMoletteFaitUnPasPartoutSurLeBouton)
{
    Gestes gestes(processeur);
    auto& b = *editeur->boutonDrive;
    juce::MouseWheelDetails cran{};
    cran.deltaY = 50.0f / 256.0f; // one notch of a wheel mouse
    auto tourner = [&](juce::Point<float> p, float sens)
    {
        auto* cible = editeur->getComponentAt(p.roundToInt());
        const auto l = cible->getLocalPoint(editeur.get(), p);
        static int temps = 0;
        const auto t = juce::Time(1000000 + ++temps); // the framework ignores a repeated event time
        auto details = cran;
        details.deltaY *= sens;
        cible->mouseWheelMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), l, {}, 1.0f,
                                               0.0f, 0.0f, 0.0f, 0.0f, cible, cible, t, l, t, 0, false),
                              details);
        return cible;
    };
    const auto boite = b.getBounds().toFloat();
    for (const auto p : {carre(*editeur, b), juce::Point<float>(boite.getCentreX(), boite.getY() + 6.0f),
                         juce::Point<float>(boite.getCentreX(), boite.getBottom() - 4.0f)})
    {
        hote.regler("drive", 50.0f);
        gestes.vider();
        tourner(p, 1.0f);
        const float monte = valeur("drive");
        EXPECT_GT(monte, 50.0f) << p.toString();
        EXPECT_LT(monte, 60.0f) << p.toString();
        EXPECT_EQ(gestes.de(idx::drive), "bve") << p.toString();
        tourner(p, -1.0f);
        EXPECT_LT(valeur("drive"), monte) << p.toString();
    }
}
