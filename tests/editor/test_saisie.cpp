// Typed values: the field a user opens on a knob (the reader itself is tested with the processor).

#include "Gestes.h"
#include "Montage.h"
#include "ChampSaisie.h"
#include "Saisie.h"

#include <optional>
#include <vector>

namespace
{
using saisie::Genre;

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
        {e.boutonFeedback.get(), "feedback", idx::feedback, "250", 110.0f}, // limited to the range
        {e.boutonMix.get(), "mix", idx::mix, "-5", 0.0f},                   // limited to the range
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

TEST_F(Saisie, UneSaisieIllisibleNeChangeRienEtLeDitDansLeChamp)
{
    auto& b = *editeur->boutonCoupeBas;
    Gestes gestes(processeur);
    for (const char* texte : {"abc", "35 %", "", "1e9"})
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
        EXPECT_TRUE(b.champ->getText().startsWith(u("illisible"))) << b.champ->getText();
        // Then a readable value goes through.
        b.champ->selectAll();
        taper(*b.champ, "400 Hz");
        EXPECT_FLOAT_EQ(valeur("coupeBas"), 400.0f);
        hote.regler("coupeBas", 150.0f);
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
