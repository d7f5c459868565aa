// Typed values: the field a user opens on a knob (the reader itself is tested with the processor).

#include "Gestes.h"
#include "Montage.h"
#include "ChampSaisie.h"

#include <vector>

namespace
{
juce::String u(const char* t)
{
    return juce::String::fromUTF8(t);
}
} // namespace

using Saisie = Montage;

namespace
{
juce::Point<float> carre(const DelaiEditor& e, const DelaiEditor::Bouton& b)
{
    return e.getLocalArea(&b, b.curseur.getBounds()).toFloat().getCentre();
}

// Types `texte` over the field's selection and presses Enter, as a user does; the framework
// delivers Enter through its message loop.
void taper(juce::TextEditor& champ, const juce::String& texte)
{
    champ.insertTextAtCaret(texte);
    champ.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}
} // namespace

TEST_F(Saisie, CtrlClicOuvreUnChampQuiRegleLeBoutonEnUnGeste)
{
    auto& e = *editeur;
    Gestes gestes(processeur);
    struct Cas
    {
        DelaiEditor::Bouton* bouton;
        const char* id;
        int index;
        const char* texte;
        float attendu;
    };
    const Cas cas[] = {
        {e.boutonCoupeHaut.get(), "coupeHaut", idx::coupeHaut, "1,5 kHz", 1500.0f},
        {e.boutonCoupeHaut.get(), "coupeHaut", idx::coupeHaut, "OFF", 20000.0f},
        {e.boutonCoupeBas.get(), "coupeBas", idx::coupeBas, "300", 300.0f},
        {e.boutonSortie.get(), "sortie", idx::sortie, "−6 dB", -6.0f},
        {e.boutonSortie.get(), "sortie", idx::sortie, "-3,5", -3.5f},
        {e.boutonMix.get(), "mix", idx::mix, "35 %", 35.0f},
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::commandModifier |
                                  juce::ModifierKeys::leftButtonModifier);
    for (const auto& c : cas)
    {
        const float avant = valeur(c.id);
        gestes.vider();
        outils::Souris(e).cliquer(carre(e, *c.bouton), ctrl);
        EXPECT_FLOAT_EQ(valeur(c.id), avant) << c.texte << ": the click itself changes nothing";
        ASSERT_NE(c.bouton->champ, nullptr) << c.texte;
        auto& champ = *c.bouton->champ;
        EXPECT_TRUE(champ.isVisible());
        // Over the value text, showing it, all selected so that typing replaces it.
        EXPECT_EQ(champ.getText(), c.bouton->texteValeur(c.bouton->curseur.getValue()));
        EXPECT_EQ(champ.getHighlightedRegion().getLength(), champ.getText().length());
        EXPECT_TRUE(c.bouton->getLocalBounds().contains(champ.getBounds()));

        taper(champ, u(c.texte));
        EXPECT_NEAR(valeur(c.id), c.attendu, 1e-3f) << c.texte;
        EXPECT_EQ(gestes.de(c.index), "bve") << c.texte << ": " << gestes.tout();
        EXPECT_TRUE(c.bouton->champ == nullptr || !c.bouton->champ->isVisible())
            << c.texte << ": field closed";
    }
}

TEST_F(Saisie, UnCtrlClicSurLeBoutonDontLeChampEstOuvertGardeLaSaisie)
{
    // A second Ctrl-click on the knob while its field is open: what was typed is applied, as leaving
    // the field applies it, and a new field opens on the new value.
    auto& e = *editeur;
    auto& b = *e.boutonCoupeBas;
    Gestes gestes(processeur);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::commandModifier |
                                  juce::ModifierKeys::leftButtonModifier);
    outils::Souris(e).cliquer(carre(e, b), ctrl);
    ASSERT_TRUE(b.champ != nullptr && b.champ->isVisible());
    b.champ->insertTextAtCaret("450");
    // Say the keyboard was on the MIX knob before the first click: that is where it goes back
    // when the entry ends, whatever the field's closing does with it meanwhile.
    b.focusAvantSaisie = e.boutonMix.get();
    outils::Souris(e).cliquer(carre(e, b), ctrl);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_FLOAT_EQ(valeur("coupeBas"), 450.0f) << "the typed entry lost";
    EXPECT_EQ(gestes.de(idx::coupeBas), "bve") << gestes.tout();
    ASSERT_TRUE(b.champ != nullptr && b.champ->isVisible());
    EXPECT_EQ(b.champ->getText(), "450 Hz");
    EXPECT_EQ(b.champ->getHighlightedRegion().getLength(), b.champ->getText().length());
    EXPECT_EQ(b.focusAvantSaisie.getComponent(), e.boutonMix.get());
}

