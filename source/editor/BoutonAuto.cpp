/*
 * Drives the auto-setting controller from one button and draws the phase it is in. majEtat copies
 * the controller's phase and write position into the button's own fields, and painting reads only
 * that copy, so something outside must keep calling majEtat for the display to follow. Mouse and
 * keyboard presses both end in appuyer, which decides on the controller's live phase, then
 * refreshes the copy and calls auClic. The pulse comes from the clock and moves only as fast as
 * those refreshes repaint the button.
 */
#include "BoutonAuto.h"

#include "Acces.h"

#include "Auto.h"
#include "TextesValeurs.h"
#include "Theme.h"

#include <cmath>

namespace
{
namespace ar = korvane::autoreglage;

constexpr float KERNING = 0.16f;
constexpr double SECONDES_ECOUTE = 6.0; // length of the capture the controller fills

// A capacity below 1 (no capture buffer) gives 0 instead of dividing by zero. The result is not
// clamped here; paint limits it to 0..1 when it draws the bar.
float fraction(int ecrits, int capacite) noexcept
{
    return capacite < 1 ? 0.0f : static_cast<float>(ecrits) / static_cast<float>(capacite);
}
} // namespace

DelaiEditor::BoutonAuto::BoutonAuto(DelaiProcessor& processeur_) : processeur(processeur_)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    clavierParTabSeulement(*this);
    setTitle("Auto");
}

DelaiEditor::BoutonAuto::~BoutonAuto() = default;

juce::String DelaiEditor::BoutonAuto::texte(int phase, int ecrits, int capacite)
{
    switch (phase)
    {
    case ar::ecoute:
    {
        const double f = capacite < 1 ? 0.0 : static_cast<double>(ecrits) / static_cast<double>(capacite);
        // Rounded up, so the countdown starts at 6 and shows 1 until the buffer is full: 120000 of
        // 288000 samples leaves 0.583 × 6 = 3.5, shown as 4 s.
        const double r = std::ceil((1.0 - f) * SECONDES_ECOUTE);
        // Reached once the buffer is full while the phase still says listening: the text moves on
        // to computing rather than showing 0 s.
        if (r < 1.0) return juce::String::fromUTF8("CALCUL…");
        if (ecrits != 0) return juce::String::fromUTF8("ÉCOUTE… ") + juce::String(static_cast<int>(r)) + " s";
        return juce::String::fromUTF8("LANCE LA LECTURE…");
    }
    case ar::calcul:
        return juce::String::fromUTF8("CALCUL…");
    case ar::applique:
        return "ANNULER L'AUTO";
    // Idle and failed share this text; paint tells them apart with an amber outline.
    default:
        return "AUTO";
    }
}

void DelaiEditor::BoutonAuto::majEtat()
{
    const auto& controleur = processeur.autoReglage;
    // Each value is read once, so the text, the stored phase and the progress all come from the
    // same reading.
    const int s = controleur.phase.load();
    const int pos = controleur.ecrits.load();
    const int cap = controleur.enregistrement.getNumSamples();
    const auto t = texte(s, pos, cap);
    const float p = fraction(pos, cap);

    // Progress is compared with the previous call, not with the last paint. The 0.004 threshold
    // matters only outside listening and computing, since those two phases repaint on every call.
    const bool change = t != libelle || s != etatVu || std::abs(p - progression) > 0.004f;
    libelle = t;
    etatVu = s;
    progression = p;
    if (change || s == ar::ecoute || s == ar::calcul) repaint();
}

void DelaiEditor::BoutonAuto::mouseEnter(const juce::MouseEvent&)
{
    survole = true;
    repaint();
}

void DelaiEditor::BoutonAuto::mouseExit(const juce::MouseEvent&)
{
    survole = false;
    repaint();
}

void DelaiEditor::BoutonAuto::mouseUp(const juce::MouseEvent& e)
{
    const auto pos = e.position;
    // The right and bottom edges are excluded: in a button 120 wide, x = 119.9 counts and x = 120
    // does not.
    if (!(pos.x >= 0.0f && pos.x < static_cast<float>(getWidth()) && pos.y >= 0.0f &&
          pos.y < static_cast<float>(getHeight())))
        return; // a click started here and released outside does nothing
    appuyer();
}

void DelaiEditor::BoutonAuto::appuyer()
{
    auto& controleur = processeur.autoReglage;
    controleur.etatCible = &processeur.etat; // so that it can apply and restore settings
    switch (controleur.phase.load())
    {
    case ar::repos:
    // After a failure, a press starts a new pass directly, with no step back to idle.
    case ar::echec:
        controleur.lancer();
        break;
    case ar::ecoute:
        controleur.arreter();
        break;
    case ar::applique:
        controleur.revenir();
        break;
    default: // computing: nothing to do until the result is in
        break;
    }
    // Refreshed before auClic, so the callback finds the new phase and text already in place. Both
    // run even when the press did nothing because a result was being computed.
    majEtat();
    if (auClic) auClic();
}

