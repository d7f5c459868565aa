/*
 * Shows the standalone window's Options menu without blocking, then routes the choice: the added
 * item opens the about box, the others go back to the framework's handleMenuResult.
 */
#include "FenetreAutonome.h"

#include "APropos.h"

namespace autonome
{
void FenetreAutonome::buttonClicked(juce::Button*)
{
    // The framework's menu as it builds it (its texts go through the French translations), then ours.
    juce::PopupMenu m;
    // Ids 1 to 4 must keep the framework's meanings, since handleMenuResult receives them
    // unchanged.
    m.addItem(1, TRANS("Audio/MIDI Settings..."));
    m.addSeparator();
    m.addItem(2, TRANS("Save current state..."));
    m.addItem(3, TRANS("Load a saved state..."));
    m.addSeparator();
    m.addItem(4, TRANS("Reset to default state"));
    m.addSeparator();
    m.addItem(A_PROPOS, titreAPropos() + juce::String::fromUTF8("\u2026"));

    m.showMenuAsync(juce::PopupMenu::Options(),
                    juce::ModalCallbackFunction::create(
                        [fenetre = juce::Component::SafePointer<FenetreAutonome>(this)](int choix)
                        {
                            // The choice arrives after buttonClicked has returned, so the window
                            // may be gone by then; 0 means the menu was dismissed.
                            if (fenetre == nullptr || choix == 0) return;
                            if (choix == A_PROPOS)
                                montrerAPropos(fenetre.getComponent(), JucePlugin_VersionString);
                            else
                                fenetre->handleMenuResult(choix);
                        }));
}
} // namespace autonome