TEST_F(Saisie, UneSaisieIllisibleNeChangeRienEtLeDitDansLeChamp)
{
    auto& b = *editeur->boutonCoupeBas;
    Gestes gestes(processeur);
    for (const char* texte : {"abc", "35 %", "", "1e9", "１２", "12 kg"})
    {
        b.ouvrirSaisie();
        ASSERT_NE(b.champ, nullptr);
        b.champ->setText({}, false);
        gestes.vider();
        taper(*b.champ, u(texte));
        EXPECT_FLOAT_EQ(valeur("coupeBas"), 150.0f) << texte;
        EXPECT_EQ(gestes.tout(), "") << texte;
        ASSERT_NE(b.champ, nullptr);
        EXPECT_TRUE(b.champ->isVisible()) << texte << ": the field stays open";
        // What was typed stays, all selected, so that a typo is corrected rather than retyped; the
        // refusal is said beside it and in its tooltip.
        EXPECT_EQ(b.champ->getText(), u(texte));
        EXPECT_EQ(b.champ->getHighlightedRegion().getLength(), b.champ->getText().length()) << texte;
        EXPECT_EQ(b.champ->getTooltip(), u("Valeur non reconnue\u00a0: ex.\u00a0450\u00a0Hz, 1,5\u00a0kHz"));
        const auto* note = b.champ->note();
        ASSERT_NE(note, nullptr) << texte;
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->getParentComponent(), editeur.get())
            << "drawn over the editor, not clipped by the knob";
        const auto champ = editeur->getLocalArea(&b, b.champ->getBounds());
        EXPECT_FALSE(note->getBounds().intersects(champ)) << "beside the field, not over it";
        EXPECT_TRUE(editeur->getLocalBounds().contains(note->getBounds()));
        // Then a readable value goes through.
        b.champ->selectAll();
        b.champ->insertTextAtCaret("400 Hz");
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        EXPECT_EQ(b.champ->note(), nullptr) << "the note goes as soon as the text changes";
        taper(*b.champ, {});
        EXPECT_FLOAT_EQ(valeur("coupeBas"), 400.0f);
        EXPECT_TRUE(b.champ == nullptr || !b.champ->isVisible()) << texte;
        hote.regler("coupeBas", 150.0f);
    }

    // Escape after a refusal: the field closes and its note with it; nothing changed.
    b.ouvrirSaisie();
    b.champ->setText("abc", false);
    taper(*b.champ, {});
    juce::Component::SafePointer<juce::Component> note = b.champ->note();
    ASSERT_NE(note, nullptr);
    b.champ->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_TRUE(note == nullptr || !note->isShowing());
    EXPECT_FLOAT_EQ(valeur("coupeBas"), 150.0f);
}

TEST_F(Saisie, UnNombreSeulEstDansLUniteQueMontreLeBouton)
{
    auto& e = *editeur;
    hote.regler("sync", 0.0f); // the TIME knob in milliseconds
    struct Cas
    {
        DelaiEditor::Bouton* bouton;
        const char* id;
        float avant;
        const char* montre; // the value text the field opens with
        const char* texte;
        float attendu;
    };
    const Cas cas[] = {
        {e.boutonCoupeHaut.get(), "coupeHaut", 8000.0f, "8,00 kHz", "12", 12000.0f},
        {e.boutonCoupeHaut.get(), "coupeHaut", 8000.0f, "8,00 kHz", "12,5", 12500.0f},
        {e.boutonCoupeHaut.get(), "coupeHaut", 20000.0f, "OFF", "9", 9000.0f},
        // A unit written is read as written, whatever the knob shows.
        {e.boutonCoupeHaut.get(), "coupeHaut", 8000.0f, "8,00 kHz", "12000 Hz", 12000.0f},
        {e.boutonCoupeHaut.get(), "coupeHaut", 8000.0f, "8,00 kHz", "12k", 12000.0f},
        {e.boutonCoupeHaut.get(), "coupeHaut", 8000.0f, "8,00 kHz", "12 kHz", 12000.0f},
        {e.boutonTemps.get(), "temps", 1500.0f, "1,50 s", "2", 2000.0f},
        {e.boutonTemps.get(), "temps", 1500.0f, "1,50 s", "450ms", 450.0f},
        {e.boutonTemps.get(), "temps", 1500.0f, "1,50 s", "1,2 s", 1200.0f},
        {e.boutonTemps.get(), "temps", 300.0f, "300 ms", "450", 450.0f},
        {e.boutonTemps.get(), "temps", 300.0f, "300 ms", "1,2 s", 1200.0f},
        {e.boutonCoupeBas.get(), "coupeBas", 150.0f, "150 Hz", "300", 300.0f},
        {e.boutonCoupeBas.get(), "coupeBas", 1500.0f, "1,50 kHz", "1,8", 1800.0f},
        {e.boutonCoupeBas.get(), "coupeBas", 1500.0f, "1,50 kHz", "450 Hz", 450.0f},
        {e.boutonSortie.get(), "sortie", 0.0f, "0,0 dB", "−6", -6.0f},
        {e.boutonMix.get(), "mix", 25.0f, "25 %", "40", 40.0f},
    };
    for (const auto& c : cas)
    {
        hote.regler(c.id, c.avant);
        c.bouton->ouvrirSaisie();
        ASSERT_NE(c.bouton->champ, nullptr) << c.id;
        EXPECT_EQ(c.bouton->champ->getText(), u(c.montre));
        taper(*c.bouton->champ, u(c.texte));
        EXPECT_NEAR(valeur(c.id), c.attendu, 1e-3f) << c.montre << ", then \"" << c.texte << "\"";
    }
}

