// The editor window: layout, the TIME knob that follows Sync, the timer's repaint rules and the theme.

#include "Montage.h"
#include "Theme.h"

using Editeur = Montage;

// Pins the fixed window size and the controls' rectangles. Moving a control means updating this
// table, and for the Auto button also the shadow card checked at the end, which uses the same
// rectangle.
TEST_F(Editeur, DispositionALaTailleParDefaut)
{
    using R = juce::Rectangle<int>;
    EXPECT_EQ(editeur->getBounds().getWidth(), 1160);
    EXPECT_EQ(editeur->getBounds().getHeight(), 680);
    EXPECT_FALSE(editeur->isResizable());

    // The two TIME knobs share one rectangle, so Sync can swap them without moving anything else.
    // The grid's last column ends at 1009 + 127 = 1136, 8 px inside the settings card's right edge
    // (16 + 1128 = 1144).
    const std::pair<const juce::Component*, R> cas[] = {
        {editeur->boutonAuto.get(), R(948, 14, 196, 32)},
        {editeur->ecran.get(), R(16, 56, 1128, 232)},
        {editeur->boutonNote.get(), R(30, 306, 300, 222)},
        {editeur->boutonTemps.get(), R(30, 306, 300, 222)},
        {editeur->boutonFeedback.get(), R(356, 306, 250, 222)},
        {editeur->interrupteurSync.get(), R(40, 528, 84, 72)},
        {editeur->selecteurRythme.get(), R(130, 528, 206, 72)},
        {editeur->selecteurMode.get(), R(361, 528, 240, 72)},
        // The grid: columns of 127 px at 628, 755, 882, 1009; rows at 312 and 464.
        {editeur->boutonCoupeBas.get(), R(628, 312, 127, 128)},
        {editeur->boutonCoupeHaut.get(), R(755, 312, 127, 128)},
        {editeur->boutonDrive.get(), R(882, 312, 127, 128)},
        {editeur->boutonModulation.get(), R(1009, 312, 127, 128)},
        {editeur->boutonDucking.get(), R(628, 464, 127, 128)},
        {editeur->boutonLargeur.get(), R(755, 464, 127, 128)},
        {editeur->boutonMix.get(), R(882, 464, 127, 128)},
        {editeur->boutonSortie.get(), R(1009, 464, 127, 128)},
    };
    // getBounds is relative to the parent, so these window positions hold only while a control's
    // parent starts at the editor's origin.
    for (const auto& [composant, attendu] : cas)
        EXPECT_EQ(composant->getBounds(), attendu)
            << composant->getTitle() << " " << composant->getBounds().toString();

    EXPECT_EQ(editeur->zoneEnTete, R(16, 12, 1128, 36));
    EXPECT_EQ(editeur->zoneEcran, R(16, 56, 1128, 232));
    EXPECT_EQ(editeur->zoneReglages, R(16, 298, 1128, 308));
    EXPECT_EQ(editeur->zonePied, R(22, 612, 1116, 18));

    // The cards that cast a shadow on the background, in order.
    const auto& cartes = editeur->fondDecor->cartes;
    // Stops the test on a wrong count, because the indexing below would read past the end of a
    // shorter list.
    ASSERT_EQ(cartes.size(), 3u);
    EXPECT_EQ(cartes[0].zone, editeur->zoneEcran.toFloat());
    EXPECT_EQ(cartes[1].zone, editeur->zoneReglages.toFloat());
    EXPECT_EQ(cartes[2].zone, R(948, 14, 196, 32).toFloat());
    EXPECT_FLOAT_EQ(cartes[2].rayon, 7.0f);
}

