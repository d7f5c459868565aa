#include "NoteSaisie.h"

#include "Theme.h"

#include <cmath>

namespace
{
// Pixels at 100 %: the text's margins inside the frame (a one-line note is 20 high, as tall as the
// knobs' value band), and the gap between the zone and the note.
constexpr int MARGE_X = 7;
constexpr int MARGE_Y = 4;
constexpr int ECART = 3;
constexpr float RAYON = 4.0f; // corners a pixel tighter than the help bubbles' (5), for a frame this small
} // namespace

NoteSaisie::NoteSaisie(const juce::String& t, juce::Component& cadre, juce::Rectangle<int> zone,
                       int largeurMax)
    : texte(t)
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);

    juce::AttributedString a;
    a.setText(texte);
    // Plain rather than bold: "Valeur non reconnue :" then fits the 127-pixel column of a small
    // knob, margins included (109 pixels of text; 123 in bold).
    a.setFont(police(11.5f, false));
    a.setColour(paletteActuelle->ambreTexte);
    a.setJustification(juce::Justification::centred);
    a.setWordWrap(juce::AttributedString::byWord);
    lignes.createLayout(a, static_cast<float>(std::max(1, largeurMax - 2 * MARGE_X)));

    const int largeur = static_cast<int>(std::ceil(lignes.getWidth())) + 2 * MARGE_X;
    const int hauteur = static_cast<int>(std::ceil(lignes.getHeight())) + 2 * MARGE_Y;
    auto ici = juce::Rectangle<int>(largeur, hauteur).withCentre(zone.getCentre());
    ici.setY(zone.getBottom() + ECART);
    if (ici.getBottom() > cadre.getHeight()) ici.setY(zone.getY() - ECART - hauteur);
    setBounds(ici.constrainedWithin(cadre.getLocalBounds()));
    cadre.addAndMakeVisible(*this);
}

void NoteSaisie::paint(juce::Graphics& g)
{
    peindreCadre(g, getLocalBounds(), RAYON, paletteActuelle->ambre);
    lignes.draw(g, getLocalBounds().reduced(MARGE_X, MARGE_Y).toFloat());
}