TEST_F(Saisie, HorsPlageLimiteEtLeDitSousLeBouton)
{
    auto& e = *editeur;
    hote.regler("sync", 0.0f);
    Gestes gestes(processeur);
    struct Cas
    {
        DelaiEditor::Bouton* bouton;
        const char* id;
        int index;
        const char* texte;
        float attendu;
        const char* message;
    };
    const Cas cas[] = {
        {e.boutonCoupeHaut.get(), "coupeHaut", idx::coupeHaut, "25 kHz", 20000.0f, "max 20 kHz"},
        {e.boutonCoupeHaut.get(), "coupeHaut", idx::coupeHaut, "500 Hz", 1000.0f, "min 1 kHz"},
        {e.boutonCoupeBas.get(), "coupeBas", idx::coupeBas, "5", 20.0f, "min 20 Hz"},
        {e.boutonCoupeBas.get(), "coupeBas", idx::coupeBas, "3 kHz", 2000.0f, "max 2 kHz"},
        {e.boutonTemps.get(), "temps", idx::temps, "5 s", 2000.0f, "max 2 s"},
        {e.boutonTemps.get(), "temps", idx::temps, "1 ms", 3.0f, "min 3 ms"},
        {e.boutonFeedback.get(), "feedback", idx::feedback, "250", 110.0f, "max 110 %"},
        {e.boutonMix.get(), "mix", idx::mix, "-5", 0.0f, "min 0 %"},
        {e.boutonSortie.get(), "sortie", idx::sortie, "−20", -12.0f, "min −12 dB"},
        {e.boutonSortie.get(), "sortie", idx::sortie, "+13 dB", 12.0f, "max +12 dB"},
    };
    for (const auto& c : cas)
    {
        c.bouton->ouvrirSaisie();
        ASSERT_NE(c.bouton->champ, nullptr) << c.texte;
        gestes.vider();
        taper(*c.bouton->champ, u(c.texte));
        EXPECT_NEAR(valeur(c.id), c.attendu, 1e-3f) << c.texte;
        EXPECT_EQ(gestes.de(c.index), "bve") << c.texte << ": " << gestes.tout();
        // The typing is over: the field closes at once (it would otherwise keep the keyboard from
        // the host while it shows the limit).
        EXPECT_TRUE(c.bouton->champ == nullptr || !c.bouton->champ->isVisible())
            << c.texte << ": the field still open, showing \""
            << (c.bouton->champ != nullptr ? c.bouton->champ->getText() : juce::String()) << "\"";
        // The limit, in a note under the knob's value (which shows the limited value), over the editor.
        ASSERT_NE(c.bouton->noteLimite, nullptr) << c.texte;
        const auto& note = *c.bouton->noteLimite;
        EXPECT_EQ(note.texte, u(c.message)) << c.texte;
        EXPECT_TRUE(note.isVisible());
        EXPECT_EQ(note.getParentComponent(), editeur.get());
        EXPECT_TRUE(editeur->getLocalBounds().contains(note.getBounds()));
        const auto& gb = DelaiEditor::Bouton::gabarit(c.bouton->gros);
        const auto texteValeur = editeur->getLocalArea(
            c.bouton, juce::Rectangle<int>(0, gb.hautValeur, c.bouton->getWidth(), gb.hauteurValeur));
        EXPECT_FALSE(note.getBounds().intersects(texteValeur)) << c.texte << ": over the value";
    }

    // Left alone, the note goes by itself.
    juce::Component::SafePointer<juce::Component> note = e.boutonSortie->noteLimite.get();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(DelaiEditor::Bouton::DUREE_LIMITE_MS + 500);
    EXPECT_EQ(e.boutonSortie->noteLimite, nullptr);
    EXPECT_EQ(note, nullptr);

    // A key pressed just after Return (Space, for the host's transport) reaches the field if it is
    // still open; it must not leave the field open for good.
    auto& haut = *e.boutonCoupeHaut;
    haut.ouvrirSaisie();
    taper(*haut.champ, "30k");
    if (haut.champ != nullptr && haut.champ->isVisible()) haut.champ->insertTextAtCaret(" ");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(3000);
    EXPECT_TRUE(haut.champ == nullptr || !haut.champ->isVisible()) << "the field stuck open";
    EXPECT_FLOAT_EQ(valeur("coupeHaut"), 20000.0f);
}