// Covers both routes to the swap: a direct call to timerCallback, then the running timer delivered
// by the message loop.
TEST_F(Editeur, LeBoutonTimeSuitSync)
{
    // Sync on at opening: the note-valued knob and an active RHYTHM.
    EXPECT_TRUE(editeur->boutonNote->isVisible());
    EXPECT_FALSE(editeur->boutonTemps->isVisible());
    EXPECT_TRUE(editeur->selecteurRythme->actif);

    // The host automates Sync off: one tick swaps the knobs and greys RHYTHM.
    hote.regler("sync", 0.0f);
    EXPECT_TRUE(editeur->boutonNote->isVisible()) << "nothing changes before the tick";
    editeur->timerCallback();
    EXPECT_FALSE(editeur->boutonNote->isVisible());
    EXPECT_TRUE(editeur->boutonTemps->isVisible());
    EXPECT_FALSE(editeur->selecteurRythme->actif);

    // And back on, this time through the timer's own call (which does the work only while the
    // editor is on screen, so it is called here as a shown editor's timer calls it).
    hote.regler("sync", 1.0f);
    editeur->minuterie.tic = [this] { editeur->timerCallback(); };
    // The deadline only bounds a failure: the loop leaves as soon as the knob shows, so a passing
    // run doesn't wait the five seconds.
    const auto limite = juce::Time::getMillisecondCounter() + 5000;
    // Timer callbacks arrive through the message loop, so it has to be pumped here; sleeping
    // instead would never let the tick run.
    while (!editeur->boutonNote->isVisible() && juce::Time::getMillisecondCounter() < limite)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_TRUE(editeur->boutonNote->isVisible());
    EXPECT_TRUE(editeur->selecteurRythme->actif);
}

// Builds its own processor and editor instead of using the fixture, because Sync must be set
// before the editor's constructor runs.
TEST(EditeurOuverture, UnSeulBoutonTimeVisibleDesLOuverture)
{
    for (const bool sync : {true, false})
    {
        DelaiProcessor p;
        hote::HoteTest h(p);
        h.regler("sync", sync ? 1.0f : 0.0f);
        DelaiEditor e(p);
        // A component starts hidden, and getComponentAt finds nothing in a hidden one, so the
        // mouse check below needs this even without a window on screen.
        e.setVisible(true);
        // The tick at the end of the first pass separates the two moments: pass one sees what the
        // constructor set up, pass two what timerCallback left.
        for (const char* moment : {"before the first tick", "after it"})
        {
            EXPECT_EQ(e.boutonNote->isVisible(), sync) << moment;
            EXPECT_EQ(e.boutonTemps->isVisible(), !sync) << moment;
            EXPECT_EQ(e.selecteurRythme->actif, sync) << moment;
            // The visible knob is the one that takes the mouse.
            const auto centre =
                e.getLocalArea(e.boutonNote.get(), e.boutonNote->curseur.getBounds()).getCentre();
            // The note knob's bounds stay valid while it is hidden, so its centre serves for both
            // cases; the knobs overlap there and only visibility decides which slider is hit.
            EXPECT_EQ(e.getComponentAt(centre), sync ? &e.boutonNote->curseur : &e.boutonTemps->curseur)
                << moment;
            e.timerCallback();
        }
    }
}

TEST_F(Editeur, UnChangementDeTempoRepeintLesBoutonsTimeEtLePied)
{
    // Must come before the spies are installed, or the repaints of this first tick could be
    // counted.
    editeur->timerCallback(); // settle on the current tempo
    auto& espionNote = outils::Espion::installer(*editeur->boutonNote);
    auto& espionEditeur = outils::Espion::installer(*editeur);
    const auto pied = editeur->zonePied;

    struct Cas
    {
        double tempo;
        bool repeint;
    };
    // The cases run in order, each starting from the tempo the previous one left. A shift of
    // 0.0000005 BPM counts as no change, 121 repaints once, the same 121 again does not, and 93.5
    // does.
    for (const auto c : {Cas{120.0000005, false}, Cas{121.0, true}, Cas{121.0, false}, Cas{93.5, true}})
    {
        espionNote.vider();
        espionEditeur.vider();
        processeur.tempoHote.store(c.tempo);
        editeur->timerCallback();
        // The knob must be repainted whole, while the editor only has to receive the footer's
        // rectangle.
        EXPECT_EQ(espionNote.entieres > 0, c.repeint) << c.tempo;
        EXPECT_EQ(espionEditeur.aRecu(pied), c.repeint) << c.tempo;
    }
}