bool DelaiEditor::BoutonAuto::keyPressed(const juce::KeyPress& touche)
{
    // Returning false leaves the key unhandled, so shortcuts such as Ctrl+Space can go on to the
    // parent components.
    if (touche.getModifiers().isAnyModifierKeyDown()) return false;
    if (touche.getKeyCode() != juce::KeyPress::spaceKey && touche.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    appuyer();
    // Still uses the button after appuyer has run auClic, so that callback must not delete it.
    anneau.toucheTraitee(*this);
    return true;
}

void DelaiEditor::BoutonAuto::focusGained(FocusChangeType cause)
{
    anneau.gagne(*this, cause);
}

void DelaiEditor::BoutonAuto::focusLost(FocusChangeType)
{
    anneau.perdu(*this);
}

void DelaiEditor::BoutonAuto::paintOverChildren(juce::Graphics& g)
{
    // Inside the button: its card's shadow sits right outside it.
    anneau.dessiner(g, getLocalBounds().toFloat().reduced(1.0f), 6.0f);
}

std::unique_ptr<juce::AccessibilityHandler> DelaiEditor::BoutonAuto::createAccessibilityHandler()
{
    return acces::boutonAuto(*this);
}

float DelaiEditor::BoutonAuto::pulsation() const noexcept
{
    // Tests the copied phase, like paint, so the pulse and the colours agree within one repaint.
    if (etatVu != ar::ecoute && etatVu != ar::calcul) return 0.0f;
    // About 1.05 s per period, from the clock alone: it moves whenever the button is repainted.
    const double t = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    return static_cast<float>(0.5 + 0.5 * std::sin(6.0 * t));
}

void DelaiEditor::BoutonAuto::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const float lw = std::max(0.0f, static_cast<float>(getWidth()) - 1.0f);
    const float lh = std::max(0.0f, static_cast<float>(getHeight()) - 1.0f);
    // Inset by half a pixel so the 1 px outline covers whole pixels: for a width of 120, lw is 119
    // and the stroke runs from 0 to 120.
    const juce::Rectangle<float> corps(0.5f, 0.5f, lw, lh);
    const bool actif = etatVu == ar::ecoute || etatVu == ar::calcul;
    const float pulse = pulsation();

    // Body.
    if (etatVu == ar::applique)
    {
        g.setGradientFill(
            juce::ColourGradient(p.degradeHaut, 0.5f, 0.5f, p.degradeBas, 0.5f + lw, 0.5f + lh, false));
        g.fillRoundedRectangle(corps, 7.0f);
        if (survole)
        {
            g.setColour(p.reflet);
            g.fillRoundedRectangle(corps, 7.0f);
        }
    }
    else
    {
        g.setColour(survole ? p.survol : p.surface);
        g.fillRoundedRectangle(corps, 7.0f);
        if (etatVu == ar::echec)
            g.setColour(p.ambre.withAlpha(static_cast<juce::uint8>(0xcc)));
        else if (actif)
            g.setColour(p.accent.withAlpha(0.55f + 0.4f * pulse));
        else
            g.setColour(p.accent.withAlpha(0.7f));
        g.drawRoundedRectangle(corps, 7.0f, 1.0f);
    }

    // Dot, with a halo while the controller works.
    const juce::Point<float> c(18.5f, 0.5f * lh + 0.5f);
    if (actif)
    {
        g.setColour(p.accent.withAlpha(0.25f * pulse + 0.15f));
        g.fillEllipse(juce::Rectangle<float>(18.0f, 18.0f).withCentre(c));
    }
    if (etatVu == ar::applique)
        g.setColour(p.texteSurAccent);
    else if (actif)
        g.setColour(p.accent.interpolatedWith(p.accentDoux, pulse));
    else
        g.setColour(p.rail);
    g.fillEllipse(juce::Rectangle<float>(9.0f, 9.0f).withCentre(c));

    // Text.
    g.setColour(etatVu == ar::applique ? p.texteSurAccent : p.texte);
    g.setFont(police(11.5f, true).withExtraKerningFactor(KERNING));
    g.drawFittedText(
        libelle,
        juce::Rectangle<int>(34, 0,
                             static_cast<int>(entierPair(std::max(0.0f, std::max(0.0f, lw - 34.0f) - 8.0f))),
                             static_cast<int>(entierPair(lh))),
        juce::Justification::centred, 1, 0.8f);

    // Progress while listening.
    if (etatVu == ar::ecoute)
    {
        const float largeur = lw - 44.0f;
        g.setColour(p.bordure);
        g.fillRoundedRectangle(34.5f, lh - 5.5f, largeur, 2.5f, 1.2f);
        g.setColour(p.accent);
        g.fillRoundedRectangle(34.5f, lh - 5.5f,
                               std::max(0.0f, juce::jlimit(0.0f, 1.0f, progression) * largeur), 2.5f, 1.2f);
    }
}
