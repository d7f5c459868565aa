#include "ChampSaisie.h"

#include "Theme.h"

#include <utility>

// The reason an entry is refused, in a small frame under the field (above it when the frame would
// leave the editor): drawn like the editor's help bubbles, in the amber of the editor's failures.
class ChampSaisie::Note : public juce::Component
{
  public:
    explicit Note(const juce::String& t) : texte(t)
    {
        setInterceptsMouseClicks(false, false);
        setWantsKeyboardFocus(false);
    }

    static juce::Font fonte() { return police(11.5f, true); }

    void paint(juce::Graphics& g) override
    {
        const Palette& p = *paletteActuelle;
        const auto r = getLocalBounds().toFloat().reduced(0.5f);
        g.setColour(p.surface);
        g.fillRoundedRectangle(r, 4.0f);
        g.setColour(p.ambre);
        g.drawRoundedRectangle(r, 4.0f, 1.0f);
        g.setColour(p.ambreTexte);
        g.setFont(fonte());
        g.drawText(texte, getLocalBounds(), juce::Justification::centred, false);
    }

    const juce::String texte;
};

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
    stopTimer();
    message.clear();
    refuse = getText();
    enAmbre(true);
    selectAll();
    setTooltip(raison);
    setHelpText(raison);
    noteRefus.reset();
    if (cadre != nullptr && getParentComponent() != nullptr)
    {
        noteRefus = std::make_unique<Note>(raison);
        const auto champ = cadre->getLocalArea(getParentComponent(), getBounds());
        const int largeur = juce::roundToInt(std::ceil(Note::fonte().getStringWidthFloat(raison))) + 14;
        const int hauteur = 20;
        auto zone = juce::Rectangle<int>(largeur, hauteur).withCentre(champ.getCentre());
        zone.setY(champ.getBottom() + 3);
        if (zone.getBottom() > cadre->getHeight()) zone.setY(champ.getY() - 3 - hauteur);
        zone = zone.constrainedWithin(cadre->getLocalBounds());
        noteRefus->setBounds(zone);
        cadre->addAndMakeVisible(*noteRefus);
    }
    if (auto* acces = getAccessibilityHandler())
        acces->postAnnouncement(raison, juce::AccessibilityHandler::AnnouncementPriority::high);
}

void ChampSaisie::montrerMessage(const juce::String& texte)
{
    noteRefus.reset();
    refuse.clear();
    setTooltip({});
    message = texte;
    setText(texte, false);
    enAmbre(true);
    selectAll();
    startTimer(DUREE_MESSAGE_MS);
}

bool ChampSaisie::afficheMessage() const
{
    return message.isNotEmpty() && getText() == message;
}

juce::Component* ChampSaisie::note() const noexcept
{
    return noteRefus.get();
}

void ChampSaisie::visibilityChanged()
{
    juce::TextEditor::visibilityChanged();
    if (!isVisible()) noteRefus.reset(); // the note is the editor's child, not the field's
}

void ChampSaisie::textEditorTextChanged(juce::TextEditor&)
{
    // Typing replaces a refused text or a message: back to a plain entry.
    if (noteRefus != nullptr && getText() != refuse)
    {
        noteRefus.reset();
        refuse.clear();
        setTooltip({});
        setHelpText({});
    }
    if (!afficheMessage()) message.clear();
    if (refuse.isEmpty() && message.isEmpty()) enAmbre(false);
}

void ChampSaisie::timerCallback()
{
    stopTimer();
    if (afficheMessage() && auTerme) auTerme();
}

void ChampSaisie::enAmbre(bool ambre)
{
    const Palette& p = *paletteActuelle;
    const auto couleur = ambre ? p.ambreTexte : p.texte;
    applyColourToAllText(couleur);
    setColour(juce::TextEditor::textColourId, couleur);
    setColour(juce::TextEditor::highlightedTextColourId, couleur);
}
