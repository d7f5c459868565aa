#include "ChampSaisie.h"

#include "Theme.h"

#include <utility>

// Every press of the mouse in the process (a global listener: the framework tells the component
// pressed first, then these): one in the field's window outside the field is "elsewhere". Presses in
// other windows (the field's own context menu, the host) are not; leaving the window takes the
// keyboard from the field anyway.
class ChampSaisie::Ailleurs : public juce::MouseListener
{
  public:
    explicit Ailleurs(ChampSaisie& c) : champ(c) {}

    void mouseDown(const juce::MouseEvent& e) override
    {
        auto* cible = e.eventComponent;
        if (cible == nullptr || !champ.isShowing() || cible == &champ || champ.isParentOf(cible)) return;
        auto* fenetre = champ.getTopLevelComponent();
        if (cible != fenetre && !fenetre->isParentOf(cible)) return;
        if (champ.auClicAilleurs) champ.auClicAilleurs();
    }

  private:
    ChampSaisie& champ;
};

ChampSaisie::ChampSaisie() : ailleurs(std::make_unique<Ailleurs>(*this))
{
    addListener(this);
    // From the next message on: the press that opens the field (a Ctrl-click on the knob) is still
    // going round the listeners.
    juce::MessageManager::callAsync(
        [moi = juce::Component::SafePointer<ChampSaisie>(this)]
        {
            if (moi != nullptr) juce::Desktop::getInstance().addGlobalMouseListener(moi->ailleurs.get());
        });
}

ChampSaisie::~ChampSaisie()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(ailleurs.get());
    removeListener(this);
}

void ChampSaisie::addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* evenement)
{
    // The framework's own items (its choice of items, which are enabled, its command IDs, which
    // performPopupMenuAction carries out), with their texts in French.
    namespace id = juce::StandardApplicationCommandIDs;
    static constexpr std::pair<int, const char*> FRANCAIS[] = {{id::cut, "Couper"},
                                                               {id::copy, "Copier"},
                                                               {id::paste, "Coller"},
                                                               {id::del, "Supprimer"},
                                                               {id::selectAll, "Tout sélectionner"},
                                                               {id::undo, "Annuler"},
                                                               {id::redo, "Rétablir"}};
    juce::PopupMenu cadre;
    juce::TextEditor::addPopupMenuItems(cadre, evenement);
    for (juce::PopupMenu::MenuItemIterator it(cadre); it.next();)
    {
        auto element = it.getItem();
        for (const auto& [commande, texte] : FRANCAIS)
            if (element.itemID == commande) element.text = juce::String::fromUTF8(texte);
        menu.addItem(std::move(element));
    }
}

void ChampSaisie::refuser(const juce::String& raison, juce::Component* cadre)
{
    refuse = getText();
    enAmbre(true);
    selectAll();
    setTooltip(raison);
    setHelpText(raison);
    poserNote(nullptr);
    // Under the field, no wider than its knob.
    if (auto* bouton = getParentComponent(); cadre != nullptr && bouton != nullptr)
        poserNote(std::make_unique<NoteSaisie>(raison, *cadre, cadre->getLocalArea(bouton, getBounds()),
                                               bouton->getWidth()));
    if (auto* acces = getAccessibilityHandler())
        acces->postAnnouncement(raison, juce::AccessibilityHandler::AnnouncementPriority::high);
}

NoteSaisie* ChampSaisie::note() const noexcept
{
    return noteRefus.get();
}

void ChampSaisie::visibilityChanged()
{
    juce::TextEditor::visibilityChanged();
    if (!isVisible()) poserNote(nullptr); // the note is the editor's child, not the field's
}

void ChampSaisie::poserNote(std::unique_ptr<NoteSaisie> note)
{
    if (note == nullptr && noteRefus == nullptr) return;
    noteRefus = std::move(note);
    // The knob leaves out what the note covers (a big knob's second line) while it shows.
    if (auto* bouton = getParentComponent()) bouton->repaint();
}

void ChampSaisie::textEditorTextChanged(juce::TextEditor&)
{
    // Typing replaces a refused text: back to a plain entry.
    if (!refuse || getText() == *refuse) return;
    refuse.reset();
    poserNote(nullptr);
    setTooltip({});
    setHelpText({});
    enAmbre(false);
}

void ChampSaisie::enAmbre(bool ambre)
{
    const Palette& p = *paletteActuelle;
    const auto couleur = ambre ? p.ambreTexte : p.texte;
    applyColourToAllText(couleur);
    setColour(juce::TextEditor::textColourId, couleur);
    setColour(juce::TextEditor::highlightedTextColourId, couleur);
}
