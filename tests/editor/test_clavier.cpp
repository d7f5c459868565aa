// The keyboard: focus order with Tab, the focus ring, and every key on every kind of control, each
// key change being one host gesture.

#include "MenuReglages.h"
#include "Gestes.h"
#include "Montage.h"
#include "Theme.h"

namespace
{
juce::KeyPress touche(int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress(code, mods, 0);
}
const juce::ModifierKeys MAJ(juce::ModifierKeys::shiftModifier);
} // namespace

using Clavier = Montage;

TEST_F(Clavier, TabParcourtLesControlesDansLOrdreDeLecture)
{
    // The framework's own traversal, as Tab and Shift-Tab use it.
    auto& e = *editeur;
    auto ordre = [&]
    {
        std::vector<juce::Component*> v;
        for (auto* c : e.createKeyboardFocusTraverser()->getAllComponents(&e))
            v.push_back(c);
        return v;
    };
    const std::vector<juce::Component*> grille = {
        e.boutonCoupeBas.get(), e.boutonCoupeHaut.get(), e.boutonDrive.get(), e.boutonModulation.get(),
        e.boutonDucking.get(),  e.boutonLargeur.get(),   e.boutonMix.get(),   e.boutonSortie.get()};
    auto attendu = [&](juce::Component* time)
    {
        std::vector<juce::Component*> v = {
            e.menuReglages.get(),     e.boutonAuto.get(),      time,
            e.interrupteurSync.get(), e.selecteurRythme.get(), e.boutonFeedback.get(),
            e.selecteurMode.get()};
        v.insert(v.end(), grille.begin(), grille.end());
        return v;
    };
    EXPECT_EQ(ordre(), attendu(e.boutonNote.get()));
    // The framework slider inside each knob is not a stop of its own.
    for (auto* c : ordre())
        EXPECT_FALSE(dynamic_cast<juce::Slider*>(c) != nullptr);

    // Sync off: the millisecond TIME knob takes the note knob's place.
    hote.regler("sync", 0.0f);
    e.timerCallback();
    EXPECT_EQ(ordre(), attendu(e.boutonTemps.get()));
}

