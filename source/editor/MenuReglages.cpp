#include "MenuReglages.h"

#include "TextesValeurs.h"
#include "Theme.h"

namespace
{
namespace pr = korvane::presets;

constexpr float KERNING = 0.16f;        // as the Auto button's text
constexpr int PERIODE_MESSAGE_MS = 250; // how often the end of a footer message is checked
const char* const TITRE = "Réglages";
const char* const SANS_PRESET = "Choisir un réglage";
const char* const AIDE = "Réglages : des points de départ pour les voix et les leads, et les tiens. "
                         "En choisir un règle tous les boutons d'un coup (ton logiciel peut l'annuler).";
} // namespace

DelaiEditor::MenuReglages::MenuReglages(DelaiProcessor& processeur_, std::function<void()> auMessage_)
    : processeur(processeur_), auMessage(std::move(auMessage_))
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    clavierParTabSeulement(*this);
    setTitle(juce::String::fromUTF8(TITRE));
    majEtat();
    demander =
        [this](const juce::String& question, const juce::String& action, std::function<void(bool)> suite)
    {
        // Where the save dialog was, in its look.
        if (dialogue == nullptr)
            dialogue = std::make_unique<DialogueFichier>(
                DialogueFichier::Mode::enregistrer, juce::String::fromUTF8("Enregistrer le réglage"), dossier,
                juce::String(), fenetreDesDialogues(), chooserDuBureau);
        dialogue->demander(question, action, std::move(suite));
    };
}

DelaiEditor::MenuReglages::~MenuReglages()
{
    stopTimer();
    dialogue.reset(); // before the editor it may be open in
}

void DelaiEditor::MenuReglages::majEtat()
{
    auto& courant = processeur.presetCourant;
    // With no preset chosen in this instance (a project reopened, a preset loaded by the host), a
    // factory preset whose values are all in place is shown by its name.
    if (!courant.present)
        for (const auto& p : pr::usine())
            if (pr::correspond(processeur.etat, p.valeurs))
            {
                courant = {p.nom, p.description, p.valeurs, true};
                break;
            }

    const bool m = courant.present && !pr::correspond(processeur.etat, courant.valeurs);
    const auto t = courant.present ? courant.nom : juce::String::fromUTF8(SANS_PRESET);
    const auto aide = courant.present && courant.description.isNotEmpty()
                          ? courant.nom + " : " + courant.description
                          : juce::String::fromUTF8(AIDE);
    if (aide != getTooltip())
    {
        setTooltip(aide);
        setDescription(aide);
        setHelpText(aide);
    }
    if (t != libelle || m != modifie)
    {
        libelle = t;
        modifie = m;
        repaint();
    }
}

void DelaiEditor::MenuReglages::timerCallback()
{
    // The preset's name follows the values from the editor's own tick (DelaiEditor::timerCallback),
    // which does nothing while the editor is not on screen; this timer only ends the message, and
    // runs only while there is one. By the clock, not by counting ticks: the framework catches up
    // late timer calls in a burst.
    if (juce::Time::getMillisecondCounter() - debutMessage >= dureeMessageMs) poserMessage({});
}

void DelaiEditor::MenuReglages::poserMessage(const juce::String& texte)
{
    debutMessage = juce::Time::getMillisecondCounter();
    if (texte.isEmpty())
        stopTimer();
    else if (!isTimerRunning())
        startTimer(PERIODE_MESSAGE_MS);
    if (texte == message) return;
    message = texte;
    if (auMessage) auMessage();
}

juce::PopupMenu DelaiEditor::MenuReglages::construireMenu()
{
    const auto& courant = processeur.presetCourant;
    juce::PopupMenu menu;
    menu.addSectionHeader(juce::String::fromUTF8("Réglages d'usine"));
    const auto& usine = pr::usine();
    for (int i = 0; i < static_cast<int>(usine.size()); ++i)
    {
        const auto& p = usine[static_cast<size_t>(i)];
        menu.addItem(PREMIER_USINE + i, p.nom, true, courant.present && courant.nom == p.nom);
    }

    menu.addSectionHeader(juce::String::fromUTF8("Mes réglages"));
    fichiersMenu = pr::fichiersUtilisateur(dossier);
    if (fichiersMenu.isEmpty()) menu.addItem(-1, juce::String::fromUTF8("(aucun pour l'instant)"), false);
    for (int j = 0; j < fichiersMenu.size(); ++j)
    {
        const auto nom = fichiersMenu[j].getFileNameWithoutExtension();
        menu.addItem(PREMIER_UTILISATEUR + j, nom, true, courant.present && courant.nom == nom);
    }

    menu.addSeparator();
    menu.addItem(ENREGISTRER, juce::String::fromUTF8("Enregistrer le réglage…"));
    menu.addItem(OUVRIR, juce::String::fromUTF8("Ouvrir un fichier…"));
    return menu;
}

