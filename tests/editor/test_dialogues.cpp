// The preset file dialogs where the desktop has no file chooser of its own: the framework's browser,
// inside the editor and in French, its questions (replacing a preset, a new folder) in the same place
// and words, and the French sizes and dates of its file list.

#include "MenuReglages.h"
#include "Montage.h"
#include "TextesDialogues.h"

namespace
{
// Every text a user can read in `racine`: labels, buttons, text fields, tooltips, list items.
juce::StringArray textes(juce::Component& racine)
{
    juce::StringArray t;
    std::function<void(juce::Component&)> lire = [&](juce::Component& c)
    {
        if (auto* l = dynamic_cast<juce::Label*>(&c)) t.add(l->getText());
        if (auto* b = dynamic_cast<juce::Button*>(&c)) t.add(b->getButtonText());
        if (auto* e = dynamic_cast<juce::TextEditor*>(&c)) t.add(e->getText());
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(&c)) t.add(client->getTooltip());
        if (auto* liste = dynamic_cast<juce::ComboBox*>(&c))
            for (int i = 0; i < liste->getNumItems(); ++i)
                t.add(liste->getItemText(i));
        for (auto* enfant : c.getChildren())
            lire(*enfant);
    };
    lire(racine);
    t.removeEmptyStrings();
    return t;
}

template <class Type> Type* chercher(juce::Component& racine, const juce::String& texte = {})
{
    if (auto* c = dynamic_cast<Type*>(&racine))
    {
        if constexpr (std::is_base_of_v<juce::Button, Type>)
        {
            if (texte.isEmpty() || c->getButtonText() == texte) return c;
        }
        else
            return c;
    }
    for (auto* enfant : racine.getChildren())
        if (auto* trouve = chercher<Type>(*enfant, texte)) return trouve;
    return nullptr;
}

void attendre()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
}

juce::String u(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

class Dialogues : public Montage
{
  protected:
    void SetUp() override
    {
        Montage::SetUp();
        dossier.createDirectory();
        menu().dossier = dossier;
        menu().chooserDuBureau = false; // whatever this machine has installed
    }
    void TearDown() override
    {
        Montage::TearDown();
        dossier.deleteRecursively();
    }
    DelaiEditor::MenuReglages& menu() { return *editeur->menuReglages; }

    juce::TemporaryFile temp;
    juce::File dossier = temp.getFile();
};
} // namespace

TEST_F(Dialogues, EnregistrerDansLEditeurEnFrancais)
{
    dossier.getChildFile("Voix 2.vastelo").replaceWithText("ancien");
    menu().choisir(DelaiEditor::MenuReglages::ENREGISTRER);
    ASSERT_NE(menu().dialogue, nullptr);
    auto* boite = menu().dialogue->fenetre();
    ASSERT_NE(boite, nullptr);
    EXPECT_TRUE(boite->isVisible());
    EXPECT_EQ(boite->getParentComponent(), editeur.get()) << "inside the editor, not a window of its own";

    const auto t = textes(*boite);
    for (const char* anglais :
         {"file:", "Save", "Cancel", "New Folder", "Go up to parent directory", "Home folder", "Desktop"})
        EXPECT_FALSE(t.contains(anglais)) << anglais << " in " << t.joinIntoString(" | ");
    for (const char* francais :
         {"Nom\u00a0:", "Enregistrer", "Annuler", "Nouveau dossier", "Dossier parent", "Dossier personnel"})
        EXPECT_TRUE(t.contains(u(francais))) << francais << " not in " << t.joinIntoString(" | ");
    EXPECT_TRUE(t.contains(u("Mon réglage.vastelo"))) << "the name offered";

    // A new folder, named in the editor's own question.
    chercher<juce::TextButton>(*boite, u("Nouveau dossier"))->triggerClick();
    attendre();
    auto* question = menu().dialogue->question();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(question->getParentComponent(), editeur.get());
    EXPECT_EQ(question->getDescription(), u("Nouveau dossier. Le nom du nouveau dossier\u00a0:"));
    chercher<juce::TextEditor>(*question)->setText("Mes voix");
    chercher<juce::TextButton>(*question, u("Créer le dossier"))->triggerClick();
    attendre();
    EXPECT_TRUE(dossier.getChildFile("Mes voix").isDirectory());
    EXPECT_FALSE(question->isVisible());

    // A name a file already has: the failure says why and what to do, in the same place.
    dossier.getChildFile("Voix.txt").replaceWithText("texte");
    chercher<juce::TextButton>(*boite, u("Nouveau dossier"))->triggerClick();
    attendre();
    chercher<juce::TextEditor>(*menu().dialogue->question())->setText("Voix.txt");
    chercher<juce::TextButton>(*menu().dialogue->question(), u("Créer le dossier"))->triggerClick();
    attendre();
    question = menu().dialogue->question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getParentComponent(), editeur.get());
    EXPECT_EQ(question->getDescription(),
              u("Nouveau dossier. Un fichier «\u00a0Voix.txt\u00a0» est déjà là\u00a0: choisissez un autre "
                "nom."));
    chercher<juce::TextButton>(*question, "OK")->triggerClick();
    attendre();

    // A preset's name typed, saved: the question before replacing it, then the file.
    chercher<juce::TextEditor>(*boite)->setText("Voix 2");
    chercher<juce::TextButton>(*boite, u("Enregistrer"))->triggerClick();
    attendre();
    EXPECT_FALSE(boite->isVisible());
    question = menu().dialogue->question();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    // (The description screen readers get: the title, then the question.)
    EXPECT_EQ(question->getDescription(),
              u("Enregistrer le réglage. Le réglage «\u00a0Voix 2\u00a0» existe déjà. Le remplacer\u00a0?"));
    EXPECT_EQ(dossier.getChildFile("Voix 2.vastelo").loadFileAsString(), "ancien");
    chercher<juce::TextButton>(*question, u("Remplacer"))->triggerClick();
    attendre();
    EXPECT_TRUE(dossier.getChildFile("Voix 2.vastelo").loadFileAsString().contains("<VASTELO"));
    EXPECT_EQ(menu().libelle, "Voix 2");
}