TEST_F(Clavier, LesTouchesReglentLeBoutonEnUnGesteChacune)
{
    auto& e = *editeur;
    struct Cas
    {
        const char* nom;
        DelaiEditor::Bouton* bouton;
        const char* id;
        int index;
        float avant;
        juce::KeyPress touche;
        float apres;
    };
    const int haut = juce::KeyPress::upKey, bas = juce::KeyPress::downKey, droite = juce::KeyPress::rightKey,
              gauche = juce::KeyPress::leftKey;
    const Cas cas[] = {
        // 1 % of the arc, at least one step of the parameter's grid: FEEDBACK moves by 1 (1.1 → 1).
        {"feedback up", e.boutonFeedback.get(), "feedback", idx::feedback, 35.0f, touche(haut), 36.0f},
        {"feedback right", e.boutonFeedback.get(), "feedback", idx::feedback, 35.0f, touche(droite), 36.0f},
        {"feedback down", e.boutonFeedback.get(), "feedback", idx::feedback, 35.0f, touche(bas), 34.0f},
        {"feedback left", e.boutonFeedback.get(), "feedback", idx::feedback, 35.0f, touche(gauche), 34.0f},
        {"feedback page up", e.boutonFeedback.get(), "feedback", idx::feedback, 35.0f,
         touche(juce::KeyPress::pageUpKey), 46.0f},
        {"feedback page down", e.boutonFeedback.get(), "feedback", idx::feedback, 35.0f,
         touche(juce::KeyPress::pageDownKey), 24.0f},
        {"feedback home", e.boutonFeedback.get(), "feedback", idx::feedback, 35.0f,
         touche(juce::KeyPress::homeKey), 0.0f},
        {"feedback end", e.boutonFeedback.get(), "feedback", idx::feedback, 35.0f,
         touche(juce::KeyPress::endKey), 110.0f},
        {"feedback delete", e.boutonFeedback.get(), "feedback", idx::feedback, 80.0f,
         touche(juce::KeyPress::deleteKey), 35.0f},
        {"mix backspace", e.boutonMix.get(), "mix", idx::mix, 80.0f, touche(juce::KeyPress::backspaceKey),
         25.0f},
        // OUTPUT: 0.24 dB snapped to its 0.1 dB grid; Shift: one grid step.
        {"output up", e.boutonSortie.get(), "sortie", idx::sortie, 0.0f, touche(haut), 0.2f},
        {"output shift up", e.boutonSortie.get(), "sortie", idx::sortie, 0.0f, touche(haut, MAJ), 0.1f},
        {"output shift down", e.boutonSortie.get(), "sortie", idx::sortie, 0.0f, touche(bas, MAJ), -0.1f},
        // The note knob: one note per step, whatever the proportion.
        {"note up", e.boutonNote.get(), "note", idx::note, 3.0f, touche(haut), 4.0f},
        {"note shift down", e.boutonNote.get(), "note", idx::note, 3.0f, touche(bas, MAJ), 2.0f},
        {"note end", e.boutonNote.get(), "note", idx::note, 3.0f, touche(juce::KeyPress::endKey), 5.0f},
    };
    Gestes gestes(processeur);
    for (const auto& c : cas)
    {
        hote.regler(c.id, c.avant);
        gestes.vider();
        EXPECT_TRUE(c.bouton->keyPressed(c.touche)) << c.nom;
        EXPECT_NEAR(valeur(c.id), c.apres, 1e-4f) << c.nom;
        EXPECT_EQ(gestes.de(c.index), "bve") << c.nom << ": " << gestes.tout();
    }

    // A key that would not change the value makes no gesture; keys of the host's shortcuts pass.
    hote.regler("feedback", 110.0f);
    gestes.vider();
    EXPECT_TRUE(e.boutonFeedback->keyPressed(touche(haut)));
    EXPECT_EQ(gestes.tout(), "");
    EXPECT_FALSE(e.boutonFeedback->keyPressed(touche('z', juce::ModifierKeys::commandModifier)));
    EXPECT_FALSE(e.boutonFeedback->keyPressed(touche('a')));
}

TEST_F(Clavier, UnPasFinEstPlusPetitQuUnPasSurLesBoutonsContinus)
{
    // The skewed LOW CUT: 1 % of the arc and 0.1 % of it, up from 150 Hz.
    Gestes gestes(processeur);
    auto pas = [&](juce::ModifierKeys mods)
    {
        hote.regler("coupeBas", 150.0f);
        editeur->boutonCoupeBas->keyPressed(touche(juce::KeyPress::upKey, mods));
        return valeur("coupeBas") - 150.0f;
    };
    const float gros = pas({}), fin = pas(MAJ);
    EXPECT_GT(fin, 0.0f);
    EXPECT_LT(fin * 3.0f, gros) << "step " << gros << " Hz, fine step " << fin << " Hz";
}

