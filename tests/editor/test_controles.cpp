// Selector, switch and Auto button: press/release semantics through the editor's component tree,
// the disabled selector, and the Auto button's texts.

#include "Montage.h"

#include "Auto.h"

#include <mutex>

using Controles = Montage;

namespace
{
// Centre of segment i of a selector's strip, in editor coordinates.
juce::Point<float> segment(const DelaiEditor& e, const DelaiEditor::Selecteur& s, int i)
{
    const float x = 2.0f + (static_cast<float>(i) + 0.5f) * s.largeurSegment();
    return e.getLocalPoint(&s, juce::Point<float>(x, 38.0f));
}
} // namespace

TEST_F(Controles, UnSelecteurChoisitDesLAppui)
{
    outils::Souris souris(*editeur);
    auto& mode = *editeur->selecteurMode;
    EXPECT_EQ(mode.choix, 2); // ping-pong by default

    EXPECT_EQ(souris.appuyer(segment(*editeur, mode, 0)), &mode);
    EXPECT_FLOAT_EQ(valeur("mode"), 0.0f) << "selected on the press, before the release";
    EXPECT_EQ(mode.choix, 0);
    souris.relacher(segment(*editeur, mode, 2));
    EXPECT_FLOAT_EQ(valeur("mode"), 0.0f) << "the release changes nothing";

    // Outside the strip (label, captions) nothing is selected.
    souris.cliquer(editeur->getLocalPoint(&mode, juce::Point<float>(120.0f, 8.0f)));
    souris.cliquer(editeur->getLocalPoint(&mode, juce::Point<float>(200.0f, 60.0f)));
    EXPECT_FLOAT_EQ(valeur("mode"), 0.0f);

    // The host's changes reach the selector through its attachment.
    hote.regler("mode", 1.0f);
    EXPECT_EQ(mode.choix, 1);
}

TEST_F(Controles, RythmeGriseSansSyncIgnoreLesClicsEtLeSurvol)
{
    outils::Souris souris(*editeur);
    auto& rythme = *editeur->selecteurRythme;
    hote.regler("sync", 0.0f);
    editeur->timerCallback();
    ASSERT_FALSE(rythme.actif);

    souris.cliquer(segment(*editeur, rythme, 1));
    EXPECT_FLOAT_EQ(valeur("rythme"), 0.0f);

    // Hover is still tracked (for when it comes back), but shows nothing while greyed.
    souris.bouger(rythme, segment(*editeur, rythme, 2));
    EXPECT_EQ(rythme.indexSurvole, 2);
    souris.sortir(rythme);
    EXPECT_EQ(rythme.indexSurvole, -1);

    hote.regler("sync", 1.0f);
    editeur->timerCallback();
    souris.cliquer(segment(*editeur, rythme, 1));
    EXPECT_FLOAT_EQ(valeur("rythme"), 1.0f);
}

TEST_F(Controles, LInterrupteurBasculeAuRelachementDansSaBande)
{
    outils::Souris souris(*editeur);
    auto& sync = *editeur->interrupteurSync;
    const auto dedans = editeur->getLocalPoint(&sync, juce::Point<float>(42.0f, 38.0f));

    // The press alone changes nothing.
    souris.appuyer(dedans);
    EXPECT_TRUE(sync.allume);
    EXPECT_FLOAT_EQ(valeur("sync"), 1.0f);

    struct Cas
    {
        const char* ou;
        juce::Point<float> relache; // in the switch's coordinates
        bool bascule;
    };
    const Cas cas[] = {
        {"inside the strip", {42.0f, 38.0f}, true},     {"top edge of the strip", {0.0f, 22.0f}, true},
        {"on the label", {42.0f, 21.5f}, false},        {"on the caption", {42.0f, 54.0f}, false},
        {"right of the switch", {84.0f, 38.0f}, false},
    };
    for (const auto& c : cas)
    {
        const float avant = valeur("sync");
        souris.appuyer(dedans);
        souris.relacher(editeur->getLocalPoint(&sync, c.relache));
        EXPECT_EQ(valeur("sync") != avant, c.bascule) << c.ou;
        EXPECT_EQ(sync.allume, valeur("sync") > 0.5f) << c.ou;
    }
}

