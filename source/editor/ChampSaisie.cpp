#include "ChampSaisie.h"

void ChampSaisie::addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* evenement)
{
    // The framework's own items (its choice of items, which are enabled, its command IDs, which
    // performPopupMenuAction carries out), with their texts in French.
    namespace id = juce::StandardApplicationCommandIDs;
    juce::PopupMenu cadre;
    juce::TextEditor::addPopupMenuItems(cadre, evenement);
    for (juce::PopupMenu::MenuItemIterator it(cadre); it.next();)
    {
        auto element = it.getItem();
        const char* texte = nullptr;
        switch (element.itemID)
        {
        case id::cut:
            texte = "Couper";
            break;
        case id::copy:
            texte = "Copier";
            break;
        case id::paste:
            texte = "Coller";
            break;
        case id::del:
            texte = "Supprimer";
            break;
        case id::selectAll:
            texte = "Tout sélectionner";
            break;
        case id::undo:
            texte = "Annuler";
            break;
        case id::redo:
            texte = "Rétablir";
            break;
        default:
            break;
        }
        if (texte != nullptr) element.text = juce::String::fromUTF8(texte);
        menu.addItem(std::move(element));
    }
}
