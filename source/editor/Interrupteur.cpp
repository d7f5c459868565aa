/*
 * Keeps a two-state switch in step with a host parameter, which holds the real state. Mouse and
 * keyboard both end in basculer, which only writes the opposite value to the parameter; the
 * attachment's callback then sets allume and repaints, so a change made by the host takes the same
 * path. The vertical positions are literals repeated in the painting, the mouse test and the focus
 * ring, so moving the strip means changing all three.
 */
#include "Interrupteur.h"

#include "Acces.h"

#include "TextesValeurs.h"
#include "Theme.h"

namespace
{
constexpr float KERNING = 0.16f;
}

DelaiEditor::Interrupteur::Interrupteur(juce::RangedAudioParameter& parametre)
    : attache(parametre,
              [this](float x)
              {
                  allume = x > 0.5f;
                  repaint();
              })
{
    // Runs the callback above once, so that allume takes the parameter's value instead of its
    // default of true.
    attache.sendInitialUpdate();
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    clavierParTabSeulement(*this);
    setTitle("SYNC");
}

void DelaiEditor::Interrupteur::basculer()
{
    attache.setValueAsCompleteGesture(allume ? 0.0f : 1.0f);
}

juce::String DelaiEditor::Interrupteur::texteEtat() const
{
    return juce::String::fromUTF8(allume ? "Tempo (sur le tempo)" : "ms (en millisecondes)");
}

bool DelaiEditor::Interrupteur::keyPressed(const juce::KeyPress& touche)
{
    // Returning false leaves the key unconsumed, so that shortcuts such as Ctrl+Space can still be
    // handled elsewhere.
    if (touche.getModifiers().isAnyModifierKeyDown()) return false;
    if (touche.getKeyCode() != juce::KeyPress::spaceKey && touche.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    basculer();
    anneau.toucheTraitee(*this);
    return true;
}

void DelaiEditor::Interrupteur::focusGained(FocusChangeType cause)
{
    anneau.gagne(*this, cause);
}

void DelaiEditor::Interrupteur::focusLost(FocusChangeType)
{
    anneau.perdu(*this);
}

void DelaiEditor::Interrupteur::paintOverChildren(juce::Graphics& g)
{
    // Three pixels above and below the strip: 19 to 57 around 22 to 54.
    anneau.dessiner(g, {0.0f, 19.0f, static_cast<float>(getWidth()), 38.0f}, 9.0f);
}

std::unique_ptr<juce::AccessibilityHandler> DelaiEditor::Interrupteur::createAccessibilityHandler()
{
    return acces::interrupteur(*this);
}

DelaiEditor::Interrupteur::~Interrupteur() = default;

void DelaiEditor::Interrupteur::mouseEnter(const juce::MouseEvent&)
{
    survole = true;
    repaint();
}

void DelaiEditor::Interrupteur::mouseExit(const juce::MouseEvent&)
{
    survole = false;
    repaint();
}

void DelaiEditor::Interrupteur::mouseUp(const juce::MouseEvent& e)
{
    const auto pos = e.position;
    // JUCE sends the release to the component that was pressed, even when the pointer has left it,
    // so dragging off the strip before releasing cancels the click.
    if (pos.x >= 0.0f && pos.x < static_cast<float>(getWidth()) && pos.y >= 22.0f && pos.y < 54.0f)
        basculer();
}

void DelaiEditor::Interrupteur::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const float w = static_cast<float>(getWidth());

    g.setColour(p.texte);
    g.setFont(police(11.5f, true).withExtraKerningFactor(KERNING));
    g.drawText("SYNC",
               juce::Rectangle<float>(0.0f, 0.0f, w, std::min(static_cast<float>(getHeight()), 16.0f)),
               juce::Justification::centred, true);

    g.setColour(survole ? p.survol : p.surface);
    g.fillRoundedRectangle(0.0f, 22.0f, w, 32.0f, 7.0f);

    g.setColour(allume ? p.accent.withAlpha(static_cast<juce::uint8>(0xcc)) : p.bordure);
    // The half-pixel inset puts the one-pixel outline on whole pixels, inside the filled strip.
    g.drawRoundedRectangle(0.5f, 22.5f, std::max(0.0f, w - 1.0f), 31.0f, 7.0f, 1.0f);

    if (allume)
    {
        // Halo and dot share the centre (15, 38), the strip's mid-height: 29 + 9 and 33.5 + 4.5.
        g.setColour(p.accent.withAlpha(static_cast<juce::uint8>(0x40)));
        g.fillEllipse(6.0f, 29.0f, 18.0f, 18.0f);
    }
    g.setColour(allume ? p.accent : p.rail);
    g.fillEllipse(10.5f, 33.5f, 9.0f, 9.0f);

    g.setColour(allume ? p.texte : p.texteSecondaire);
    g.setFont(police(12.0f, true));
    g.drawText(allume ? "Tempo" : "ms",
               juce::Rectangle<float>(26.0f, 22.0f, std::max(0.0f, w - 26.0f), 32.0f),
               juce::Justification::centredLeft, true);

    g.setColour(allume ? p.accentDouxTexte.withAlpha(static_cast<juce::uint8>(0xe6)) : p.texteDiscret);
    g.setFont(police(10.0f, false));
    g.drawFittedText(allume ? "sur le tempo" : "en millisecondes",
                     juce::Rectangle<int>(-6, 58, static_cast<int>(entierPair(w + 12.0f)), 13),
                     juce::Justification::centred, 1, 0.8f);
}