void DelaiEditor::MenuReglages::choisir(int id)
{
    const auto& usine = pr::usine();
    if (id >= PREMIER_USINE && id < PREMIER_USINE + static_cast<int>(usine.size()))
        appliquerUsine(usine[static_cast<size_t>(id - PREMIER_USINE)]);
    else if (id >= PREMIER_UTILISATEUR && id < PREMIER_UTILISATEUR + fichiersMenu.size())
        ouvrir(fichiersMenu[id - PREMIER_UTILISATEUR]);
    else if (id == ENREGISTRER)
        lancerEnregistrement();
    else if (id == OUVRIR)
        lancerOuverture();
}

void DelaiEditor::MenuReglages::appliquerUsine(const pr::Preset& preset)
{
    pr::appliquer(processeur.etat, preset.valeurs);
    processeur.presetCourant = {preset.nom, preset.description, preset.valeurs, true};
    poserMessage({});
    majEtat();
}

bool DelaiEditor::MenuReglages::ouvrir(const juce::File& fichier)
{
    juce::String erreur;
    const auto valeurs = pr::lireFichier(fichier, erreur);
    if (!valeurs)
    {
        poserMessage(erreur);
        return false;
    }
    pr::appliquer(processeur.etat, *valeurs);
    // The values as the parameters hold them (limited to their ranges), so that "(modifié)"
    // compares like with like.
    processeur.presetCourant = {fichier.getFileNameWithoutExtension(), {}, pr::lire(processeur.etat), true};
    poserMessage({});
    majEtat();
    return true;
}

bool DelaiEditor::MenuReglages::enregistrer(const juce::File& fichier)
{
    juce::String erreur;
    if (!pr::ecrireFichier(processeur, fichier, erreur))
    {
        poserMessage(erreur);
        return false;
    }
    processeur.presetCourant = {fichier.getFileNameWithoutExtension(), {}, pr::lire(processeur.etat), true};
    poserMessage({});
    majEtat();
    return true;
}

void DelaiEditor::MenuReglages::lancerEnregistrement()
{
    dossier.createDirectory();
    const auto& courant = processeur.presetCourant;
    const auto nom = courant.present ? courant.nom : juce::String::fromUTF8("Mon réglage");
    dialogue = std::make_unique<DialogueFichier>(
        DialogueFichier::Mode::enregistrer, juce::String::fromUTF8("Enregistrer le réglage"),
        dossier.getChildFile(pr::nomFichier(nom) + pr::EXTENSION), juce::String("*") + pr::EXTENSION,
        fenetreDesDialogues(), chooserDuBureau);
    dialogue->lancer(
        [moi = juce::Component::SafePointer<MenuReglages>(this)](const juce::File& f, bool demande)
        {
            if (moi != nullptr) moi->enregistrerChoisi(f, demande);
        });
}

juce::File DelaiEditor::MenuReglages::avecExtension(const juce::File& choisi)
{
    // Typed with our extension (in any case): that name, with the extension as we write it.
    if (choisi.hasFileExtension(pr::EXTENSION)) return choisi.withFileExtension(pr::EXTENSION);
    // Otherwise the whole name is the preset's, dots included ("Voix 2.0" is not "Voix 2").
    return choisi.getSiblingFile(choisi.getFileName() + pr::EXTENSION);
}

void DelaiEditor::MenuReglages::enregistrerChoisi(const juce::File& choisi, bool remplacementDemande)
{
    const auto f = avecExtension(choisi);
    // Asked here unless the dialog already asked about this very file (not about the name before
    // the extension was added).
    if ((remplacementDemande && f == choisi) || !f.exists() || !demander)
    {
        enregistrer(f);
        return;
    }
    const auto question = juce::String::fromUTF8("Le réglage «\u00a0") + f.getFileNameWithoutExtension() +
                          juce::String::fromUTF8("\u00a0» existe déjà. Le remplacer\u00a0?");
    demander(question, "Remplacer",
             [moi = juce::Component::SafePointer<MenuReglages>(this), f](bool oui)
             {
                 if (oui && moi != nullptr) moi->enregistrer(f);
             });
}

void DelaiEditor::MenuReglages::lancerOuverture()
{
    dialogue = std::make_unique<DialogueFichier>(
        DialogueFichier::Mode::ouvrir, juce::String::fromUTF8("Ouvrir un réglage"),
        dossier.exists() ? dossier : juce::File(), juce::String("*") + pr::EXTENSION + ";*.xml",
        fenetreDesDialogues(), chooserDuBureau);
    dialogue->lancer(
        [moi = juce::Component::SafePointer<MenuReglages>(this)](const juce::File& f, bool)
        {
            if (moi != nullptr) moi->ouvrir(f);
        });
}

juce::Component& DelaiEditor::MenuReglages::fenetreDesDialogues()
{
    // The editor, whose whole window the framework's browser is centred in.
    if (auto* editeur = findParentComponentOfClass<DelaiEditor>()) return *editeur;
    return *this;
}

void DelaiEditor::MenuReglages::mouseEnter(const juce::MouseEvent&)
{
    survole = true;
    repaint();
}