TEST_F(Dialogues, OuvrirDansLEditeurEnFrancais)
{
    menu().choisir(DelaiEditor::MenuReglages::ENREGISTRER);
    chercher<juce::TextButton>(*menu().dialogue->fenetre(), u("Annuler"))->triggerClick();
    attendre();
    EXPECT_FALSE(dossier.getChildFile("Mon réglage.vastelo").exists());

    menu().choisir(DelaiEditor::MenuReglages::OUVRIR);
    auto* boite = menu().dialogue->fenetre();
    ASSERT_NE(boite, nullptr);
    const auto t = textes(*boite);
    EXPECT_TRUE(t.contains("Ouvrir")) << t.joinIntoString(" | ");
    EXPECT_FALSE(t.contains("Open"));
}

TEST_F(Dialogues, RelanceePendantQueLeNavigateurLitSonDossier)
{
    // The browser reads its folder on a thread of its own and asks the dialog's filter about each
    // file: a dialog opened again while a big folder is being read must not free that filter under
    // the thread.
    const auto grand = dossier.getChildFile("Grand");
    grand.createDirectory();
    for (int i = 0; i < 3000; ++i)
        grand.getChildFile("Voix " + juce::String(i) + (i % 2 == 0 ? ".vastelo" : ".wav")).create();
    DialogueFichier d(DialogueFichier::Mode::ouvrir, u("Ouvrir un réglage"), grand, "*.vastelo;*.xml",
                      *editeur, false);
    for (int i = 0; i < 20; ++i)
        d.lancer({});
    ASSERT_NE(d.navigateur(), nullptr);
    EXPECT_TRUE(d.fenetre()->isVisible());
    EXPECT_EQ(d.fenetre()->getParentComponent(), editeur.get());
}

TEST(TextesDialogues, TaillesEtDatesALaFrancaise)
{
    struct Cas
    {
        juce::int64 octets;
        const char* texte;
    };
    for (const auto c : {Cas{0, "0\u00a0octet"}, Cas{1, "1\u00a0octet"}, Cas{2, "2\u00a0octets"},
                         Cas{712, "712\u00a0octets"}, Cas{1023, "1023\u00a0octets"}, Cas{1434, "1,4\u00a0Ko"},
                         Cas{5 * 1024 * 1024, "5,0\u00a0Mo"}})
        EXPECT_EQ(dialogues::taille(c.octets), u(c.texte)) << c.octets;
    EXPECT_EQ(dialogues::date(juce::Time(2026, 2, 12, 9, 5)), "12/03/2026 09:05");
}

TEST(TextesDialogues, LesEntreesCommencentParUneMajusculeCommeEnAnglais)
{
    // The browser's places list ("Desktop", "CD/DVD drive"…) and its buttons are capitalised in the
    // framework's English: the French too.
    for (const auto& t : dialogues::traductions())
    {
        const auto anglais = juce::String(t.anglais), francais = u(t.francais);
        if (juce::CharacterFunctions::isUpperCase(anglais[0]))
        {
            EXPECT_TRUE(juce::CharacterFunctions::isUpperCase(francais[0]))
                << t.anglais << " → " << t.francais;
        }
    }
}

TEST(TextesDialogues, UnDossierNonCreeDitPourquoi)
{
    juce::TemporaryFile temp;
    const auto ici = temp.getFile();
    ici.createDirectory();
    ici.getChildFile("Voix").replaceWithText("texte");
    struct Cas
    {
        juce::File voulu;
        const char* texte;
    };
    for (const auto& c : {Cas{ici.getChildFile("Voix"),
                              "Un fichier «\u00a0Voix\u00a0» est déjà là\u00a0: choisissez un autre nom."},
                          Cas{ici.getChildFile("absent").getChildFile("Voix 2"),
                              "Impossible de créer «\u00a0Voix 2\u00a0» ici\u00a0: essayez un autre nom ou "
                              "un autre dossier."}})
        EXPECT_EQ(dialogues::dossierNonCree(c.voulu), u(c.texte)) << c.voulu.getFullPathName();
    ici.deleteRecursively();
}