TEST(BoutonAutoTextes, TexteSelonLaPhaseEtLaProgression)
{
    const int cap = 6 * 48000;
    struct Cas
    {
        int phase, ecrits, capacite;
        const char* texte;
    };
    const Cas cas[] = {
        {0, 0, cap, "AUTO"},
        {4, 0, cap, "AUTO"},
        {7, 0, cap, "AUTO"},
        {1, 0, cap, "LANCE LA LECTURE…"},
        {1, 72000, cap, "ÉCOUTE… 5 s"}, // 1.5 s of 6: ceil(4.5)
        {1, 1, cap, "ÉCOUTE… 6 s"},
        {1, cap - 48000, cap, "ÉCOUTE… 1 s"},
        {1, cap, cap, "CALCUL…"},
        {1, 0, 0, "LANCE LA LECTURE…"}, // no capacity
        {2, 100, cap, "CALCUL…"},
        {3, 0, cap, "ANNULER L'AUTO"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(DelaiEditor::BoutonAuto::texte(c.phase, c.ecrits, c.capacite).toStdString(), c.texte)
            << c.phase << " " << c.ecrits;
}

TEST_F(Controles, LeBoutonAutoCommenceAuRepos)
{
    EXPECT_EQ(editeur->boutonAuto->libelle, "AUTO");
    EXPECT_EQ(editeur->boutonAuto->etatVu, 0);
    EXPECT_FLOAT_EQ(editeur->boutonAuto->progression, 0.0f);
    EXPECT_FLOAT_EQ(editeur->boutonAuto->pulsation(), 0.0f);
}

namespace
{
using Phase = korvane::autoreglage::Phase;

juce::String messageAuto(DelaiProcessor& p)
{
    const std::lock_guard<std::mutex> garde(p.autoReglage.verrou);
    return p.autoReglage.message;
}
} // namespace

TEST_F(Controles, UnClicSurAutoLanceLaTransitionDeLaPhase)
{
    outils::Souris souris(*editeur);
    auto& controleur = processeur.autoReglage;
    auto& bouton = *editeur->boutonAuto;
    const auto centre = centreDe(bouton);
    auto& espion = outils::Espion::installer(*editeur);
    const auto pied = editeur->zonePied;

    // Not prepared yet: the controller fails, the button says AUTO with the amber outline, the footer
    // is repainted at once.
    EXPECT_EQ(souris.cliquer(centre), &bouton);
    EXPECT_EQ(controleur.phase.load(), Phase::echec);
    EXPECT_EQ(bouton.etatVu, Phase::echec);
    EXPECT_EQ(bouton.libelle, "AUTO");
    EXPECT_EQ(controleur.etatCible, &processeur.etat);
    EXPECT_TRUE(espion.aRecu(pied));
    editeur->timerCallback();
    EXPECT_EQ(editeur->messageAuto,
              juce::String::fromUTF8("Auto : le plugin n'est pas encore prêt : relance la lecture."));

    // Prepared: a click starts listening; nothing recorded yet.
    ASSERT_TRUE(hote.disposer(2));
    hote.preparer(48000.0, 512);
    souris.cliquer(centre);
    EXPECT_EQ(controleur.phase.load(), Phase::ecoute);
    EXPECT_EQ(bouton.libelle, juce::String::fromUTF8("LANCE LA LECTURE…"));

    // 1.5 s of sound out of 6: the countdown and a quarter of the bar, on the next tick.
    auto son = hote::sinus(2, 72000, 48000.0, 220.0, 0.5f);
    hote.traiter(son, {512});
    editeur->timerCallback();
    EXPECT_EQ(bouton.libelle, juce::String::fromUTF8("ÉCOUTE… 5 s"));
    EXPECT_NEAR(bouton.progression, 0.25f, 1e-6f);
    // While listening the dot pulses: every tick repaints the button, even with nothing new.
    auto& espionBouton = outils::Espion::installer(bouton);
    editeur->timerCallback();
    EXPECT_GT(espionBouton.entieres, 0);

    // Pressed inside, released outside: nothing.
    souris.appuyer(centre);
    souris.relacher(centre + juce::Point<float>(0.0f, 40.0f));
    EXPECT_EQ(controleur.phase.load(), Phase::ecoute);

    // A click while listening stops.
    souris.cliquer(centre);
    EXPECT_EQ(controleur.phase.load(), Phase::repos);
    editeur->timerCallback();
    EXPECT_EQ(editeur->messageAuto, juce::String::fromUTF8("Auto arrêté."));
    espionBouton.vider();
    editeur->timerCallback();
    EXPECT_TRUE(espionBouton.rien()) << "at rest, an unchanged button is not repainted";

    // Computing: a click changes nothing in the controller, but the button and footer still refresh.
    controleur.phase = Phase::calcul;
    espion.vider();
    souris.cliquer(centre);
    EXPECT_EQ(controleur.phase.load(), Phase::calcul);
    EXPECT_EQ(bouton.libelle, juce::String::fromUTF8("CALCUL…"));
    EXPECT_TRUE(espion.aRecu(pied));

    // Applied: a click puts the settings from before back.
    hote.regler("feedback", 80.0f);
    controleur.avant = {{"feedback", 35.0f}};
    controleur.phase = Phase::applique;
    editeur->timerCallback();
    EXPECT_EQ(bouton.libelle, "ANNULER L'AUTO");
    souris.cliquer(centre);
    EXPECT_EQ(controleur.phase.load(), Phase::repos);
    EXPECT_FLOAT_EQ(valeur("feedback"), 35.0f);
    EXPECT_EQ(messageAuto(processeur), juce::String::fromUTF8("Réglages d'avant l'Auto remis."));
    EXPECT_EQ(bouton.libelle, "AUTO");
}

TEST(BoutonAutoEditeur, RouvrirPendantLEcouteMontreLEtatEnCours)
{
    DelaiProcessor p;
    hote::HoteTest h(p);
    ASSERT_TRUE(h.disposer(2));
    h.preparer(48000.0, 512);
    {
        DelaiEditor e(p);
        e.setVisible(true);
        outils::Souris(e).cliquer(e.boutonAuto->getBounds().toFloat().getCentre());
        ASSERT_EQ(p.autoReglage.phase.load(), Phase::ecoute);
    }
    // Closing the editor changed nothing in the controller; the recording goes on.
    EXPECT_EQ(p.autoReglage.phase.load(), Phase::ecoute);
    auto son = hote::sinus(2, 48000 * 3, 48000.0, 220.0, 0.5f);
    h.traiter(son, {512});

    DelaiEditor e(p);
    EXPECT_EQ(e.boutonAuto->libelle, juce::String::fromUTF8("ÉCOUTE… 3 s"))
        << "shown from the constructor on";
    EXPECT_NEAR(e.boutonAuto->progression, 0.5f, 1e-6f);
    p.autoReglage.arreter();
}
