// Typed values: the reader of typed texts, then the field a user opens on a knob.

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

TEST(LectureSaisie, TextesDeLEditeurEtNombresSimples)
{
    struct Cas
    {
        Genre genre;
        const char* texte;
        std::optional<double> valeur; // none: refused
        int rythme = -1;
    };
    const Cas cas[] = {
        // Frequencies: the editor's texts, plain numbers, kHz shorthand.
        {Genre::frequence, "1,5 kHz", 1500.0},
        {Genre::frequence, "1500", 1500.0},
        {Genre::frequence, "150 Hz", 150.0},
        {Genre::frequence, "8,00 kHz", 8000.0},
        {Genre::frequence, "1.5k", 1500.0},
        {Genre::frequence, "  250hz ", 250.0},
        {Genre::frequence, "OFF", std::nullopt},
        {Genre::frequence, "35 %", std::nullopt},
        {Genre::coupeHaut, "OFF", 20000.0},
        {Genre::coupeHaut, "off", 20000.0},
        {Genre::coupeHaut, "12,5 kHz", 12500.0},
        // Decibels: both minus signs, an explicit plus, with or without the unit.
        {Genre::decibels, "−6 dB", -6.0},
        {Genre::decibels, "-6", -6.0},
        {Genre::decibels, "+3,5 dB", 3.5},
        {Genre::decibels, "0,0 dB", 0.0},
        {Genre::decibels, "− 2.5", -2.5},
        {Genre::decibels, "6 %", std::nullopt},
        {Genre::decibels, "--6", std::nullopt},
        // Percent.
        {Genre::pourcent, "35 %", 35.0},
        {Genre::pourcent, "35%", 35.0},
        {Genre::pourcent, "35", 35.0},
        {Genre::pourcent, "12,5", 12.5},
        {Genre::pourcent, "35 dB", std::nullopt},
        // Times: ms and seconds.
        {Genre::millisecondes, "300 ms", 300.0},
        {Genre::millisecondes, "300", 300.0},
        {Genre::millisecondes, "1,50 s", 1500.0},
        {Genre::millisecondes, "2 s", 2000.0},
        {Genre::millisecondes, "2 min", std::nullopt},
        // Notes: the index 0 (1/32) … 5 (1/1) and the rhythm written with it.
        {Genre::note, "1/8 pointé", 2.0, 1},
        {Genre::note, "1/8 POINTÉ", 2.0, 1},
        {Genre::note, "1/4", 3.0, 0},
        {Genre::note, "1/1 triolet", 5.0, 2},
        {Genre::note, "1/16 dotted", 1.0, 1},
        {Genre::note, "1/32", 0.0, 0},
        {Genre::note, "8", 2.0, 0},
        {Genre::note, "1/3", std::nullopt},
        {Genre::note, "1/8 swing", std::nullopt},
        {Genre::note, "1/64", std::nullopt},
        // Nothing that could become a number by accident.
        {Genre::pourcent, "", std::nullopt},
        {Genre::pourcent, "   ", std::nullopt},
        {Genre::pourcent, "abc", std::nullopt},
        {Genre::pourcent, "nan", std::nullopt},
        {Genre::pourcent, "inf", std::nullopt},
        {Genre::pourcent, "1e3", std::nullopt},
        {Genre::pourcent, ",", std::nullopt},
        {Genre::pourcent, "3,5,2", std::nullopt},
        {Genre::frequence, "1 2", std::nullopt},
    };
    for (const auto& c : cas)
    {
        const auto lu = saisie::lire(c.genre, u(c.texte));
        ASSERT_EQ(lu.has_value(), c.valeur.has_value()) << "\"" << c.texte << "\"";
        if (!lu) continue;
        EXPECT_DOUBLE_EQ(lu->valeur, *c.valeur) << c.texte;
        EXPECT_EQ(lu->rythme, c.rythme) << c.texte;
    }
}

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
