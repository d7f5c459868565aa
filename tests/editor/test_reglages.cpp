// The preset menu in the header: its place, its menu, choosing a preset as host gestures, the
// "(modifié)" mark, user preset files saved and opened, refused files that change nothing, and a
// saved state that owes nothing to presets.

#include "Montage.h"
#include "MenuReglages.h"
#include "Theme.h"

#include <map>

namespace
{
namespace pr = korvane::presets;

// Counts what the processor reports, by parameter index: value changes, gesture starts and gesture
// ends. It lives on the test's stack, so each test removes it from the processor before it goes
// out of scope.
struct Ecouteur : juce::AudioProcessorListener
{
    // An index is present only once its event has happened, so size() gives the number of distinct
    // parameters touched. Reading an absent index with [] inserts 0, which then fails a comparison
    // with 1.
    std::map<int, int> valeurs, debuts, fins;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int i, float) override { ++valeurs[i]; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override { ++debuts[i]; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override { ++fins[i]; }
};

// Gives each test a preset folder of its own and points the menu at it, so the files listed, saved
// and deleted here are the test's own.
class Reglages : public Montage
{
  protected:
    void SetUp() override
    {
        // The base comes first: menu() goes through editeur, which has to exist before the folder
        // can be set on it.
        Montage::SetUp();
        dossier.createDirectory();
        menu().dossier = dossier;
    }
    void TearDown() override
    {
        Montage::TearDown();
        // The tests leave files in the folder, and the destructor of temp deletes a single file or
        // an empty folder, not a tree.
        dossier.deleteRecursively();
    }

    DelaiEditor::MenuReglages& menu() { return *editeur->menuReglages; }
    // Current values in the order of processeur.parametres, which the tests also index in step
    // with IDS. Snapshots are compared as exact floats, without a tolerance.
    std::vector<float> valeurs()
    {
        std::vector<float> v;
        for (auto* a : processeur.parametres)
            v.push_back(a->load());
        return v;
    }
    // Turns a factory preset's name into its menu id: its index in usine() added to PREMIER_USINE,
    // so the third preset gives PREMIER_USINE + 2. The name must exist, since the pointer
    // subtraction only has a meaning inside that array.
    int idUsine(const char* nom)
    {
        const auto* p = pr::trouverUsine(juce::String::fromUTF8(nom));
        return DelaiEditor::MenuReglages::PREMIER_USINE + static_cast<int>(p - pr::usine().data());
    }

    // Pixels of the footer line in the amber of refusals, in the editor as painted.
    int ambreDuPied()
    {
        juce::Image image(juce::Image::RGB, 1160, 680, true);
        {
            juce::Graphics g(image);
            // Painted into an image, so the test reads the footer without a window on the screen.
            editeur->paintEntireComponent(g, false);
        }
        int n = 0;
        const auto a = SOMBRE.ambreTexte;
        for (int y = 612; y < 630; ++y)
            for (int x = 22; x < 1138; ++x)
            {
                const auto c = image.getPixelAt(x, y);
                // The three channel differences are summed and must stay under 12: a pixel off by
                // 3 in each channel (9) counts, one off by 4 in each (12) does not. The solid
                // parts of letters count; edges blended far into the background do not.
                n += std::abs(c.getRed() - a.getRed()) + std::abs(c.getGreen() - a.getGreen()) +
                                 std::abs(c.getBlue() - a.getBlue()) <
                             12
                         ? 1
                         : 0;
            }
        return n;
    }

    // Must stay declared before dossier, which is initialised from it: members are built in
    // declaration order.
    juce::TemporaryFile temp;
    juce::File dossier = temp.getFile();
};

TEST_F(Reglages, LeMenuEstAGaucheDAutoSansRienDeplacer)
{
    EXPECT_EQ(editeur->boutonAuto->getBounds(), juce::Rectangle<int>(948, 14, 196, 32));
    // The menu ends at 740 + 196 = 936, which leaves 12 px before the auto button at 948, on the
    // same line and with the same height.
    EXPECT_EQ(menu().getBounds(), juce::Rectangle<int>(740, 14, 196, 32));
    // Clear of the subtitle painted from x = 156 in the header.
    const auto sousTitre =
        juce::String::fromUTF8("le delay : des échos calés sur le tempo, pour les voix et les leads");
    // The subtitle therefore has less than 584 px, measured in the 12 px font; a longer text or a
    // larger font would run under the menu.
    EXPECT_LT(156.0f + police(12.0f, false).getStringWidthFloat(sousTitre), 740.0f);
    EXPECT_EQ(menu().libelle, juce::String::fromUTF8("Choisir un réglage"));
    EXPECT_FALSE(menu().modifie);
}

TEST_F(Reglages, LeMenuListeUsineUtilisateurEtLesDeuxCommandes)
{
    for (const char* nom : {"Voix lead", "Chœurs"})
        juce::File(dossier.getChildFile(juce::String::fromUTF8(nom) + pr::EXTENSION)).replaceWithText("x");
    // The two preset files hold just "x", so the list goes by extension and not by content. This
    // one has another extension and must stay out of it.
    dossier.getChildFile("notes.txt").replaceWithText("pas un réglage");
    // Chosen before the menu is built, so that one entry has a tick to check.
    menu().choisir(idUsine("Bande usée"));

    juce::StringArray textes;
    juce::StringArray coches;
    const auto liste = menu().construireMenu();
    for (juce::PopupMenu::MenuItemIterator it(liste); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator) continue;
        textes.add(item.text);
        if (item.isTicked) coches.add(item.text);
    }
    // Section titles come out of the iterator as items too, so they belong to the expected list.
    // The user presets are expected in alphabetical order, although "Voix lead" was created first.
    juce::StringArray attendu{juce::String::fromUTF8("Réglages d'usine")};
    for (const auto& p : pr::usine())
        attendu.add(p.nom);
    for (const char* t :
         {"Mes réglages", "Chœurs", "Voix lead", "Enregistrer le réglage…", "Ouvrir un fichier…"})
        attendu.add(juce::String::fromUTF8(t));
    EXPECT_EQ(textes, attendu) << textes.joinIntoString(" | ");
    EXPECT_EQ(coches, juce::StringArray{juce::String::fromUTF8("Bande usée")});
}

TEST_F(Reglages, ChoisirUnPresetFaitUnGesteParParametreQuiChange)
{
    const auto& p = *pr::trouverUsine(juce::String::fromUTF8("Rap 1/8 pointé"));
    int differents = 0;
    // Counted before the choice, against the values the processor holds now; afterwards the
    // difference would be gone.
    for (size_t i = 0; i < IDS.size(); ++i)
        differents += pr::differe(*processeur.etat.getParameter(IDS[i]), p.valeurs[i]) ? 1 : 0;

    Ecouteur e;
    processeur.addListener(&e);
    menu().choisir(idUsine("Rap 1/8 pointé"));
    processeur.removeListener(&e);

    // One entry per parameter that began a gesture. Equality with the count above means that a
    // parameter already at the preset's value gets no gesture.
    EXPECT_EQ(static_cast<int>(e.debuts.size()), differents);
    // Each gesture must hold exactly one begin, one value change and one end; a second write to
    // the same parameter would make its count 2.
    for (const auto& [i, n] : e.debuts)
        EXPECT_TRUE(n == 1 && e.fins[i] == 1 && e.valeurs[i] == 1) << IDS[static_cast<size_t>(i)];
    // Exact equality: the values must not drift on their way through the host's normalised range.
    for (size_t i = 0; i < IDS.size(); ++i)
        EXPECT_EQ(processeur.parametres[i]->load(), p.valeurs[i]) << IDS[i];
    EXPECT_EQ(menu().libelle, p.nom);
    EXPECT_FALSE(menu().modifie);
}

TEST_F(Reglages, ModifieApresUnBoutonTourneEtPlusQuandIlRevient)
{
    menu().choisir(idUsine("Ping-pong à la noire"));
    const float avant = valeur("feedback");
    // A real drag on the FEEDBACK knob, then the menu's next refresh.
    outils::Souris(*editeur).glisser(centreDe(*editeur->boutonFeedback),
                                     centreDe(*editeur->boutonFeedback) - juce::Point<float>(0.0f, 40.0f));
    // Guards the check below: if the drag missed the knob, the missing mark would be blamed on the
    // menu.
    ASSERT_NE(valeur("feedback"), avant);
    menu().majEtat();
    EXPECT_TRUE(menu().modifie);
    EXPECT_EQ(menu().libelle, juce::String::fromUTF8("Ping-pong à la noire"));

    // Back to the exact earlier value by way of the host. The mark has to vanish, so it follows
    // from comparing values and is not a flag that stays set after the first change.
    hote.regler("feedback", avant);
    menu().majEtat();
    EXPECT_FALSE(menu().modifie);
}

TEST_F(Reglages, UnPresetChargeParLHoteEstReconnuALOuverture)
{
    // The editor is closed while the values are applied, so the new one can only recognise the
    // preset from the parameters. Its menu has not been given the test folder, and this test
    // writes no file.
    editeur.reset();
    pr::appliquer(processeur.etat, pr::trouverUsine(juce::String::fromUTF8("Téléphone"))->valeurs);
    editeur = std::make_unique<DelaiEditor>(processeur);
    EXPECT_EQ(editeur->menuReglages->libelle, juce::String::fromUTF8("Téléphone"));
    EXPECT_FALSE(editeur->menuReglages->modifie);
}

TEST_F(Reglages, AllerRetourDUnReglageUtilisateur)
{
    menu().choisir(idUsine("Doublage large"));
    // Two values move off the factory preset, so the saved set is the user's own and choosing
    // "Doublage large" again could not reproduce it.
    hote.regler("sortie", -2.5f);
    hote.regler("temps", 31.7f);
    const auto sauve = valeurs();
    const auto f = dossier.getChildFile(juce::String("Ma voix") + pr::EXTENSION);
    ASSERT_TRUE(menu().enregistrer(f));
    EXPECT_EQ(menu().libelle, "Ma voix");
    EXPECT_FALSE(menu().modifie);

    // Every parameter moved away, then the file chosen from the menu.
    const std::vector<std::pair<const char*, float>> autres = {
        {"sync", 1.0f},        {"note", 0.0f},   {"rythme", 2.0f},       {"temps", 1500.0f},
        {"feedback", 90.0f},   {"mode", 2.0f},   {"coupeHaut", 1500.0f}, {"coupeBas", 30.0f},
        {"modulation", 90.0f}, {"drive", 80.0f}, {"ducking", 10.0f},     {"largeur", 5.0f},
        {"mix", 80.0f},        {"sortie", 9.0f}};
    // The list has to cover every parameter in IDS with a value other than the saved one. A new
    // parameter needs a line here, or the assertion below stops the test.
    for (const auto& [id, v] : autres)
        hote.regler(id, v);
    // A parameter still at its saved value would pass the final comparison even if the file did
    // not restore it.
    for (size_t i = 0; i < IDS.size(); ++i)
        ASSERT_NE(processeur.parametres[i]->load(), sauve[i]) << IDS[i];
    menu().majEtat();
    EXPECT_TRUE(menu().modifie);

    // Built before choosing, as when a user opens the menu. "Ma voix" is the only preset file in
    // the folder, so the first user id stands for it.
    menu().construireMenu();
    menu().choisir(DelaiEditor::MenuReglages::PREMIER_UTILISATEUR);
    // Exact again, so 31.7 must survive being written to the file and read back.
    EXPECT_EQ(valeurs(), sauve);
    EXPECT_EQ(menu().libelle, "Ma voix");
    EXPECT_FALSE(menu().modifie);
    EXPECT_TRUE(menu().message.isEmpty());
}

TEST_F(Reglages, EnregistrerAjouteLExtensionEtDemandeAvantDeRemplacer)
{
    // What the save dialog returns is the name as typed. The desktop's choosers ask before replacing
    // the very file they return; the framework's browser leaves that to the editor.
    struct Cas
    {
        const char* tape;
        bool dialogueADemande; // the dialog asked about the name as typed, if it existed
        const char* ecrit;     // the file written
        bool demande;          // whether the editor asks (and the user answers « Remplacer »)
    };
    // The editor asks when the file to be written exists and the dialog has not already asked
    // about that very name. "Voix 2" becomes "Voix 2.vastelo", a name the dialog never saw, so the
    // editor asks. "Voix 2.vastelo" typed in a desktop chooser was already confirmed, so it does
    // not. In "Voix 2.0" the ".0" belongs to the name, and ".VASTELO" is written in lower case,
    // which again makes it another name than the one typed.
    const Cas cas[] = {
        {"Voix 2", true, "Voix 2.vastelo", true},
        {"Voix 2.0", true, "Voix 2.0.vastelo", false},
        {"Voix 2.vastelo", true, "Voix 2.vastelo", false},
        {"Voix 2.vastelo", false, "Voix 2.vastelo", true},
        {"Voix 2.VASTELO", true, "Voix 2.vastelo", true},
        {"Voix", false, "Voix.vastelo", true},
        {"Nouvelle voix", false, "Nouvelle voix.vastelo", false},
        {"Voix.xml", false, "Voix.xml.vastelo", false},
    };
    juce::StringArray questions;
    bool reponse = true;
    // Stands in for the question box and answers at once, so the file is written by the time
    // enregistrerChoisi returns. reponse is captured by reference, which lets the end of the test
    // switch to a refusal.
    menu().demander =
        [&](const juce::String& question, const juce::String& action, std::function<void(bool)> suite)
    {
        questions.add(question + " [" + action + "]");
        suite(reponse);
    };
    // Marks the files not yet overwritten: whatever no longer holds this text was written by the
    // save.
    const auto ancien = juce::String::fromUTF8("pas encore remplacé");
    for (const auto& c : cas)
    {
        SCOPED_TRACE(juce::String(c.tape) +
                     (c.dialogueADemande ? " (desktop chooser)" : " (framework browser)"));
        // Each row starts from the same two files, so a file written by one row is not counted in
        // the next.
        dossier.deleteRecursively();
        dossier.createDirectory();
        for (const char* nom : {"Voix 2.vastelo", "Voix.vastelo"})
            dossier.getChildFile(nom).replaceWithText(ancien);
        questions.clear();
        menu().enregistrerChoisi(dossier.getChildFile(c.tape), c.dialogueADemande);

        juce::StringArray ecrits;
        for (const auto& f : dossier.findChildFiles(juce::File::findFiles, false))
            if (f.loadFileAsString() != ancien) ecrits.add(f.getFileName());
        // The names are joined, so a second file written by mistake would fail here as well.
        EXPECT_EQ(ecrits.joinIntoString(" | "), c.ecrit);
        EXPECT_EQ(menu().libelle, juce::File(c.ecrit).getFileNameWithoutExtension());
        EXPECT_EQ(questions.size(), c.demande ? 1 : 0) << questions.joinIntoString(" | ");
        if (c.demande)
        {
            EXPECT_EQ(questions[0],
                      juce::String::fromUTF8("Le réglage «\u00a0") +
                          juce::File(c.ecrit).getFileNameWithoutExtension() +
                          juce::String::fromUTF8("\u00a0» existe déjà. Le remplacer\u00a0? [Remplacer]"));
        }
    }

    // « Annuler »: nothing written, and the preset shown stays what it was.
    reponse = false;
    menu().choisir(idUsine("Bande usée"));
    // The folder is as the last row left it: that row wrote "Voix.xml.vastelo", so "Voix
    // 2.vastelo" still holds the old text.
    menu().enregistrerChoisi(dossier.getChildFile("Voix 2"), true);
    EXPECT_EQ(dossier.getChildFile("Voix 2.vastelo").loadFileAsString(), ancien);
    EXPECT_EQ(menu().libelle, juce::String::fromUTF8("Bande usée"));
}

TEST_F(Reglages, UnFichierRefuseNeChangeRienEtLeDitEnBas)
{
    menu().choisir(idUsine("Ballade à la blanche"));
    // A value off the preset, so a refusal that quietly put the preset back would show up in the
    // comparison.
    hote.regler("mix", 31.0f);
    const auto avant = valeurs();

    juce::String texte;
    {
        const auto bon = dossier.getChildFile(juce::String("bon") + pr::EXTENSION);
        ASSERT_TRUE(menu().enregistrer(bon));
        texte = bon.loadFileAsString();
        // Saving made "bon" the current preset. Choosing the factory one again and setting mix to
        // 31 restores the state recorded in avant.
        menu().choisir(idUsine("Ballade à la blanche"));
        hote.regler("mix", 31.0f);
    }
    EXPECT_FALSE(menu().attendFinMessage()); // nothing to end: no timer wakes the idle editor
    // In order: XML cut in the middle of an attribute, well-formed XML with another root, a real
    // preset without its last 60 characters, and a real preset followed by 200,000 line breaks,
    // which is still well-formed and stands out by its size alone.
    const std::vector<std::pair<const char*, std::string>> mauvais = {
        {"abime", "<VASTELO><PARAM id=\"mix\" value=\"3"},
        {"etranger", "<?xml version=\"1.0\"?><PRESET><PARAM id=\"mix\" value=\"90\"/></PRESET>"},
        {"tronque", texte.substring(0, texte.length() - 60).toStdString()},
        {"enorme", texte.toStdString() + std::string(200000, '\n')},
    };
    for (const auto& [nom, contenu] : mauvais)
    {
        SCOPED_TRACE(nom);
        const auto f = dossier.getChildFile(juce::String(nom) + ".xml");
        ASSERT_TRUE(f.replaceWithData(contenu.data(), contenu.size()));
        Ecouteur e;
        processeur.addListener(&e);
        EXPECT_FALSE(menu().ouvrir(f));
        processeur.removeListener(&e);
        EXPECT_EQ(valeurs(), avant);
        // Equal values would not be enough: a load that wrote some parameters and then put them
        // back would pass that check, but the listener would have seen it.
        EXPECT_TRUE(e.debuts.empty() && e.valeurs.empty());
        EXPECT_TRUE(menu().message.startsWith(juce::String::fromUTF8("Réglage refusé : « ") + nom))
            << menu().message;
        EXPECT_EQ(menu().libelle, juce::String::fromUTF8("Ballade à la blanche"));
    }

    // The refusal stays while the message loop runs for a few seconds (busy or not).
    juce::MessageManager::getInstance()->runDispatchLoopUntil(3000);
    // The usual display time must therefore be longer than the 3 seconds just run.
    EXPECT_TRUE(menu().message.isNotEmpty());
    EXPECT_TRUE(menu().attendFinMessage());

    // The footer shows the refusal in amber, in place of the auto-setting's message; a later good
    // choice clears it.
    EXPECT_GT(ambreDuPied(), 20);
    menu().choisir(idUsine("Slapback court"));
    EXPECT_TRUE(menu().message.isEmpty());
    EXPECT_FALSE(menu().attendFinMessage());
    // Zero also shows that the pixels counted before came from the refusal, with nothing else in
    // that strip using the colour.
    EXPECT_EQ(ambreDuPied(), 0);
}

// Left alone, a refusal leaves the footer once its time is up, by the message loop's own timers,
// and the timer stops with it.
TEST_F(Reglages, UnRefusQuitteLePiedASonHeure)
{
    // Set before the refusal so that its countdown uses it. The message is checked after 150 ms,
    // well before 400, then after about 1150 ms in total, which leaves a slow machine some room.
    menu().dureeMessageMs = 400;
    const auto f = dossier.getChildFile("abime.xml");
    ASSERT_TRUE(f.replaceWithText("<VASTELO><PARAM id=\"mix\" value=\"3"));
    EXPECT_FALSE(menu().ouvrir(f));
    ASSERT_TRUE(menu().message.isNotEmpty());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
    EXPECT_TRUE(menu().message.isNotEmpty());
    EXPECT_GT(ambreDuPied(), 20);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1000);
    EXPECT_TRUE(menu().message.isEmpty());
    EXPECT_FALSE(menu().attendFinMessage());
    EXPECT_EQ(ambreDuPied(), 0);
}

