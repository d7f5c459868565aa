#include "PluginEditor.h"

#include "Aides.h"
#include "Auto.h"
#include "Bouton.h"
#include "BoutonAuto.h"
#include "Decor.h"
#include "Ecran.h"
#include "Interrupteur.h"
#include "MenuReglages.h"
#include "Parametres.h"
#include "Selecteur.h"
#include "TextesBoutons.h"
#include "TextesValeurs.h"
#include "Theme.h"
#include "Zoom.h"
#include "ZoomRetenu.h"

#include <cmath>
#include <mutex>

namespace
{
using Couleur = DelaiEditor::Bouton::Couleur;

float brut(const DelaiProcessor& p, int index) noexcept
{
    return p.parametres[static_cast<std::size_t>(index)]->load(std::memory_order_relaxed);
}

int indexBorne(float valeur, int haut) noexcept
{
    return static_cast<int>(std::clamp<long long>(entierPair(valeur), 0, haut));
}

float auDixieme(float valeur) noexcept
{
    return std::round(valeur / 0.1f) * 0.1f; // halves away from zero
}

// What the display draws, from the raw parameter values and the host tempo.
delai::Reglages reglagesAffiches(const DelaiProcessor& p) noexcept
{
    delai::Reglages r;
    r.sync = brut(p, idx::sync) > 0.5f;
    r.note = indexBorne(brut(p, idx::note), 5);
    r.rythme = indexBorne(brut(p, idx::rythme), 2);
    r.temps = auDixieme(brut(p, idx::temps));
    r.tempo = p.tempoHote.load();
    r.feedback = std::round(brut(p, idx::feedback));
    r.mode = indexBorne(brut(p, idx::mode), 2);
    r.coupeHaut = std::round(brut(p, idx::coupeHaut));
    r.coupeBas = std::round(brut(p, idx::coupeBas));
    r.modulation = std::round(brut(p, idx::modulation));
    r.drive = std::round(brut(p, idx::drive));
    r.ducking = std::round(brut(p, idx::ducking));
    r.largeur = std::round(brut(p, idx::largeur));
    r.mix = std::round(brut(p, idx::mix));
    r.sortie = auDixieme(brut(p, idx::sortie));
    return r;
}

// The settings the display draws differ (modulation, drive and output are not drawn).
bool dessinDifferent(const delai::Reglages& a, const delai::Reglages& b) noexcept
{
    return a.sync != b.sync || a.note != b.note || a.rythme != b.rythme || a.temps != b.temps ||
           a.tempo != b.tempo || a.feedback != b.feedback || a.mode != b.mode || a.coupeHaut != b.coupeHaut ||
           a.coupeBas != b.coupeBas || a.ducking != b.ducking || a.largeur != b.largeur || a.mix != b.mix;
}
} // namespace

