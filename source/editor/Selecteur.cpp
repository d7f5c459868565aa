/*
 * Shows a parameter's options as a strip of segments and lets the mouse or keyboard pick one.
 * Presses and keys do not write choix themselves: they send an index to the parameter through
 * attache, whose callback stores it and repaints, so host changes and user input follow one path.
 * Hit testing and painting both take segment positions from largeurSegment, which keeps clickable
 * areas aligned with the drawn ones.
 */
#include "Selecteur.h"

#include "Acces.h"

#include "TextesValeurs.h"
#include "Theme.h"

#include <algorithm>

namespace
{
constexpr float KERNING = 0.16f;
constexpr float ALPHA_GRISE = 0.38f; // opacity of a disabled selector

int entier(float v) noexcept
{
    return static_cast<int>(entierPair(v));
}
} // namespace

// Only the pointers to the option and caption texts are stored, so the strings must outlive the
// selector. The callback reads the member options, because options_ has been moved from.
DelaiEditor::Selecteur::Selecteur(juce::RangedAudioParameter& parametre, const char* libelle_,
                                  std::vector<const char*> options_, std::vector<const char*> sousTitres_)
    : libelle(juce::String::fromUTF8(libelle_)), options(std::move(options_)),
      sousTitres(std::move(sousTitres_)),
      attache(parametre,
              [this](float x)
              {
                  const int n = static_cast<int>(options.size());
                  // With three options, a value of 5 is held at index 2. The inner max covers an
                  // empty list: std::clamp requires an upper bound no lower than the lower one.
                  choix = static_cast<int>(std::clamp<long long>(entierPair(x), 0, std::max(0, n - 1)));
                  repaint();
              })
{
    // Runs the callback once with the current value; otherwise choix would stay 0 until the
    // parameter next changed. By now the members declared after attache are initialised.
    attache.sendInitialUpdate();
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    clavierParTabSeulement(*this);
    setTitle(libelle);
}

DelaiEditor::Selecteur::~Selecteur() = default;

float DelaiEditor::Selecteur::largeurSegment() const noexcept
{
    // The floor of 1 avoids a division by zero without options. Margins of 2 px on each side come
    // off first: 304 px and three options give 100 px each.
    const auto n = static_cast<float>(std::max<std::size_t>(1, options.size()));
    return (static_cast<float>(getWidth()) - 4.0f) / n;
}

int DelaiEditor::Selecteur::segmentA(juce::Point<float> position) const noexcept
{
    if (position.y < HAUT_BANDE || position.y >= BAS_BANDE) return -1;
    const float s = largeurSegment();
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
    {
        // A segment owns its left edge but not its right, so a shared border has one owner: with
        // 100 px segments, x = 102 gives index 1, while x = 1 is in the margin and gives −1.
        const float x = 2.0f + static_cast<float>(i) * s;
        if (position.x >= x && position.x < x + s) return i;
    }
    return -1;
}

void DelaiEditor::Selecteur::mouseMove(const juce::MouseEvent& e)
{
    // Hover is tracked even while disabled, so that re-enabling shows the right segment.
    const int i = segmentA(e.position);
    if (i != indexSurvole)
    {
        indexSurvole = i;
        repaint();
    }
}

void DelaiEditor::Selecteur::mouseExit(const juce::MouseEvent&)
{
    indexSurvole = -1;
    repaint();
}

void DelaiEditor::Selecteur::mouseDown(const juce::MouseEvent& e)
{
    if (!actif) return;
    const int i = segmentA(e.position);
    if (i >= 0)
        attache.setValueAsCompleteGesture(static_cast<float>(i)); // the selection follows via the callback
}

void DelaiEditor::Selecteur::choisir(int i)
{
    // Stopping on an unchanged index means an arrow key held at either end starts no further
    // gesture.
    if (!actif || i < 0 || i >= static_cast<int>(options.size()) || i == choix) return;
    attache.setValueAsCompleteGesture(static_cast<float>(i));
}

juce::String DelaiEditor::Selecteur::texteChoix() const
{
    const auto i = static_cast<std::size_t>(choix);
    juce::String t = i < options.size() ? juce::String::fromUTF8(options[i]) : juce::String();
    if (i < sousTitres.size()) t << " (" << juce::String::fromUTF8(sousTitres[i]) << ")";
    return t;
}

