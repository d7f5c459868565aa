#include "Bouton.h"

#include "Acces.h"
#include "SansDessin.h"
#include "TextesValeurs.h"
#include "Theme.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float PI = juce::MathConstants<float>::pi;
constexpr float DEBUT_ARC = -0.75f * PI; // 7:30
constexpr float ETENDUE_ARC = 1.5f * PI; // 270°
constexpr float KERNING = 0.16f;

juce::String texteOuVide(const char* texte)
{
    return texte == nullptr ? juce::String() : juce::String::fromUTF8(texte);
}

// Integer rectangles for the framework's fitted text: halves go to the even neighbour.
int entier(float v) noexcept
{
    return static_cast<int>(std::lrint(v));
}

void trait(juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float epaisseur)
{
    g.drawLine({a, b}, epaisseur);
}

void arc(juce::Graphics& g, juce::Point<float> c, float rayon, float de, float a, float epaisseur)
{
    juce::Path p;
    p.addCentredArc(c.x, c.y, rayon, rayon, 0.0f, de, a, true);
    g.strokePath(
        p, juce::PathStrokeType(epaisseur, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void cercle(juce::Graphics& g, juce::Point<float> c, float rayon)
{
    g.fillEllipse(c.x - rayon, c.y - rayon, 2.0f * rayon, 2.0f * rayon);
}
} // namespace

const DelaiEditor::Bouton::Gabarit& DelaiEditor::Bouton::gabarit(bool gros_) noexcept
{
    static const Gabarit grand{
        104.0f,        58.0f,         44.0f, 126,  320,  20.0f, 7.0f, 20, 58.0f + 9.0f, 58.0f + 16.0f,
        58.0f + 13.0f, 58.0f + 20.0f, 72,    true, 3.6f, 3.2f,  178,  24, 204};
    static const Gabarit petit{
        58.0f,        28.0f,         20.0f, 66,    240,  16.0f, 4.5f, 10, 28.0f + 6.0f, 28.0f + 11.0f,
        28.0f + 9.0f, 28.0f + 13.0f, 40,    false, 2.6f, 2.4f,  96,   15, 118};
    return gros_ ? grand : petit;
}

DelaiEditor::Bouton::Bouton(juce::AudioProcessorValueTreeState& etat, const juce::String& idParametre,
                            const char* libelle_, bool gros_, Couleur couleur_, TexteValeur texteValeur_,
                            const char* texteDebut_, const char* texteFin_, LigneDeux ligne2_)
    : libelle(texteOuVide(libelle_)), texteDebut(texteOuVide(texteDebut_)), texteFin(texteOuVide(texteFin_)),
      ligne2(std::move(ligne2_)), gros(gros_), couleur(couleur_), texteValeur(std::move(texteValeur_))
{
    const auto& gb = gabarit(gros);

    // The framework's rotary convention for −135° … +135°, stopping at the ends.
    curseur.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    curseur.setRotaryParameters(1.25f * PI, 2.75f * PI, true);
    curseur.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    parametre = etat.getParameter(idParametre);
    if (parametre != nullptr)
        curseur.setDoubleClickReturnValue(true, parametre->convertFrom0to1(parametre->getDefaultValue()));
    curseur.setLookAndFeel(&sansDessin);
    curseur.setMouseDragSensitivity(gb.glisse);
    // No velocity mode on any modifier: Shift is our fine drag and Ctrl/Cmd-click the typed entry.
    curseur.setVelocityModeParameters(1.0, 1, 0.0, false);
    curseur.onValueChange = [this] { repaint(); };
    curseur.auClicSaisie = [this] { ouvrirSaisie(); };
    // The knob is the control for the keyboard and screen readers; the slider only takes the mouse,
    // and a click on it does not hand the keyboard to the knob either.
    curseur.setWantsKeyboardFocus(false);
    curseur.setMouseClickGrabsKeyboardFocus(false);
    curseur.setAccessible(false);
    addAndMakeVisible(curseur);

    if (parametre != nullptr)
        attache = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(etat, idParametre,
                                                                                         curseur);

    clavierParTabSeulement(*this);
    setTitle(libelle);

    // Only the slider's square changes the value; the rest of the knob takes the pointer too (and
    // does nothing with clicks) so that its help shows over the whole control.
    setInterceptsMouseClicks(true, true);
    textesVus = textes();
}

void DelaiEditor::Bouton::setTooltip(const juce::String& aide)
{
    juce::SettableTooltipClient::setTooltip(aide);
    curseur.setTooltip(aide);
    setDescription(aide); // what a screen reader says about the knob
    setHelpText(aide);
}

juce::String DelaiEditor::Bouton::textes()
{
    juce::String t;
    if (texteValeur) t << texteValeur(curseur.getValue());
    if (ligne2) t << "\n" << ligne2();
    return t;
}

void DelaiEditor::Bouton::majTextes()
{
    auto t = textes();
    if (t == textesVus) return;
    textesVus = std::move(t);
    repaint();
}

DelaiEditor::Bouton::~Bouton()
{
    curseur.setLookAndFeel(nullptr);
}

void DelaiEditor::Bouton::resized()
{
    const auto& gb = gabarit(gros);
    const float d = static_cast<float>(gb.cote);
    curseur.setBounds(entier(static_cast<float>(getWidth()) / 2.0f - d / 2.0f), entier(gb.cy - d / 2.0f),
                      gb.cote, gb.cote);
}

juce::Point<float> DelaiEditor::Bouton::centre() const
{
    return {static_cast<float>(getWidth()) / 2.0f, gabarit(gros).cy};
}

juce::Point<float> DelaiEditor::Bouton::point(float rayon, float angle) const
{
    const auto c = centre();
    return {c.x + rayon * std::sin(angle), c.y - rayon * std::cos(angle)};
}

float DelaiEditor::Bouton::angleValeur()
{
    return DEBUT_ARC +
           ETENDUE_ARC * static_cast<float>(curseur.valueToProportionOfLength(curseur.getValue()));
}

float DelaiEditor::Bouton::angleOrigine()
{
    const bool bipolaire = curseur.getMinimum() < 0.0 && curseur.getMaximum() > 0.0;
    if (!bipolaire) return DEBUT_ARC;
    return DEBUT_ARC + ETENDUE_ARC * static_cast<float>(curseur.valueToProportionOfLength(0.0));
}

bool DelaiEditor::Bouton::arcVisible()
{
    return std::abs(angleValeur() - angleOrigine()) >= 0.01f;
}

juce::Colour DelaiEditor::Bouton::couleurArc() const
{
    const Palette& p = *paletteActuelle;
    return couleur == Couleur::vive ? p.accent : p.accentDoux;
}

void DelaiEditor::Bouton::paint(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const auto& gb = gabarit(gros);
    const float largeur = static_cast<float>(getWidth());
    const auto c = centre();
    const double v = curseur.getValue();
    const float aV = angleValeur();
    const float a0 = angleOrigine();
    const bool avecArc = std::abs(aV - a0) >= 0.01f;
    const bool bipolaire = curseur.getMinimum() < 0.0 && curseur.getMaximum() > 0.0;
    const juce::Colour accent = couleurArc();

    // 1. Label.
    g.setColour(p.texte);
    g.setFont((gros ? police(15.0f, true) : police(11.5f, true)).withExtraKerningFactor(KERNING));
    g.drawText(libelle,
               juce::Rectangle<float>(0.0f, 0.0f, largeur,
                                      std::min(static_cast<float>(getHeight()), gb.bandeLibelle)),
               juce::Justification::centred, true);

    // 2. Track.
    g.setColour(p.piste);
    arc(g, c, gb.rArc, DEBUT_ARC, -DEBUT_ARC, gb.epaisseurArc);

    // 3. Value arc, with a glow on the big knobs.
    if (avecArc)
    {
        const float de = std::min(aV, a0);
        const float a = std::max(aV, a0);
        if (gros)
        {
            g.setColour(accent.withAlpha(static_cast<juce::uint8>(0x1a)));
            arc(g, c, gb.rArc, de, a, 22.0f);
            g.setColour(accent.withAlpha(static_cast<juce::uint8>(0x2e)));
            arc(g, c, gb.rArc, de, a, 13.0f);
        }
        g.setColour(accent);
        arc(g, c, gb.rArc, de, a, gb.epaisseurArc);
    }

    // 4. Ticks: the ends (and the middle of a bipolar range) are major.
    const int n = gb.graduations;
    for (int i = 0; i <= n; ++i)
    {
        const float angle = DEBUT_ARC + ETENDUE_ARC * static_cast<float>(i) / static_cast<float>(n);
        const bool majeure = i == 0 || i == n || (bipolaire && 2 * i == n);
        g.setColour(majeure ? p.texteSecondaire : p.graduation);
        trait(g, point(gb.rGradInterieur, angle), point(majeure ? gb.rGradMajeure : gb.rGradMineure, angle),
              majeure ? 1.6f : 1.0f);
    }

    // 5. Reference mark (FEEDBACK's 100 %).
    if (std::isfinite(valeurRepere))
    {
        const float aR =
            DEBUT_ARC + ETENDUE_ARC * static_cast<float>(curseur.valueToProportionOfLength(valeurRepere));
        g.setColour(p.repere);
        trait(g, point(gb.rArc + 8.0f, aR), point(gb.rArc + 19.0f, aR), 2.2f);
        g.setFont(police(9.5f, true));
        const auto ou = point(gb.rArc + 28.0f, aR);
        g.drawText("100", juce::Rectangle<float>(30.0f, 12.0f).withCentre(ou), juce::Justification::centred,
                   false);
    }

    // 6. Range labels under the ends of the arc (sin and cos of 135° in single precision).
    {
        g.setFont(gros ? police(11.0f, true) : police(9.5f, true));
        g.setColour(p.texteDiscret);
        const float dx = 0.70710713f * gb.rTextes;
        const float dy = 0.70710647f * gb.rTextes;
        g.drawText(texteDebut, juce::Rectangle<float>(c.x - dx - 44.0f, c.y + dy + 1.0f, 60.0f, 14.0f),
                   juce::Justification::centred, false);
        g.drawText(texteFin, juce::Rectangle<float>(c.x + dx - 16.0f, c.y + dy + 1.0f, 60.0f, 14.0f),
                   juce::Justification::centred, false);
    }

    // 7. Body.
    const float rCorps = gb.rCorps;
    const float rC = 0.78f * rCorps; // cap radius
    g.setColour(p.ombreBouton);
    cercle(g, {c.x, c.y + 0.14f * rCorps}, 2.15f * rCorps / 2.0f);

    g.setGradientFill(juce::ColourGradient(p.bagueHaut, c.x - rCorps, c.y - rCorps, p.bagueBas, c.x + rCorps,
                                           c.y + rCorps, false));
    cercle(g, c, rCorps);

    for (int i = 0; i < gb.stries; ++i)
    {
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(gb.stries);
        g.setColour(i % 2 == 0 ? p.strie : p.strieClaire);
        trait(g, point(0.84f * rCorps, angle), point(0.985f * rCorps, angle), 1.0f);
    }

    g.setColour(p.ombreCapuchon);
    g.drawEllipse(c.x - rC, c.y - rC, 2.0f * rC, 2.0f * rC, 1.2f);

    g.setGradientFill(juce::ColourGradient(p.capuchonHaut, c.x - 0.35f * rC, c.y - 0.45f * rC, p.capuchonBas,
                                           c.x + 0.6f * rC, c.y + 0.7f * rC, true));
    cercle(g, c, rC);

    g.setColour(p.refletCapuchon);
    g.fillEllipse(
        juce::Rectangle<float>(0.9f * rC, 0.5f * rC).withCentre({c.x - 0.3f * rC, c.y - 0.45f * rC}));

    const auto pied = point(0.24f * rCorps, aV);
    const auto pointe = point(0.92f * rCorps, aV);
    if (gb.lueur && avecArc)
    {
        g.setColour(accent.withAlpha(static_cast<juce::uint8>(0x59)));
        trait(g, pied, pointe, 7.0f);
    }
    const juce::Point<float> decalage(0.8f, 0.8f);
    g.setColour(p.ombreAiguille);
    trait(g, pied + decalage, pointe + decalage, gb.epaisseurOmbre);
    g.setColour(avecArc ? accent.interpolatedWith(p.aiguilleMelange, p.dosageAiguille) : p.aiguilleRepos);
    trait(g, pied, pointe, gb.epaisseurAiguille);

    // 8. Value.
    if (texteValeur)
    {
        g.setColour(couleur == Couleur::douce ? p.texte : p.accentTexte);
        g.setFont(gros ? police(21.0f, true) : chasse(12.5f, true));
        g.drawFittedText(texteValeur(v), juce::Rectangle<int>(0, gb.hautValeur, getWidth(), gb.hauteurValeur),
                         juce::Justification::centred, 1, 0.8f);
    }

    // 9. Second line, left out while a note about a typed entry takes its place.
    if (ligne2 && !noteAffichee())
    {
        g.setColour(p.texteDiscret);
        g.setFont(police(11.5f, false));
        g.drawFittedText(ligne2(), juce::Rectangle<int>(0, gb.hautLigne2, getWidth(), 14),
                         juce::Justification::centred, 1, 0.8f);
    }
}

void DelaiEditor::Bouton::Curseur::mouseDown(const juce::MouseEvent& e)
{
    glisse = false;
    if (e.mods.isCommandDown() && !e.mods.isAltDown() && isEnabled())
    {
        if (auClicSaisie) auClicSaisie(); // typed entry, no drag and no gesture
        return;
    }
    juce::Slider::mouseDown(e);
    // Alt-click has just returned to the default: no drag follows it.
    glisse = isEnabled() && !e.mods.isAltDown() && getMaximum() > getMinimum();
    position = valueToProportionOfLength(getValue());
    dernierY = e.position.y;
}

void DelaiEditor::Bouton::Curseur::mouseDrag(const juce::MouseEvent& e)
{
    if (!glisse) return;
    // Relative to the previous position, so that Shift pressed or released mid-drag changes only
    // the speed from there on.
    const double pixels = static_cast<double>(dernierY - e.position.y);
    dernierY = e.position.y;
    const double vitesse = e.mods.isShiftDown() ? LENT : 1.0;
    position = juce::jlimit(0.0, 1.0, position + pixels * vitesse / std::max(1, getMouseDragSensitivity()));
    setValue(proportionOfLengthToValue(position), juce::sendNotificationSync);
}

void DelaiEditor::Bouton::poser(double valeur)
{
    if (parametre == nullptr)
    {
        curseur.setValue(valeur, juce::sendNotificationSync);
        return;
    }
    const float n = parametre->convertTo0to1(static_cast<float>(valeur)); // limited to the range
    if (n == parametre->getValue()) return;
    parametre->beginChangeGesture();
    parametre->setValueNotifyingHost(n);
    parametre->endChangeGesture();
}

juce::NormalisableRange<double> DelaiEditor::Bouton::plage() const
{
    if (parametre == nullptr) return {curseur.getMinimum(), curseur.getMaximum(), curseur.getInterval()};
    const auto& r = parametre->getNormalisableRange();
    return {r.start, r.end, r.interval, r.skew, r.symmetricSkew};
}

void DelaiEditor::Bouton::deplacer(double proportion)
{
    const auto grille = plage();
    const double avant = curseur.getValue();
    const double p = juce::jlimit(0.0, 1.0, curseur.valueToProportionOfLength(avant) + proportion);
    double v = grille.snapToLegalValue(curseur.proportionOfLengthToValue(p));
    // A step smaller than the parameter's grid (a note, one percent) still moves by one step (the
    // grid is in single precision: a value within half a step of the start counts as the start).
    if (grille.interval > 0.0 && std::abs(v - avant) < 0.5 * grille.interval)
        v = grille.snapToLegalValue(avant + (proportion > 0.0 ? grille.interval : -grille.interval));
    poser(v);
}

bool DelaiEditor::Bouton::keyPressed(const juce::KeyPress& touche)
{
    const auto mods = touche.getModifiers();
    const bool fin = mods.isShiftDown();
    if (mods.isCommandDown() || mods.isAltDown()) return false; // the host's shortcuts
    const int code = touche.getKeyCode();
    bool traitee = true;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        deplacer(fin ? PAS_FIN : PAS);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        deplacer(fin ? -PAS_FIN : -PAS);
    else if (code == juce::KeyPress::pageUpKey)
        deplacer(PAS_PAGE);
    else if (code == juce::KeyPress::pageDownKey)
        deplacer(-PAS_PAGE);
    else if (code == juce::KeyPress::homeKey)
        poser(curseur.getMinimum());
    else if (code == juce::KeyPress::endKey)
        poser(curseur.getMaximum());
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        poser(curseur.getDoubleClickReturnValue());
    else if (code == juce::KeyPress::returnKey)
        ouvrirSaisie();
    else
        traitee = false;
    if (traitee) anneau.toucheTraitee(*this);
    return traitee;
}

void DelaiEditor::Bouton::focusGained(FocusChangeType cause)
{
    anneau.gagne(*this, cause);
}

void DelaiEditor::Bouton::focusLost(FocusChangeType)
{
    anneau.perdu(*this);
}

void DelaiEditor::Bouton::paintOverChildren(juce::Graphics& g)
{
    anneau.dessiner(g, getLocalBounds().toFloat(), 8.0f);
}

void DelaiEditor::Bouton::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& molette)
{
    // Anywhere over the knob, the wheel does what it does over the slider's square.
    curseur.mouseWheelMove(e.getEventRelativeTo(&curseur), molette);
}

juce::Rectangle<int> DelaiEditor::Bouton::zoneSaisie() const
{
    // Over the value text, a little taller than its band so that the text fits with its outline.
    const auto& gb = gabarit(gros);
    const int largeur = std::min(getWidth() - 8, gros ? 170 : 84);
    return {(getWidth() - largeur) / 2, gb.hautValeur - 3, largeur, gb.hauteurValeur + 6};
}

void DelaiEditor::Bouton::ouvrirSaisie()
{
    if (!genreSaisie || !isEnabled()) return;
    poserNoteLimite(nullptr);
    // A field already open (a second Ctrl-click on the knob) is left as any click elsewhere leaves
    // it, its entry applied; the keyboard goes back, in the end, where it was before the first one.
    auto avant = focusAvantSaisie;
    if (champ != nullptr && champ->isVisible())
        quitterSaisie();
    else
        avant = juce::Component::getCurrentlyFocusedComponent();
    const Palette& p = *paletteActuelle;
    champ = std::make_unique<ChampSaisie>();
    auto& c = *champ;
    c.setFont(gros ? police(19.0f, true) : chasse(12.5f, true));
    c.setJustification(juce::Justification::centred);
    c.setIndents(4, 0);
    c.setColour(juce::TextEditor::backgroundColourId, p.surface);
    c.setColour(juce::TextEditor::textColourId, p.texte);
    c.setColour(juce::TextEditor::outlineColourId, p.accent);
    c.setColour(juce::TextEditor::focusedOutlineColourId, p.accent);
    c.setColour(juce::TextEditor::highlightColourId, p.survol);
    c.setColour(juce::TextEditor::highlightedTextColourId, p.texte);
    c.setColour(juce::CaretComponent::caretColourId, p.texte);
    c.setTitle(libelle);
    c.setBounds(zoneSaisie());
    c.setText(texteValeur ? texteValeur(curseur.getValue()) : juce::String(curseur.getValue()), false);
    c.selectAll();
    echelleSaisie = echelleAffichee(*genreSaisie, curseur.getValue());
    c.onReturnKey = [this] { validerSaisie(champ->getText()); };
    c.onEscapeKey = [this] { fermerSaisie(); };
    c.onFocusLost = [this] { quitterSaisie(); };
    c.auClicAilleurs = [this] { quitterSaisie(); };
    addAndMakeVisible(c);
    focusAvantSaisie = avant;
    c.grabKeyboardFocus();
}

bool DelaiEditor::Bouton::validerSaisie(const juce::String& texte)
{
    const auto lu = genreSaisie ? saisie::lire(*genreSaisie, texte, echelleSaisie) : std::nullopt;
    const bool ouvert = champ != nullptr && champ->isVisible();
    if (!lu)
    {
        // Said beside the field, which stays open with the typed text selected for a correction.
        if (ouvert && genreSaisie) champ->refuser(refusSaisie(*genreSaisie), getParentComponent());
        return false;
    }
    if (lu->rythme >= 0 && parametreRythme != nullptr)
    {
        const float n = parametreRythme->convertTo0to1(static_cast<float>(lu->rythme));
        if (n != parametreRythme->getValue())
        {
            parametreRythme->beginChangeGesture();
            parametreRythme->setValueNotifyingHost(n);
            parametreRythme->endChangeGesture();
        }
    }
    // Beyond the range: limited to it, and said where the user looks. The typing is over either way:
    // the field closes and gives the keyboard back at once.
    const auto r = plage();
    juce::String limite;
    if (lu->valeur > r.end)
        limite = "max " + borne(*genreSaisie, r.end);
    else if (lu->valeur < r.start)
        limite = "min " + borne(*genreSaisie, r.start);
    poser(std::clamp(lu->valeur, r.start, r.end));
    fermerSaisie();
    if (limite.isNotEmpty()) montrerLimite(limite);
    return true;
}

void DelaiEditor::Bouton::montrerLimite(const juce::String& limite)
{
    auto* cadre = getParentComponent();
    if (cadre == nullptr) return;
    // Under the value text, which shows the limited value (over a big knob's second line).
    const auto& gb = gabarit(gros);
    const juce::Rectangle<int> valeur(0, gb.hautValeur, getWidth(), gb.hauteurValeur);
    poserNoteLimite(
        std::make_unique<NoteSaisie>(limite, *cadre, cadre->getLocalArea(this, valeur), getWidth()));
    if (auto* acces = getAccessibilityHandler())
        acces->postAnnouncement(limite, juce::AccessibilityHandler::AnnouncementPriority::high);
    // Started again by a later note, which so keeps its own time.
    finNote.fin = [this] { poserNoteLimite(nullptr); };
    finNote.startTimer(DUREE_LIMITE_MS);
}

void DelaiEditor::Bouton::visibilityChanged()
{
    if (!isVisible()) poserNoteLimite(nullptr); // the note is the editor's child, not the knob's
}

void DelaiEditor::Bouton::poserNoteLimite(std::unique_ptr<NoteSaisie> note)
{
    if (note == nullptr && noteLimite == nullptr) return;
    noteLimite = std::move(note);
    repaint(); // the second line, left out while a note shows
}

bool DelaiEditor::Bouton::noteAffichee() const noexcept
{
    return noteLimite != nullptr || (champ != nullptr && champ->isVisible() && champ->note() != nullptr);
}

void DelaiEditor::Bouton::quitterSaisie()
{
    if (champ == nullptr || !champ->isVisible()) return;
    // The user went elsewhere: the keyboard does not come back to the knob (a click on a control
    // leaves it where the click put it, and keys the editor does not use reach the host).
    if (champ->hasKeyboardFocus(true)) champ->giveAwayKeyboardFocus();
    // A readable entry is applied (a limit said in a note); any other is dropped with the field.
    const auto texte = champ->getText();
    if (genreSaisie && saisie::lire(*genreSaisie, texte, echelleSaisie))
        validerSaisie(texte);
    else
        fermerSaisie();
}

void DelaiEditor::Bouton::fermerSaisie()
{
    if (champ == nullptr || !champ->isVisible()) return;
    // The keyboard goes back where it was before the field took it: to the knob after Enter on it,
    // to whatever a Ctrl-click left it with (nothing, if the click gave it to no control). Moved first:
    // a focused component that hides hands the keyboard to its parent, the knob.
    if (champ->hasKeyboardFocus(true))
    {
        if (focusAvantSaisie != nullptr && focusAvantSaisie->isShowing())
            focusAvantSaisie->grabKeyboardFocus();
        else
            champ->giveAwayKeyboardFocus();
    }
    champ->setVisible(false);
    // The field is deleted later: this may run inside one of its own callbacks.
    juce::MessageManager::callAsync(
        [moi = juce::Component::SafePointer<Bouton>(this)]
        {
            if (moi != nullptr && moi->champ != nullptr && !moi->champ->isVisible()) moi->champ.reset();
        });
}

std::unique_ptr<juce::AccessibilityHandler> DelaiEditor::Bouton::createAccessibilityHandler()
{
    return acces::bouton(*this);
}
