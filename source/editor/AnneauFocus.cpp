/*
 * One flag, raised by Tab focus or a handled key and cleared on focus loss, decides whether the
 * ring is painted.
 */
#include "AnneauFocus.h"

#include "Theme.h"

void AnneauFocus::gagne(juce::Component& c, juce::Component::FocusChangeType cause)
{
    montre = cause == juce::Component::focusChangedByTabKey;
    c.repaint();
}

void AnneauFocus::perdu(juce::Component& c)
{
    if (!montre) return;
    montre = false;
    c.repaint();
}

void AnneauFocus::toucheTraitee(juce::Component& c)
{
    // The handled key may have moved the focus, as Return does opening a typed entry: then no
    // ring.
    if (montre || !c.hasKeyboardFocus(false)) return;
    montre = true;
    c.repaint();
}

void AnneauFocus::dessiner(juce::Graphics& g, juce::Rectangle<float> zone, float rayon) const
{
    if (!montre) return;
    const Palette& p = *paletteActuelle;
    g.setColour(p.accent.withAlpha(0.85f));
    // The stroke straddles its path, so 1 px inset keeps all 2 px inside.
    g.drawRoundedRectangle(zone.reduced(1.0f), rayon, 2.0f);
}

void clavierParTabSeulement(juce::Component& c)
{
    c.setWantsKeyboardFocus(true);
    c.setMouseClickGrabsKeyboardFocus(false);
}