DelaiEditor::DelaiEditor(DelaiProcessor& p)
    : juce::AudioProcessorEditor(p), processeur(p), infobulles(this, 500)
{
    auto& etat = processeur.etat;

    ecran = std::make_unique<Ecran>(processeur);
    ecran->setTooltip(juce::String::fromUTF8(aides::ecran));
    addAndMakeVisible(*ecran);

    auto bouton = [&etat](const char* id, const char* libelle, bool gros, Couleur couleur,
                          textesBoutons::TexteValeur texte, const char* debut, const char* fin,
                          textesBoutons::LigneDeux ligne, const char* aide)
    {
        auto b = std::make_unique<Bouton>(etat, id, libelle, gros, couleur, std::move(texte), debut, fin,
                                          std::move(ligne));
        b->setTooltip(juce::String::fromUTF8(aide));
        return b;
    };
    using namespace textesBoutons;
    boutonNote = bouton("note", "TIME", true, Couleur::vive, note(processeur), "1/32", "1/1",
                        ligneNote(processeur), aides::note);
    boutonTemps = bouton("temps", "TIME", true, Couleur::vive, millisecondes(), "3", "2000",
                         ligneTemps(processeur), aides::temps);
    boutonFeedback = bouton("feedback", "FEEDBACK", true, Couleur::vive, pourcent(), "0", "110",
                            ligneFeedback(processeur), aides::feedback);
    boutonCoupeBas =
        bouton("coupeBas", "LOW CUT", false, Couleur::vive, frequence(), "20", "2k", {}, aides::coupeBas);
    boutonCoupeHaut =
        bouton("coupeHaut", "HIGH CUT", false, Couleur::vive, coupeHaut(), "1k", "OFF", {}, aides::coupeHaut);
    boutonDrive = bouton("drive", "DRIVE", false, Couleur::vive, pourcent(), "0", "100", {}, aides::drive);
    boutonModulation = bouton("modulation", "MODULATION", false, Couleur::vive, pourcent(), "0", "100", {},
                              aides::modulation);
    boutonDucking =
        bouton("ducking", "DUCKING", false, Couleur::vive, pourcent(), "0", "100", {}, aides::ducking);
    boutonLargeur =
        bouton("largeur", "WIDTH", false, Couleur::vive, pourcent(), "MONO", "WIDE", {}, aides::largeur);
    boutonMix = bouton("mix", "MIX", false, Couleur::vive, pourcent(), "DRY", "WET", {}, aides::mix);
    boutonSortie =
        bouton("sortie", "OUTPUT", false, Couleur::douce, decibels(), "−12", "+12", {}, aides::sortie);
    boutonFeedback->valeurRepere = 100.0; // where the echoes stop dying away

    for (auto* b : {boutonNote.get(), boutonTemps.get(), boutonFeedback.get(), boutonCoupeBas.get(),
                    boutonCoupeHaut.get(), boutonDrive.get(), boutonModulation.get(), boutonDucking.get(),
                    boutonLargeur.get(), boutonMix.get(), boutonSortie.get()})
        addAndMakeVisible(*b);

    auto parametre = [&etat](const char* id) -> juce::RangedAudioParameter&
    { return *etat.getParameter(id); };
    interrupteurSync = std::make_unique<Interrupteur>(parametre("sync"));
    interrupteurSync->setTooltip(juce::String::fromUTF8(aides::sync));
    selecteurRythme = std::make_unique<Selecteur>(
        parametre("rythme"), "RHYTHM", std::vector<const char*>{"STRAIGHT", "DOTTED", "TRIPLET"},
        std::vector<const char*>{"normal", "pointé ×1,5", "triolet ×2/3"});
    selecteurRythme->setTooltip(juce::String::fromUTF8(aides::rythme));
    selecteurMode = std::make_unique<Selecteur>(
        parametre("mode"), "MODE", std::vector<const char*>{"MONO", "STEREO", "PING-PONG"},
        std::vector<const char*>{"au centre", "chaque côté", "gauche ↔ droite"});
    selecteurMode->setTooltip(juce::String::fromUTF8(aides::mode));
    addAndMakeVisible(*interrupteurSync);
    addAndMakeVisible(*selecteurRythme);
    addAndMakeVisible(*selecteurMode);

    boutonAuto = std::make_unique<BoutonAuto>(processeur);
    boutonAuto->setTooltip(juce::String::fromUTF8(aides::autoReglage));
    boutonAuto->majEtat();
    boutonAuto->auClic = [this] { repeindrePied(); };
    addAndMakeVisible(*boutonAuto);
    menuReglages = std::make_unique<MenuReglages>(processeur, [this] { repeindrePied(); });
    addAndMakeVisible(*menuReglages);

    // What a typed value means on each knob; "1/8 pointé" on TIME sets the rhythm as well.
    {
        using saisie::Genre;
        boutonNote->genreSaisie = Genre::note;
        boutonNote->parametreRythme = &parametre("rythme");
        boutonTemps->genreSaisie = Genre::millisecondes;
        boutonCoupeBas->genreSaisie = Genre::frequence;
        boutonCoupeHaut->genreSaisie = Genre::coupeHaut;
        boutonSortie->genreSaisie = Genre::decibels;
        for (auto* b : {boutonFeedback.get(), boutonDrive.get(), boutonModulation.get(), boutonDucking.get(),
                        boutonLargeur.get(), boutonMix.get()})
            b->genreSaisie = Genre::pourcent;
    }

    // Tab and Shift-Tab go through the controls in reading order: the header's preset menu and Auto
    // button, the TIME
    // column (knob, Sync, Rhythm), the FEEDBACK column (knob, Mode), then the grid row by row.
    {
        int ordre = 1;
        menuReglages->setExplicitFocusOrder(ordre++);
        boutonAuto->setExplicitFocusOrder(ordre++);
        boutonNote->setExplicitFocusOrder(ordre);
        boutonTemps->setExplicitFocusOrder(ordre++); // only one of the two is showing
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 interrupteurSync.get(), selecteurRythme.get(), boutonFeedback.get(), selecteurMode.get(),
                 boutonCoupeBas.get(), boutonCoupeHaut.get(), boutonDrive.get(), boutonModulation.get(),
                 boutonDucking.get(), boutonLargeur.get(), boutonMix.get(), boutonSortie.get()})
            c->setExplicitFocusOrder(ordre++);
        setFocusContainerType(FocusContainerType::keyboardFocusContainer);
        // A click anywhere outside the controls gives the focus to the editor itself (never on
        // opening: hosts keep the keyboard for themselves until the user clicks in), so that the next
        // Tab starts at the first control, Shift-Tab at the last.
        setWantsKeyboardFocus(true);
    }

    // Screen readers: each control's description and help are its help text (the knobs do it
    // themselves with their tooltip).
    ecran->setTitle(juce::String::fromUTF8("Répétitions et écoute en direct"));
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ecran.get(), interrupteurSync.get(), selecteurRythme.get(),
                                                 selecteurMode.get(), boutonAuto.get()})
        if (auto* client = dynamic_cast<juce::TooltipClient*>(c))
        {
            c->setDescription(client->getTooltip());
            c->setHelpText(client->getTooltip());
        }

    // Both TIME knobs were made visible above, on top of each other: show only the one that matches
    // Sync now, rather than leaving the millisecond knob over the note knob until Sync changes.
    majSync();

    setLookAndFeel(&apparence);
    appliquerTheme();

    fondDecor = std::make_unique<korvane::decor::Fond>(decorclair::donnees, decorclair::taille);

    setSize(LARGEUR, HAUTEUR);
    tempoConnuVu = processeur.tempoConnu.load();
    // The instance's own zoom, or for an instance that has none yet, the last one the user chose.
    if (const float z = processeur.zoomEditeur.load(); z > 0.0f)
        poserZoom(z);
    else
        poserZoom(zoom::lireRetenu(processeur.fichierZoom));
    // The timer's work only while the window shows the editor. isShowing() asks the window system
    // whether the window is minimised: on X11 a property read, a round trip to the server, cheap on
    // a local server (the editor's benchmark while playing did not show it at every tick) but
    // milliseconds of the message thread over a network display. So it is asked one tick in
    // TICS_PAR_TEST (every 330 ms) and the answer kept between: a window shown again resumes its
    // updates within a third of a second (it repaints at once anyway), a hidden one costs a counter.
    minuterie.tic = [this]
    {
        if (--ticsAvantTest <= 0)
        {
            afficheVu = isShowing();
            ticsAvantTest = TICS_PAR_TEST;
        }
        if (afficheVu) timerCallback();
    };
    minuterie.startTimer(PERIODE_MS);
}

