#include "ChampSaisie.h"

#include <utility>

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
