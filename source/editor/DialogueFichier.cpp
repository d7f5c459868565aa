#include "DialogueFichier.h"

#include "Theme.h"

namespace
{
// The framework's own dialog size, limited to the editor's.
constexpr int LARGEUR = 600;
constexpr int HAUTEUR = 500;

// The framework's light look in the editor's colours, with the file list in French, room for the
// file name's label, and the "parent folder" arrow drawn in the text's colour (the framework takes
// it from its default look, white, before the button knows its own).
class ApparenceDialogue : public dialogues::LignesFrancaises<juce::LookAndFeel_V4>
{
  public:
    ApparenceDialogue() : LignesFrancaises(juce::LookAndFeel_V4::getLightColourScheme())
    {
        const Palette& p = *paletteActuelle;
        setColour(juce::ResizableWindow::backgroundColourId, p.surface);
        setColour(juce::DirectoryContentsDisplayComponent::highlightColourId, p.survol);
        setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId, p.texte);
        setColour(juce::TextEditor::focusedOutlineColourId, p.accent);
        setColour(juce::PopupMenu::backgroundColourId, p.surface);
        setColour(juce::PopupMenu::highlightedBackgroundColourId, p.survol);
        setColour(juce::PopupMenu::highlightedTextColourId, p.texte);
    }

    juce::Button* createFileBrowserGoUpButton() override
    {
        auto* bouton = new juce::DrawableButton("up", juce::DrawableButton::ImageOnButtonBackground);
        juce::Path fleche;
        fleche.addArrow({50.0f, 100.0f, 50.0f, 0.0f}, 40.0f, 100.0f, 50.0f);
        juce::DrawablePath image;
        image.setFill(paletteActuelle->texteSecondaire);
        image.setPath(fleche);
        bouton->setImages(&image);
        return bouton;
    }

    void layoutFileBrowserComponent(juce::FileBrowserComponent& navigateur,
                                    juce::DirectoryContentsDisplayComponent* liste,
                                    juce::FilePreviewComponent* apercu, juce::ComboBox* chemin,
                                    juce::TextEditor* nom, juce::Button* monter) override
    {
        LignesFrancaises::layoutFileBrowserComponent(navigateur, liste, apercu, chemin, nom, monter);
        // The label sits left of the name's field, as wide as the field's left edge allows.
        nom->setBounds(nom->getBounds().withLeft(ESPACE_LIBELLE));
    }

  private:
    static constexpr int ESPACE_LIBELLE = 64; // "Nom :" at the framework's label font, and margins
};
} // namespace

// A question over the editor, in its colours: a title, the question, an optional text field, the
// action's button and, unless it only informs, « Annuler ». Return answers the action, Escape
// « Annuler ». (The framework's message box is a window of its own, made on the desktop before it
// could be put in the editor.)
class DialogueFichier::Question : public juce::Component
{
  public:
    Question(const juce::String& titre_, const juce::String& message_, const juce::String& action,
             bool avecChamp, bool avecAnnuler = true)
        : titre(titre_), message(message_)
    {
        setTitle(titre);
        setDescription(titre + ". " + message); // what a screen reader says, as for the framework's
        oui.setButtonText(action);
        non.setButtonText(juce::String::fromUTF8("Annuler"));
        oui.onClick = [this] { exitModalState(1); };
        non.onClick = [this] { exitModalState(0); };
        addAndMakeVisible(oui);
        addChildComponent(non);
        non.setVisible(avecAnnuler);
        if (avecChamp)
        {
            champ = std::make_unique<juce::TextEditor>();
            champ->onReturnKey = [this] { exitModalState(1); };
            champ->onEscapeKey = [this] { exitModalState(0); };
            addAndMakeVisible(*champ);
        }
        setWantsKeyboardFocus(true);
        setSize(LARGEUR_QUESTION, 2 * MARGE_Y + TITRE + QUESTION +
                                      (avecChamp ? AVANT_CHAMP + CHAMP + APRES_CHAMP : AVANT_BOUTONS) +
                                      BOUTONS);
    }

    juce::String texteChamp() const { return champ != nullptr ? champ->getText() : juce::String(); }
    void prendreClavier()
    {
        if (!isShowing()) return;
        if (champ != nullptr)
            champ->grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }

    bool keyPressed(const juce::KeyPress& touche) override
    {
        if (touche.isKeyCode(juce::KeyPress::returnKey))
            exitModalState(1);
        else if (touche.isKeyCode(juce::KeyPress::escapeKey))
            exitModalState(0);
        else
            return false;
        return true;
    }