DelaiEditor::~DelaiEditor()
{
    minuterie.stopTimer();
    setLookAndFeel(nullptr);
}

void DelaiEditor::appliquerTheme()
{
    paletteActuelle = &CLAIR;
    const Palette& p = *paletteActuelle;

    // The framework's light scheme whatever the system appearance, then our own tooltip and menu colours.
    apparence.setColourScheme(juce::LookAndFeel_V4::getLightColourScheme());
    apparence.setColour(juce::TooltipWindow::backgroundColourId, p.surface);
    apparence.setColour(juce::TooltipWindow::textColourId, p.texte);
    apparence.setColour(juce::TooltipWindow::outlineColourId, p.bordure);
    apparence.setColour(juce::PopupMenu::backgroundColourId, p.surface);
    apparence.setColour(juce::PopupMenu::textColourId, p.texte);
    apparence.setColour(juce::PopupMenu::highlightedBackgroundColourId, p.survol);
    apparence.setColour(juce::PopupMenu::highlightedTextColourId, p.texte);

    sendLookAndFeelChange();
    repaint();
}

void DelaiEditor::paint(juce::Graphics& g)
{
    if (fondDecor == nullptr) return;
    // Inside the display card, away from its rounded corners, the card covers everything drawn
    // here: the display's own updates (its history) need nothing from the background.
    if (zoneEcran.reduced(10).contains(g.getClipBounds())) return;
    korvane::decor::ValeursEditeur v;
    v.largeur = getWidth();
    v.hauteur = getHeight();
    v.zoneEnTete = zoneEnTete;
    v.zoneReglages = zoneReglages;
    v.zonePied = zonePied;
    v.boutonNote = boutonNote->getBounds();
    v.boutonFeedback = boutonFeedback->getBounds();
    v.pied.tempo = processeur.tempoHote.load();
    v.pied.tempoConnu = processeur.tempoConnu.load();
    v.pied.relie = processeur.membre.connecte.load();
    v.pied.etatAuto = processeur.autoReglage.phase.load();
    v.pied.message = messageAuto;
    v.pied.messageReglage = menuReglages->message;
    korvane::decor::peindreEditeur(g, *fondDecor, v);
}