TEST_F(Reglages, LEtatNeDoitRienAuxPresets)
{
    // Today's block for a fresh instance, byte for byte (the framework writes the parameters
    // sorted by ID).
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VASTELO><PARAM id=\"coupeBas\" value=\"150.0\"/>"
        "<PARAM id=\"coupeHaut\" value=\"8000.0\"/><PARAM id=\"drive\" value=\"0.0\"/>"
        "<PARAM id=\"ducking\" value=\"0.0\"/><PARAM id=\"feedback\" value=\"35.0\"/>"
        "<PARAM id=\"largeur\" value=\"100.0\"/><PARAM id=\"mix\" value=\"25.0\"/>"
        "<PARAM id=\"mode\" value=\"2.0\"/><PARAM id=\"modulation\" value=\"10.0\"/>"
        "<PARAM id=\"note\" value=\"3.0\"/><PARAM id=\"rythme\" value=\"0.0\"/>"
        "<PARAM id=\"sortie\" value=\"0.0\"/><PARAM id=\"sync\" value=\"1.0\"/>"
        "<PARAM id=\"temps\" value=\"300.0\"/></VASTELO>";
    // The expected block is 4 bytes of tag, 4 bytes of length in the machine's byte order, then
    // the text and its closing zero. The length leaves out that zero, so the block is 9 bytes
    // longer than the text.
    juce::MemoryBlock attendu;
    attendu.append("VC2!", 4);
    const auto n = static_cast<std::uint32_t>(xml.size());
    attendu.append(&n, 4);
    attendu.append(xml.data(), xml.size() + 1);

    // Takes the whole block, zeros included, so the comparison covers each byte and a failure
    // prints readable text.
    const auto texte = [](const juce::MemoryBlock& b)
    { return std::string(static_cast<const char*>(b.getData()), b.getSize()); };
    DelaiProcessor neuf;
    EXPECT_EQ(texte(hote::HoteTest(neuf).sauver()), texte(attendu));
    // This instance's editor is open; a preset chosen, then every value put back: the same bytes.
    EXPECT_EQ(texte(hote.sauver()), texte(attendu));
    const auto defauts = valeurs();
    menu().choisir(idUsine("Dub qui s'emballe"));
    // Only the parameters are put back. A preset name or any other trace kept in the state by the
    // choice would make the bytes differ.
    for (size_t i = 0; i < IDS.size(); ++i)
        hote.regler(IDS[i], defauts[i]);
    EXPECT_EQ(texte(hote.sauver()), texte(attendu));
}
} // namespace