void DelaiEditor::MenuReglages::mouseExit(const juce::MouseEvent&)
{
    survole = false;
    repaint();
}

void DelaiEditor::MenuReglages::mouseDown(const juce::MouseEvent&)
{
    ouvrirMenu();
}

bool DelaiEditor::MenuReglages::keyPressed(const juce::KeyPress& touche)
{
    if (touche.getModifiers().isAnyModifierKeyDown()) return false;
    const int code = touche.getKeyCode();
    if (code != juce::KeyPress::spaceKey && code != juce::KeyPress::returnKey &&
        code != juce::KeyPress::downKey)
        return false;
    anneau.toucheTraitee(*this);
    ouvrirMenu();
    return true;
}

void DelaiEditor::MenuReglages::focusGained(FocusChangeType cause)
{
    anneau.gagne(*this, cause);
}

void DelaiEditor::MenuReglages::focusLost(FocusChangeType)
{
    anneau.perdu(*this);
}

void DelaiEditor::MenuReglages::paintOverChildren(juce::Graphics& g)
{
    // Inside the button, as on the Auto button beside it.
    anneau.dessiner(g, getLocalBounds().toFloat().reduced(1.0f), 6.0f);
}

std::unique_ptr<juce::AccessibilityHandler> DelaiEditor::MenuReglages::createAccessibilityHandler()
{
    // A combo box whose value is the preset shown (with "(modifié)"); pressing it opens the menu.
    class Valeur : public juce::AccessibilityTextValueInterface
    {
      public:
        explicit Valeur(const MenuReglages& m) : menu(m) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            return menu.modifie ? menu.libelle + juce::String::fromUTF8(" (modifié)") : menu.libelle;
        }
        void setValueAsString(const juce::String&) override {}

      private:
        const MenuReglages& menu;
    };
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::comboBox,
        juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                               [this] { ouvrirMenu(); }),
        juce::AccessibilityHandler::Interfaces{std::make_unique<Valeur>(*this)});
}

void DelaiEditor::MenuReglages::ouvrirMenu()
{
    juce::Component::SafePointer<MenuReglages> moi(this);
    // The pop-up takes the editor's look (its light menu colours), not the framework's default.
    auto menu = construireMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(this)
                           .withMinimumWidth(getWidth())
                           .withStandardItemHeight(22),
                       [moi](int id)
                       {
                           if (moi != nullptr) moi->choisir(id);
                       });
}

void DelaiEditor::MenuReglages::paint(juce::Graphics& g)
{
    // The Auto button's body at rest: face, coral outline at 70 %, corner 7, with the same font.
    const Palette& p = *paletteActuelle;
    const float lw = std::max(0.0f, static_cast<float>(getWidth()) - 1.0f);
    const float lh = std::max(0.0f, static_cast<float>(getHeight()) - 1.0f);
    const juce::Rectangle<float> corps(0.5f, 0.5f, lw, lh);
    g.setColour(survole ? p.survol : p.surface);
    g.fillRoundedRectangle(corps, 7.0f);
    g.setColour(p.accent.withAlpha(0.7f));
    g.drawRoundedRectangle(corps, 7.0f, 1.0f);

    // A chevron at the right end: this opens a menu.
    const float cx = lw - 14.0f;
    const float cy = 0.5f * lh + 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath(cx - 4.0f, cy - 2.0f);
    chevron.lineTo(cx, cy + 2.0f);
    chevron.lineTo(cx + 4.0f, cy - 2.0f);
    g.setColour(p.texteSecondaire);
    g.strokePath(chevron,
                 juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Name, then "(modifié)" in the secondary colour, fitted between the left margin and the chevron.
    const auto nomPolice = police(11.5f, true).withExtraKerningFactor(KERNING);
    const auto modPolice = police(11.5f, false);
    const auto suffixe = juce::String::fromUTF8(" (modifié)");
    const int gauche = 14;
    const int place = std::max(0, static_cast<int>(lw) - gauche - 28);
    const int largeurSuffixe = modifie ? juce::roundToInt(modPolice.getStringWidthFloat(suffixe)) + 6 : 0;
    const int largeurNom = std::min(std::max(0, place - largeurSuffixe),
                                    juce::roundToInt(nomPolice.getStringWidthFloat(libelle)) + 2);
    const int h = static_cast<int>(entierPair(lh));
    g.setColour(p.texte);
    g.setFont(nomPolice);
    g.drawFittedText(libelle, juce::Rectangle<int>(gauche, 0, largeurNom, h),
                     juce::Justification::centredLeft, 1, 0.8f);
    if (modifie)
    {
        g.setColour(p.texteSecondaire);
        g.setFont(modPolice);
        // The leading space would be trimmed by the fitted text: the gap is the rectangle's offset.
        g.drawFittedText(suffixe.trimStart(),
                         juce::Rectangle<int>(gauche + largeurNom + 5, 0, largeurSuffixe - 5, h),
                         juce::Justification::centredLeft, 1, 0.8f);
    }
}