void DelaiEditor::resized()
{
    const int W = getWidth();
    zoneEnTete = {16, 12, W - 32, 36};
    zoneEcran = {16, 56, W - 32, 232};
    zoneReglages = {16, 298, W - 32, 308};
    zonePied = {22, 612, W - 44, 18};
    if (ecran == nullptr) return;

    boutonAuto->setBounds(zoneEnTete.getRight() - 196, zoneEnTete.getY() + zoneEnTete.getHeight() / 2 - 16,
                          196, 32);
    menuReglages->setBounds(boutonAuto->getBounds().translated(-196 - 12, 0).withWidth(196));
    ecran->setBounds(zoneEcran);

    const int x = zoneReglages.getX();
    const int y = zoneReglages.getY();
    boutonNote->setBounds(x + 14, y + 8, 300, 222);
    boutonTemps->setBounds(x + 14, y + 8, 300, 222);
    interrupteurSync->setBounds(x + 24, y + 230, 84, 72);
    selecteurRythme->setBounds(x + 114, y + 230, 206, 72);
    boutonFeedback->setBounds(x + 340, y + 8, 250, 222);
    selecteurMode->setBounds(x + 345, y + 230, 240, 72);

    // The grid of small knobs: four columns right of the FEEDBACK column, two rows.
    const int c = (zoneReglages.getWidth() - 620) / 4;
    Bouton* const grille[2][4] = {
        {boutonCoupeBas.get(), boutonCoupeHaut.get(), boutonDrive.get(), boutonModulation.get()},
        {boutonDucking.get(), boutonLargeur.get(), boutonMix.get(), boutonSortie.get()}};
    for (int rang = 0; rang < 2; ++rang)
        for (int k = 0; k < 4; ++k)
            grille[rang][k]->setBounds(x + 612 + k * c, y + (rang == 0 ? 14 : 166), c, 128);

    // The cards that cast a shadow on the decor; the cached background is rebuilt on the next paint.
    if (fondDecor != nullptr)
        fondDecor->poserCartes({{zoneEcran.toFloat(), 10.0f},
                                {zoneReglages.toFloat(), 10.0f},
                                {boutonAuto->getBounds().toFloat(), 7.0f}});
}

void DelaiEditor::setScaleFactor(float echelle)
{
    echelleHote = echelle;
    poserZoom(zoom);
}

void DelaiEditor::poserZoom(float z)
{
    zoom = zoom::permis(z);
    processeur.zoomEditeur.store(zoom);
    // Through the framework's own scale, which the plug-in wrappers follow to size the host's
    // window. Everything is drawn at the resulting physical scale: text and paths as vectors, the
    // decor rendered again at that resolution (Decor.h), so the window stays sharp.
    juce::AudioProcessorEditor::setScaleFactor(echelleHote * zoom);

    // The wrapper resizes its window from the new scale, but the framework asks for the repaint
    // while the window still has its old size, so on Linux only the old area was drawn again: the
    // rest stayed blank until something else repainted it. Once the resize has gone through, the
    // whole window is drawn again.
    juce::MessageManager::callAsync(
        [moi = juce::Component::SafePointer<DelaiEditor>(this)]
        {
            if (moi != nullptr)
                if (auto* fenetre = moi->getTopLevelComponent()) fenetre->repaint();
        });
}

juce::PopupMenu DelaiEditor::menuZoom()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&apparence); // our menu colours, not the host's
    menu.addSectionHeader(juce::String::fromUTF8("Taille de la fenêtre"));
    for (const float z : zoom::PAS)
        menu.addItem(juce::String(juce::roundToInt(z * 100.0f)) + " %", true, z == zoom,
                     [moi = juce::Component::SafePointer<DelaiEditor>(this), z]
                     {
                         if (moi == nullptr) return;
                         moi->poserZoom(z);
                         // The user's choice, for the windows of new instances.
                         zoom::retenir(moi->processeur.fichierZoom, z);
                     });
    return menu;
}

void DelaiEditor::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        menuZoom().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition());
}