TEST_F(Clavier, SelecteursInterrupteurEtAutoAuClavier)
{
    auto& e = *editeur;
    Gestes gestes(processeur);
    auto& rythme = *e.selecteurRythme;

    struct Cas
    {
        int code;
        float attendu;
        const char* gestes;
    };
    hote.regler("rythme", 0.0f);
    gestes.vider();
    for (const auto c : {Cas{juce::KeyPress::leftKey, 0.0f, ""}, Cas{juce::KeyPress::rightKey, 1.0f, "bve"},
                         Cas{juce::KeyPress::rightKey, 2.0f, "bve"}, Cas{juce::KeyPress::rightKey, 2.0f, ""},
                         Cas{juce::KeyPress::homeKey, 0.0f, "bve"}, Cas{juce::KeyPress::endKey, 2.0f, "bve"},
                         Cas{juce::KeyPress::downKey, 1.0f, "bve"}})
    {
        gestes.vider();
        EXPECT_TRUE(rythme.keyPressed(touche(c.code)));
        EXPECT_FLOAT_EQ(valeur("rythme"), c.attendu) << c.code;
        EXPECT_EQ(gestes.de(idx::rythme), c.gestes) << c.code;
    }
    EXPECT_FALSE(rythme.keyPressed(touche(juce::KeyPress::spaceKey)));

    // Greyed while Sync is off: keys change nothing.
    hote.regler("sync", 0.0f);
    e.timerCallback();
    gestes.vider();
    rythme.keyPressed(touche(juce::KeyPress::leftKey));
    EXPECT_FLOAT_EQ(valeur("rythme"), 1.0f);
    EXPECT_EQ(gestes.tout(), "");

    // The switch: Space and Enter toggle it, one gesture each.
    for (const int code :
         {static_cast<int>(juce::KeyPress::spaceKey), static_cast<int>(juce::KeyPress::returnKey)})
    {
        const float avant = valeur("sync");
        gestes.vider();
        EXPECT_TRUE(e.interrupteurSync->keyPressed(touche(code)));
        EXPECT_FLOAT_EQ(valeur("sync"), 1.0f - avant);
        EXPECT_EQ(gestes.de(idx::sync), "bve");
    }

    // The Auto button: Space presses it as a click does (not prepared: the controller fails).
    EXPECT_TRUE(e.boutonAuto->keyPressed(touche(juce::KeyPress::spaceKey)));
    EXPECT_EQ(processeur.autoReglage.phase.load(), korvane::autoreglage::echec);
    ASSERT_TRUE(hote.disposer(2));
    hote.preparer(48000.0, 512);
    EXPECT_TRUE(e.boutonAuto->keyPressed(touche(juce::KeyPress::returnKey)));
    EXPECT_EQ(processeur.autoReglage.phase.load(), korvane::autoreglage::ecoute);
}

TEST_F(Clavier, LAnneauDeFocusSuitLeClavierPasLaSouris)
{
    auto& b = *editeur->boutonDrive;
    const auto repos = outils::photo(b);

    // Reached with the mouse: nothing changes on screen.
    b.focusGained(juce::Component::focusChangedByMouseClick);
    EXPECT_FALSE(b.anneau.visible());
    const auto clic = outils::photo(b);
    for (int y = 0; y < repos.getHeight(); y += 3)
        for (int x = 0; x < repos.getWidth(); x += 3)
            ASSERT_EQ(clic.getPixelAt(x, y), repos.getPixelAt(x, y)) << x << "," << y;

    // Reached with Tab: a ring in the palette's accent around the control.
    b.focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_TRUE(b.anneau.visible());
    const auto tab = outils::photo(b);
    const auto bord = tab.getPixelAt(1, b.getHeight() / 2);
    EXPECT_LE(outils::ecart(bord.withAlpha(1.0f), CLAIR.accent), 40) << bord.toDisplayString(true);
    EXPECT_EQ(tab.getPixelAt(b.getWidth() / 2, 58), repos.getPixelAt(b.getWidth() / 2, 58))
        << "inside unchanged";

    b.focusLost(juce::Component::focusChangedByTabKey);
    EXPECT_FALSE(b.anneau.visible());

    // Every kind of control shows it.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             editeur->selecteurMode.get(), editeur->interrupteurSync.get(), editeur->boutonAuto.get()})
    {
        const auto avant = outils::photo(*c);
        c->focusGained(juce::Component::focusChangedByTabKey);
        const auto apres = outils::photo(*c);
        int differents = 0;
        for (int y = 0; y < avant.getHeight(); ++y)
            for (int x = 0; x < avant.getWidth(); ++x)
                differents += avant.getPixelAt(x, y) != apres.getPixelAt(x, y) ? 1 : 0;
        EXPECT_GT(differents, 100) << c->getTitle();
        c->focusLost(juce::Component::focusChangedByTabKey);
    }
}