TEST_F(Editeur, LEcranNEstRepeintQueSiCeQuIlDessineChange)
{
    editeur->timerCallback();
    auto& espion = outils::Espion::installer(*editeur->ecran);
    auto& duck = processeur.moteur.duckingActuelDb;

    struct Cas
    {
        const char* nom;
        std::function<void()> action;
        bool repeint;
    };
    // The actions accumulate, so their order matters. Feedback goes to 35.4, stored directly
    // because it lies off the 1 % grid, then to 36. The three ducking steps of 0.04 dB add up to
    // 0.12 dB without a repaint, and the 0.06 dB step must cause one.
    const Cas cas[] = {
        {"nothing", [] {}, false},
        {"output", [&] { hote.regler("sortie", 6.0f); }, false},
        {"drive", [&] { hote.regler("drive", 40.0f); }, false},
        {"modulation", [&] { hote.regler("modulation", 80.0f); }, false},
        {"feedback +0.4 %", [&] { processeur.parametres[idx::feedback]->store(35.4f); }, false},
        {"feedback +1 %", [&] { hote.regler("feedback", 36.0f); }, true},
        {"mix", [&] { hote.regler("mix", 40.0f); }, true},
        {"history advanced", [&] { processeur.posHist.fetch_add(1); }, true},
        {"ducking +0.04 dB", [&] { duck.store(duck.load() + 0.04f); }, false},
        {"ducking +0.04 dB again", [&] { duck.store(duck.load() + 0.04f); }, false},
        {"ducking +0.04 dB once more", [&] { duck.store(duck.load() + 0.04f); }, false},
        {"ducking +0.06 dB", [&] { duck.store(duck.load() + 0.06f); }, true},
    };
    for (const auto& c : cas)
    {
        // Cleared before the action, not just before the tick, so a repaint triggered directly by
        // the parameter change would count too.
        espion.vider();
        c.action();
        editeur->timerCallback();
        EXPECT_EQ(!espion.rien(), c.repeint) << c.nom;
    }
}

// The palette is a global pointer shared by the editors, so closing one must leave it valid for
// the other. Comparing addresses checks that it is the CLAIR object itself, not merely equal
// colours.
TEST(EditeurTheme, DeuxEditeursPeignentEnClairEtFermerLUnNeChangeRienALAutre)
{
    DelaiProcessor p1, p2;
    auto e1 = std::make_unique<DelaiEditor>(p1);
    DelaiEditor e2(p2);
    EXPECT_EQ(paletteActuelle, &CLAIR);
    // The first editor sits in a unique_ptr so it can be destroyed here while the second stays
    // open; both processors outlive their editors.
    e1.reset();
    EXPECT_EQ(paletteActuelle, &CLAIR);

    // Tooltips and menus in our colours, over the framework's light scheme whatever the system's.
    const auto& a = e2.apparence;
    EXPECT_EQ(a.findColour(juce::TooltipWindow::backgroundColourId), CLAIR.surface);
    EXPECT_EQ(a.findColour(juce::TooltipWindow::outlineColourId), CLAIR.bordure);
    EXPECT_EQ(a.findColour(juce::PopupMenu::highlightedBackgroundColourId), CLAIR.survol);
    EXPECT_EQ(a.findColour(juce::PopupMenu::highlightedTextColourId), CLAIR.texte);
    // This grey comes from the framework's light scheme, not from CLAIR, so it shows that the base
    // scheme is still in place under our own colours.
    EXPECT_EQ(a.findColour(juce::ResizableWindow::backgroundColourId), juce::Colour(0xffefefef));
    EXPECT_EQ(&e2.getLookAndFeel(), &e2.apparence);
}