bool DelaiEditor::keyPressed(const juce::KeyPress& touche)
{
    if (touche.getKeyCode() != juce::KeyPress::tabKey || !hasKeyboardFocus(false)) return false;
    const auto mods = touche.getModifiers().withoutFlags(juce::ModifierKeys::shiftModifier);
    if (mods.isAnyModifierKeyDown()) return false;
    auto ordre = createKeyboardFocusTraverser()->getAllComponents(this);
    if (ordre.empty()) return false;
    auto* cible = touche.getModifiers().isShiftDown() ? ordre.back() : ordre.front();
    cible->grabKeyboardFocus();
    // Reached with the keyboard: its focus ring shows, as for any other Tab.
    cible->focusGained(juce::Component::focusChangedByTabKey);
    return true;
}

void DelaiEditor::repeindrePied()
{
    const auto zone = zonePied.getIntersection(getLocalBounds());
    if (!zone.isEmpty()) repaint(zone);
}

void DelaiEditor::majSync()
{
    const bool s = brut(processeur, idx::sync) > 0.5f;
    syncVu = s;
    boutonNote->setVisible(s);
    boutonTemps->setVisible(!s);
    if (selecteurRythme->actif != s)
    {
        selecteurRythme->actif = s;
        selecteurRythme->setMouseCursor(s ? juce::MouseCursor::PointingHandCursor
                                          : juce::MouseCursor::NormalCursor);
        selecteurRythme->repaint();
    }
}

void DelaiEditor::timerCallback()
{
    // 1. Link state, shown in the footer.
    if (const bool lie = processeur.membre.connecte.load(); lie != lieVu)
    {
        lieVu = lie;
        repeindrePied();
    }

    // 2. Sync, possibly automated by the host.
    if ((brut(processeur, idx::sync) > 0.5f) != syncVu) majSync();

    // 3. Tempo: the TIME knobs' second lines and the footer show it.
    if (const double tempo = processeur.tempoHote.load(); std::abs(tempo - tempoVu) > 1e-6)
    {
        tempoVu = tempo;
        boutonNote->repaint();
        boutonTemps->repaint();
        repeindrePied();
    }
    // The first tempo from the host ends the footer's and the display caption's "par défaut", even
    // when it is exactly the default 120 BPM (the tempo test above then sees no change).
    if (const bool connu = processeur.tempoConnu.load(); connu != tempoConnuVu)
    {
        tempoConnuVu = connu;
        repeindrePied();
        ecran->repaint();
    }
    // Knobs whose texts read more than their own value (TIME: sync, note, rhythm, time, tempo;
    // FEEDBACK's second line), whatever changed it: host, Auto, link or another control.
    for (auto* b : {boutonNote.get(), boutonTemps.get(), boutonFeedback.get()})
        b->majTextes();

    // 4. Display: new history entries, drawn settings, or a ducking move above 0.05 dB.
    {
        const auto reglages = reglagesAffiches(processeur);
        const int ecriture = processeur.posHist.load(std::memory_order_relaxed);
        const float ducking = processeur.moteur.duckingActuelDb.load(std::memory_order_relaxed);
        const bool change = ecriture != ecran->ecritureVue || dessinDifferent(reglages, ecran->reglagesVus);
        const float duckingAvant = ecran->duckingVu;
        const int ecritureAvant = ecran->ecritureVue;
        const auto reglagesAvant = ecran->reglagesVus;
        ecran->reglagesVus = reglages;
        ecran->ecritureVue = ecriture;
        ecran->duckingVu = ducking;
        // The drawn settings or the ducking depth change the diagram: the whole card. A new history
        // step moves only the history, the ducking strip and the depth text.
        if (dessinDifferent(reglages, reglagesAvant) || std::abs(ducking - duckingAvant) > 0.05f)
            ecran->repaint();
        else if (change)
            for (const auto& zone : ecran->zonesAnimees(ecritureAvant, ecriture))
                ecran->repaint(zone);
    }

    // The zoom, when the host restored a state while the window is open.
    if (const float z = processeur.zoomEditeur.load(); z > 0.0f && z != zoom) poserZoom(z);

    // 5. Auto button, and the preset menu's name (the values may have left or reached a preset).
    boutonAuto->majEtat();
    menuReglages->majEtat();

    // 6. Auto-setting message (copied under the controller's lock).
    juce::String message;
    {
        const std::lock_guard<std::mutex> garde(processeur.autoReglage.verrou);
        message = processeur.autoReglage.message;
    }
    if (message != messageAuto)
    {
        messageAuto = std::move(message);
        repeindrePied();
    }
}