    void paint(juce::Graphics& g) override
    {
        const Palette& p = *paletteActuelle;
        peindreCadre(g, getLocalBounds(), 8.0f, p.bordure);
        auto zone = getLocalBounds().reduced(MARGE_X, MARGE_Y);
        g.setColour(p.texte);
        g.setFont(police(15.0f, true));
        g.drawFittedText(titre, zone.removeFromTop(TITRE), juce::Justification::centredLeft, 1);
        g.setFont(police(14.0f, false));
        g.drawFittedText(message, zone.removeFromTop(QUESTION), juce::Justification::centredLeft, 2);
    }

    void resized() override
    {
        auto zone = getLocalBounds().reduced(MARGE_X, MARGE_Y);
        auto bas = zone.removeFromBottom(BOUTONS);
        // « Annuler » at the right; the action beside it, or in its place when it only informs.
        if (non.isVisible())
        {
            non.setBounds(bas.removeFromRight(LARGEUR_BOUTON));
            bas.removeFromRight(ENTRE_BOUTONS);
        }
        oui.setBounds(bas.removeFromRight(std::max(LARGEUR_BOUTON, oui.getBestWidthForHeight(BOUTONS) + 16)));
        if (champ != nullptr)
            champ->setBounds(zone.withTrimmedTop(TITRE + QUESTION + AVANT_CHAMP).removeFromTop(CHAMP));
    }

  private:
    // Pixels at 100 %, from the top: margins of 20 × 14 around a title (one bold 15-pixel line, in
    // 22), the question (up to two 14-pixel lines, in 44), the name's field when it asks for one (a
    // line of the framework's text field, 26, with 4 above and 20 under it), otherwise 14 of space,
    // and the buttons (28 high, 100 wide at least, 10 apart): 136 high without a field, 172 with one.
    // The width gives the question's two lines about 130 characters, the replace question with a
    // preset name of some 70, and holds both buttons with room to spare.
    static constexpr int LARGEUR_QUESTION = 460;
    static constexpr int MARGE_X = 20, MARGE_Y = 14;
    static constexpr int TITRE = 22, QUESTION = 44;
    static constexpr int AVANT_CHAMP = 4, CHAMP = 26, APRES_CHAMP = 20, AVANT_BOUTONS = 14;
    static constexpr int BOUTONS = 28, LARGEUR_BOUTON = 100, ENTRE_BOUTONS = 10;
    juce::String titre, message;
    juce::TextButton oui, non;
    std::unique_ptr<juce::TextEditor> champ;
};

DialogueFichier::DialogueFichier(Mode mode_, const juce::String& titre_, const juce::File& depart_,
                                 const juce::String& filtres_, juce::Component& parent_, bool bureau_)
    : mode(mode_), titre(titre_), depart(depart_), filtres(filtres_), parent(parent_), bureau(bureau_),
      apparence(std::make_unique<ApparenceDialogue>())
{
}

DialogueFichier::~DialogueFichier()
{
    chooser.reset(); // a desktop chooser still open is closed first, then the folder put back
    remettreDossierCourant();
    for (juce::Component* c : std::initializer_list<juce::Component*>{alerte.get(), boite.get()})
        if (c != nullptr)
        {
            c->exitModalState(0);
            c->setLookAndFeel(nullptr);
        }
    alerte.reset();
    boite.reset();
}

void DialogueFichier::afficher(std::unique_ptr<Question> q, std::function<void(int, const juce::String&)> fin)
{
    if (alerte != nullptr) alerte->setLookAndFeel(nullptr);
    alerte = std::move(q);
    alerte->setLookAndFeel(apparence.get());
    parent.addAndMakeVisible(*alerte);
    alerte->setCentrePosition(parent.getLocalBounds().getCentre());
    alerte->enterModalState(false, juce::ModalCallbackFunction::create(
                                       [moi = juce::Component::SafePointer<juce::Component>(alerte.get()),
                                        this, fin = std::move(fin)](int r)
                                       {
                                           if (moi == nullptr) return; // the dialog went first
                                           alerte->setVisible(false);
                                           if (fin) fin(r, alerte->texteChamp());
                                       }));
    alerte->prendreClavier();
}

void DialogueFichier::demander(const juce::String& question, const juce::String& action,
                               std::function<void(bool)> suite_)
{
    afficher(std::make_unique<Question>(titre, question, action, false),
             [suite = std::move(suite_)](int r, const juce::String&)
             {
                 if (suite) suite(r == 1);
             });
}