bool DelaiEditor::Selecteur::keyPressed(const juce::KeyPress& touche)
{
    // Returning false leaves key combinations with a modifier to the parent components.
    if (touche.getModifiers().isAnyModifierKeyDown()) return false;
    const int code = touche.getKeyCode();
    const int dernier = static_cast<int>(options.size()) - 1;
    int cible = -1;
    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        cible = std::min(choix + 1, dernier);
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        cible = std::max(choix - 1, 0);
    else if (code == juce::KeyPress::homeKey)
        cible = 0;
    else if (code == juce::KeyPress::endKey)
        cible = dernier;
    else
        return false;
    // Arrows stop at the ends instead of wrapping. The key counts as handled even if choisir
    // refuses the target, at an end or while disabled, so it does not travel on to a parent.
    choisir(cible);
    anneau.toucheTraitee(*this);
    return true;
}

void DelaiEditor::Selecteur::focusGained(FocusChangeType cause)
{
    anneau.gagne(*this, cause);
}

void DelaiEditor::Selecteur::focusLost(FocusChangeType)
{
    anneau.perdu(*this);
}

// Runs after paint, so the strip cannot cover the ring. The box spans y 20 to 56, 2 px beyond the
// strip above and below.
void DelaiEditor::Selecteur::paintOverChildren(juce::Graphics& g)
{
    // Around the strip, outside its outline.
    anneau.dessiner(
        g, {0.0f, HAUT_BANDE - 2.0f, static_cast<float>(getWidth()), BAS_BANDE - HAUT_BANDE + 4.0f}, 8.0f);
}

std::unique_ptr<juce::AccessibilityHandler> DelaiEditor::Selecteur::createAccessibilityHandler()
{
    return acces::selecteur(*this);
}

void DelaiEditor::Selecteur::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const float a = actif ? 1.0f : ALPHA_GRISE;
    const float w = static_cast<float>(getWidth());
    const float s = largeurSegment();

    // 1. Label.
    g.setColour(p.texte.withMultipliedAlpha(a));
    g.setFont(police(11.5f, true).withExtraKerningFactor(KERNING));
    g.drawText(libelle,
               juce::Rectangle<float>(0.0f, 0.0f, w, std::min(static_cast<float>(getHeight()), 16.0f)),
               juce::Justification::centred, true);

    // 2. Strip.
    g.setColour(p.surface);
    g.fillRoundedRectangle(2.0f, HAUT_BANDE, w - 4.0f, 32.0f, 7.0f);

    // 3. Segments.
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
    {
        const float x = 2.0f + static_cast<float>(i) * s;
        const bool choisi = i == choix;
        const bool survole = i == indexSurvole && actif;

        const juce::Rectangle<float> fond(x + 2.0f, 24.0f, std::max(0.0f, s - 4.0f), 28.0f);
        if (choisi)
        {
            // The gradient runs diagonally across the full segment, although the filled shape is
            // inset by 2 px on each side.
            g.setGradientFill(juce::ColourGradient(p.degradeHaut.withMultipliedAlpha(a), x, HAUT_BANDE,
                                                   p.degradeBas.withMultipliedAlpha(a), x + s, BAS_BANDE,
                                                   false));
            g.fillRoundedRectangle(fond, 5.5f);
        }
        else if (survole)
        {
            g.setColour(p.survol.withAlpha(static_cast<juce::uint8>(0xb2)));
            g.fillRoundedRectangle(fond, 5.5f);
        }

        // The selected option's text stays at full strength even when disabled: it sits on the gradient.
        g.setColour(choisi ? p.texteSurAccent
                           : (survole ? p.texte : p.texteSecondaire).withMultipliedAlpha(a));
        g.setFont(police(10.0f, true).withExtraKerningFactor(KERNING));
        g.drawFittedText(juce::String::fromUTF8(options[static_cast<std::size_t>(i)]),
                         juce::Rectangle<int>(entier(x + 3.0f), 22, std::max(0, entier(s) - 6), 32),
                         juce::Justification::centred, 1, 0.75f);

        g.setColour(choisi
                        ? p.accentDouxTexte.withAlpha(static_cast<juce::uint8>(0xe6)).withMultipliedAlpha(a)
                        : p.texteDiscret.withMultipliedAlpha(a));
        g.setFont(police(10.0f, false));
        // There may be fewer captions than options. Each box reaches 4 px past its segment on both
        // sides, so neighbouring boxes overlap by 8 px.
        if (static_cast<std::size_t>(i) < sousTitres.size())
            g.drawFittedText(juce::String::fromUTF8(sousTitres[static_cast<std::size_t>(i)]),
                             juce::Rectangle<int>(entier(x - 4.0f), 58, entier(s + 8.0f), 13),
                             juce::Justification::centred, 1, 0.8f);
    }

    // 4. Outline.
    g.setColour(p.bordure.withMultipliedAlpha(a));
    // The half-pixel offset puts the 1 px line on whole pixels, just inside the strip's edges at y
    // 22 and 54.
    g.drawRoundedRectangle(2.5f, 22.5f, std::max(0.0f, w - 5.0f), 31.0f, 7.0f, 1.0f);
}