TEST_F(Saisie, QuitterLeChampAppliqueUneSaisieLisibleEchapLAnnule)
{
    auto& b = *editeur->boutonCoupeBas;
    Gestes gestes(processeur);
    enum class Sortie
    {
        focus, // a click elsewhere, another window
        echap
    };
    struct Cas
    {
        const char* texte;
        Sortie sortie;
        float attendu;
        const char* limite; // the note beside the knob afterwards, if any
    };
    const Cas cas[] = {
        {"450 Hz", Sortie::focus, 450.0f, nullptr}, {"600", Sortie::echap, 450.0f, nullptr},
        {"abc", Sortie::focus, 450.0f, nullptr},    {"", Sortie::focus, 450.0f, nullptr},
        {"1,2k", Sortie::focus, 1200.0f, nullptr},  {"5 Hz", Sortie::focus, 20.0f, "min 20 Hz"},
    };
    for (const auto& c : cas)
    {
        b.ouvrirSaisie();
        ASSERT_NE(b.champ, nullptr);
        b.champ->setText(u(c.texte), true);
        if (c.sortie == Sortie::focus)
            b.champ->focusLost(juce::Component::focusChangedByMouseClick);
        else
            b.champ->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        EXPECT_FLOAT_EQ(valeur("coupeBas"), c.attendu) << c.texte;
        EXPECT_TRUE(b.champ == nullptr || !b.champ->isVisible()) << c.texte << ": field closed";
        if (c.limite != nullptr)
        {
            ASSERT_NE(b.noteLimite, nullptr) << c.texte;
            EXPECT_EQ(b.noteLimite->texte, u(c.limite));
        }
    }
}

TEST_F(Saisie, EntreeSurLeBoutonOuvreLeChampEchapLeFerme)
{
    auto& b = *editeur->boutonNote;
    Gestes gestes(processeur);
    EXPECT_TRUE(b.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_NE(b.champ, nullptr);
    EXPECT_EQ(b.champ->getText(), "1/4");

    // Escape: closed, nothing changed.
    b.champ->insertTextAtCaret("1/16");
    b.champ->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_TRUE(b.champ == nullptr || !b.champ->isVisible());
    EXPECT_FLOAT_EQ(valeur("note"), 3.0f);
    EXPECT_EQ(gestes.tout(), "");

    // "1/8 pointé" sets the note and the rhythm, each as one gesture.
    b.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    taper(*b.champ, u("1/8 pointé"));
    EXPECT_FLOAT_EQ(valeur("note"), 2.0f);
    EXPECT_FLOAT_EQ(valeur("rythme"), 1.0f);
    EXPECT_EQ(gestes.de(idx::note), "bve");
    EXPECT_EQ(gestes.de(idx::rythme), "bve");
}

TEST(ChampSaisie, MenuContextuelEnFrancaisAvecLesCommandesDuFramework)
{
    ChampSaisie champ;
    champ.setText("1,5 kHz", false);
    champ.selectAll();
    juce::PopupMenu menu;
    champ.addPopupMenuItems(menu, nullptr);
    juce::StringArray textes;
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
        {
            textes.add(it.getItem().text);
            ids.push_back(it.getItem().itemID);
        }
    namespace id = juce::StandardApplicationCommandIDs;
    EXPECT_EQ(textes.joinIntoString(" | "),
              u("Couper | Copier | Coller | Supprimer | Tout sélectionner | Annuler | Rétablir"));
    EXPECT_EQ(ids,
              (std::vector<int>{id::cut, id::copy, id::paste, id::del, id::selectAll, id::undo, id::redo}));

    // The items do what the framework's do.
    champ.performPopupMenuAction(id::del);
    EXPECT_EQ(champ.getText(), "");
}