void DialogueFichier::nouveauDossier()
{
    // The framework's own question would open as a window of its own, in its default look.
    afficher(std::make_unique<Question>(TRANS("New Folder"), TRANS("Please enter the name for the folder"),
                                        TRANS("Create Folder"), true),
             [this](int r, const juce::String& texte)
             {
                 const auto nom = juce::File::createLegalFileName(texte.trim());
                 if (r != 1 || nom.isEmpty() || liste == nullptr) return;
                 const auto voulu = liste->getRoot().getChildFile(nom);
                 if (!voulu.createDirectory())
                     juce::MessageManager::callAsync(
                         [moi = juce::Component::SafePointer<juce::Component>(boite.get()), this,
                          raison = dialogues::dossierNonCree(voulu)]
                         {
                             if (moi != nullptr)
                                 afficher(std::make_unique<Question>(TRANS("New Folder"), raison, "OK", false,
                                                                     false),
                                          {});
                         });
                 liste->refresh();
             });
}

void DialogueFichier::remettreDossierCourant()
{
    if (dossierCourantAvant && dossierCourantAvant->isDirectory())
        dossierCourantAvant->setAsCurrentWorkingDirectory();
    dossierCourantAvant.reset();
}

void DialogueFichier::lancer(std::function<void(const juce::File&, bool)> suite_)
{
    suite = std::move(suite_);
    const int sens = mode == Mode::enregistrer ? juce::FileBrowserComponent::saveMode
                                               : juce::FileBrowserComponent::openMode;
    const int drapeaux = sens | juce::FileBrowserComponent::canSelectFiles;

    if (bureau && juce::FileChooser::isPlatformDialogAvailable())
    {
        // The desktop's chooser asks before replacing the file it returns, in its own words.
        chooser = std::make_unique<juce::FileChooser>(titre, depart, filtres, true);
        if (!dossierCourantAvant) dossierCourantAvant = juce::File::getCurrentWorkingDirectory();
        chooser->launchAsync(drapeaux | juce::FileBrowserComponent::warnAboutOverwriting,
                             [this](const juce::FileChooser& c)
                             {
                                 // The chooser's answer is already a full path (a relative one was
                                 // read against the chooser's folder before this call).
                                 remettreDossierCourant();
                                 if (const auto f = c.getResult(); f != juce::File() && suite) suite(f, true);
                             });
        return;
    }

    // The framework's texts in French, in its own copy of the framework (TextesDialogues.h). The
    // question before replacing a file is left to the caller, in the editor's words and look.
    dialogues::installer();
    // A browser already made goes first, its box then itself: its reading thread asks the filter
    // about each file until the browser is gone.
    if (boite != nullptr) boite->setLookAndFeel(nullptr);
    boite.reset();
    liste.reset();
    filtre = std::make_unique<juce::WildcardFileFilter>(filtres, "*", juce::String());
    liste = std::make_unique<juce::FileBrowserComponent>(drapeaux, depart, filtre.get(), nullptr);
    boite = std::make_unique<juce::FileChooserDialogBox>(titre, juce::String(), *liste, false,
                                                         paletteActuelle->surface, &parent);
    boite->setLookAndFeel(apparence.get());
    // "Nouveau dossier" asks for the name here too, rather than in a window of the framework's own.
    std::function<void(juce::Component&)> chercher = [&](juce::Component& c)
    {
        if (auto* b = dynamic_cast<juce::TextButton*>(&c);
            b != nullptr && b->getButtonText() == TRANS("New Folder"))
            b->onClick = [this] { nouveauDossier(); };
        for (auto* enfant : c.getChildren())
            chercher(*enfant);
    };
    chercher(*boite);
    const int l = std::min(LARGEUR, parent.getWidth() - 40);
    const int h = std::min(HAUTEUR, parent.getHeight() - 40);
    boite->setBounds(parent.getLocalBounds().withSizeKeepingCentre(l, h));
    boite->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [moi = juce::Component::SafePointer<juce::Component>(boite.get()), this](int r)
                               {
                                   if (moi != nullptr) fini(r); // not once this dialog is gone
                               }));
}

void DialogueFichier::fini(int resultat)
{
    const auto f = resultat != 0 && liste != nullptr && liste->getNumSelectedFiles() > 0
                       ? liste->getSelectedFile(0)
                       : juce::File();
    // Out of the editor at once; the objects go with the next dialog or with this one.
    if (boite != nullptr) boite->setVisible(false);
    if (f != juce::File() && suite) suite(f, false);
}

juce::Component* DialogueFichier::question() const noexcept
{
    return alerte != nullptr && alerte->isVisible() ? alerte.get() : nullptr;
}
