#include "Ecran.h"

#include "Repetitions.h"
#include "Theme.h"

#include <algorithm>
#include <cmath>

namespace
{
// U+2212, the typographic minus sign.
const juce::String MOINS = juce::String::charToString(static_cast<juce::juce_wchar>(0x2212));

// Height of a level column: 1/60 of the history per dB above −60 dBFS. 1e-9 keeps log10 finite on
// silence. A level at or below −60 dB has no column (0).
float hauteurNiveau(float lineaire, float hauteur) noexcept
{
    const double L = 20.0 * std::log10(static_cast<double>(lineaire) + 1e-9);
    if (!(L > -60.0)) return 0.0f;
    return static_cast<float>(std::clamp((L + 60.0) / 60.0, 0.0, 1.0)) * hauteur;
}

// Fills a list of history columns. One pixel per column on a plain (unscaled) context: each column
// on its own gives the same pixels as the list at a fraction of the cost (one list of a few hundred
// rectangles builds and sorts an edge table as wide as the history for every line). Scaled, the
// list is kept: there the two ways differ on the columns' edges.
void remplirColonnes(juce::Graphics& g, const juce::RectangleList<float>& colonnes)
{
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        g.fillRectList(colonnes);
        return;
    }
    for (const auto& r : colonnes)
        g.fillRect(r);
}

// Full strip at 24 dB of ducking: the most the engine applies.
constexpr float duckingMaxDb = 24.0f;
} // namespace

juce::String texteDucking(float db)
{
    if (db > 0.05f)
        return MOINS + juce::String(static_cast<double>(db), 1).replaceCharacter('.', ',') + " dB";
    return "0,0 dB";
}

HistoireEcran lireHistoire(const DelaiProcessor& p, juce::Rectangle<float> zoneDirect,
                           juce::Rectangle<float> zoneDucking)
{
    HistoireEcran h;
    h.colonnes = std::max(0, static_cast<int>(zoneDirect.getWidth()));
    const float bas = zoneDirect.getBottom();
    const float hauteur = zoneDirect.getHeight();
    const float my = zoneDucking.getY();
    const float mh = zoneDucking.getHeight();
    constexpr int masque = DelaiProcessor::TAILLE_HISTOIRE - 1;

    // Read once: the audio thread may advance it during the paint, which is harmless for a picture.
    const long long ecrits = p.posHist.load(std::memory_order_relaxed);
    for (int i = 0; i < h.colonnes; ++i)
    {
        const long long j = ecrits - h.colonnes + i;
        if (j < 0) continue; // not written yet: the history grows in from the right
        const auto idx = static_cast<std::size_t>(j & masque);
        const float x = zoneDirect.getX() + static_cast<float>(i);
        const float entree = p.histEntree[idx].load(std::memory_order_relaxed);
        const float echos = p.histEchos[idx].load(std::memory_order_relaxed);
        const float ducking = p.histDucking[idx].load(std::memory_order_relaxed);

        if (const float hv = hauteurNiveau(entree, hauteur); hv > 0.0f)
            h.voix.addWithoutMerging({x, bas - hv, 1.0f, hv});
        if (const float he = hauteurNiveau(echos, hauteur); he > 0.0f)
            h.echos.addWithoutMerging({x, bas - he, 1.0f, he});
        if (ducking > 0.05f)
            if (const float hd = std::min(duckingMaxDb, ducking) / duckingMaxDb * mh; hd > 0.0f)
                h.ducking.addWithoutMerging({x, my, 1.0f, hd});

        // Comparisons rather than std::max so that a NaN entry never becomes the maximum.
        if (entree > h.maximum) h.maximum = entree;
        if (echos > h.maximum) h.maximum = echos;
    }
    // 1e-5 is about −100 dB: nothing a listener would call sound.
    h.invitation = h.colonnes <= 0 || !(h.maximum > 1e-5f);
    return h;
}

DelaiEditor::Ecran::Ecran(DelaiProcessor& p) : processeur(p), fixe(*this)
{
    addAndMakeVisible(fixe);
}

DelaiEditor::Ecran::Fixe::Fixe(const Ecran& e) : ecran(e)
{
    setBufferedToImage(true);
    setInterceptsMouseClicks(false, false); // the display's help and title are the card's
    setAccessible(false);
}

void DelaiEditor::Ecran::Fixe::paint(juce::Graphics& g)
{
    ++dessins;
    ecran.peindreFixe(g, ecran.cleFixe.reglages);
}

DelaiEditor::Ecran::~Ecran() = default;

void DelaiEditor::Ecran::resized()
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    zoneTitre = {16.0f, 10.0f, 690.0f, H - 20.0f};
    zoneRepetitions = {42.0f, 68.0f, 660.0f, H - 98.0f};
    zoneDroite = {758.0f, 68.0f, W - 774.0f, H - 98.0f};
    zoneDirect = {758.0f, 68.0f, W - 774.0f, std::max(0.0f, H - 144.0f)};
    zoneDucking = {758.0f, zoneDirect.getBottom() + 18.0f, W - 774.0f, 28.0f};
    fixe.setBounds(getLocalBounds());
}

void DelaiEditor::Ecran::dessinerRepetitions(juce::Graphics& g, const delai::Reglages& reglages) const
{
    const auto d = calculerDiagramme(reglages, processeur.getSampleRate(),
                                     processeur.tempoConnu.load(std::memory_order_relaxed), zoneRepetitions);
    peindreDiagramme(g, d, zoneTitre, zoneRepetitions,
                     processeur.moteur.duckingActuelDb.load(std::memory_order_relaxed));
}

void DelaiEditor::Ecran::peindreFixe(juce::Graphics& g, const delai::Reglages& reglages) const
{
    const Palette& p = *paletteActuelle;
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());

    // 1. Card.
    g.setGradientFill(juce::ColourGradient(p.ecranHaut, 0.0f, 0.0f, p.ecranBas, 0.0f, H, false));
    g.fillRoundedRectangle(0.0f, 0.0f, W, H, 10.0f);
    g.setColour(p.contourCarte);
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(0.0f, W - 1.0f), std::max(0.0f, H - 1.0f), 10.0f, 1.0f);

    // 2-3. The repeat diagram from the settings in force.
    dessinerRepetitions(g, reglages);

    const float hx = zoneDirect.getX();
    const float hy = zoneDirect.getY();
    const float hw = zoneDirect.getWidth();
    const float hh = zoneDirect.getHeight();

    // 4. Decibel scale: 0 dB at the top edge, −60 dB at the bottom.
    const auto police10 = police(10.0f, false);
    g.setFont(police10);
    for (int v : {0, -20, -40, -60})
    {
        const float r = std::clamp((static_cast<float>(v) + 60.0f) / 60.0f, 0.0f, 1.0f);
        const float y = hy + hh * (1.0f - r);
        g.setColour(v == 0 ? p.grilleForte : p.grille);
        if (hw > 0.0f) g.fillRect(hx, static_cast<float>(juce::roundToInt(y)), hw, 1.0f);
        g.setColour(p.legendeDouce);
        g.drawText(v == 0 ? juce::String("0") : MOINS + juce::String(-v),
                   juce::Rectangle<float>(hx - 40.0f, y - 7.0f, 34.0f, 13.0f),
                   juce::Justification::centredRight, true);
    }

    // 5. Title.
    const auto titre = police(9.0f, true).withExtraKerningFactor(0.16f);
    g.setColour(p.legende);
    g.setFont(titre);
    g.drawText(juce::String::fromUTF8("EN DIRECT : LA VOIX ET SES ÉCHOS"),
               juce::Rectangle<float>(hx, hy - 15.0f, hw, 12.0f), juce::Justification::centredLeft, true);

    // 6. Ducking strip frame, its scale and title.
    const float mx = zoneDucking.getX();
    const float my = zoneDucking.getY();
    const float mw = zoneDucking.getWidth();
    const float mh = zoneDucking.getHeight();
    if (mw > 0.0f)
    {
        g.setColour(p.grilleForte);
        g.fillRect(mx, static_cast<float>(juce::roundToInt(my)), mw, 1.0f);
        g.setColour(p.grille);
        g.fillRect(mx, static_cast<float>(juce::roundToInt(my + mh)), mw, 1.0f);
    }
    g.setColour(p.legendeDouce);
    g.setFont(police10);
    g.drawText("0", juce::Rectangle<float>(hx - 40.0f, my - 7.0f, 34.0f, 13.0f),
               juce::Justification::centredRight, true);
    g.drawText(MOINS + "24", juce::Rectangle<float>(hx - 40.0f, my + mh - 7.0f, 34.0f, 13.0f),
               juce::Justification::centredRight, true);
    g.setColour(p.legende);
    g.setFont(titre);
    g.drawText("DUCKING", juce::Rectangle<float>(hx, my - 15.0f, 120.0f, 12.0f),
               juce::Justification::centredLeft, false);
}

namespace
{
bool memeDessin(const delai::Reglages& a, const delai::Reglages& b) noexcept
{
    return a.sync == b.sync && a.note == b.note && a.rythme == b.rythme && a.temps == b.temps &&
           a.tempo == b.tempo && a.feedback == b.feedback && a.mode == b.mode && a.coupeHaut == b.coupeHaut &&
           a.coupeBas == b.coupeBas && a.modulation == b.modulation && a.drive == b.drive &&
           a.ducking == b.ducking && a.largeur == b.largeur && a.mix == b.mix && a.sortie == b.sortie;
}
} // namespace

bool DelaiEditor::Ecran::CleFixe::operator==(const CleFixe& o) const noexcept
{
    return memeDessin(reglages, o.reglages) && ducking == o.ducking && tempoConnu == o.tempoConnu &&
           frequence == o.frequence && palette == o.palette && largeur == o.largeur && hauteur == o.hauteur;
}

juce::RectangleList<int> DelaiEditor::Ecran::zonesAnimees(int avant, int apres) const
{
    // The history, always; the ducking strip (its bottom line included) only when a column was or
    // is drawn there, which needs ducking above 0.05 dB in a step shown before or after. The depth
    // text between them changes only with the depth, and then the whole card is repainted.
    juce::RectangleList<int> zones;
    zones.addWithoutMerging(zoneDirect.getSmallestIntegerContainer().getIntersection(getLocalBounds()));

    const long long colonnes = std::max(0, static_cast<int>(zoneDirect.getWidth()));
    const long long fin = std::max(avant, apres);
    const long long debut =
        std::max({0LL, std::min(avant, apres) - colonnes, fin - DelaiProcessor::TAILLE_HISTOIRE});
    bool duckingMontre = false;
    for (long long j = debut; j < fin && !duckingMontre; ++j)
        duckingMontre =
            processeur.histDucking[static_cast<std::size_t>(j & (DelaiProcessor::TAILLE_HISTOIRE - 1))].load(
                std::memory_order_relaxed) > 0.05f;
    if (duckingMontre)
        zones.addWithoutMerging(zoneDucking.withBottom(zoneDucking.getBottom() + 1.0f)
                                    .getSmallestIntegerContainer()
                                    .getIntersection(getLocalBounds()));
    return zones;
}

void DelaiEditor::Ecran::paint(juce::Graphics&)
{
    // 1-6. Card, repeat diagram, scales and titles: the fixed layer, painted next as a child, is
    // drawn again only when what it shows changes (settings, ducking depth, tempo known, rate,
    // palette, size); the framework redraws it by itself when the physical scale changes.
    CleFixe cle;
    cle.reglages = processeur.lireReglages();
    cle.ducking = processeur.moteur.duckingActuelDb.load(std::memory_order_relaxed);
    cle.tempoConnu = processeur.tempoConnu.load(std::memory_order_relaxed);
    cle.frequence = processeur.getSampleRate();
    cle.palette = paletteActuelle;
    cle.largeur = getWidth();
    cle.hauteur = getHeight();
    if (!(cle == cleFixe))
    {
        cleFixe = cle;
        if (auto* image = fixe.getCachedComponentImage()) image->invalidateAll();
    }
}

void DelaiEditor::Ecran::paintOverChildren(juce::Graphics& g)
{
    const Palette& p = *paletteActuelle;
    const float hx = zoneDirect.getX();
    const float hw = zoneDirect.getWidth();
    const float my = zoneDucking.getY();

    // 7. Current ducking depth.
    const float d = cleFixe.ducking;
    g.setColour(d > 0.05f ? p.accentTexte : p.texteDiscret);
    g.setFont(chasse(11.0f, true));
    g.drawText(texteDucking(d), juce::Rectangle<float>(hx, my - 16.0f, hw, 13.0f),
               juce::Justification::centredRight, true);

    // 8. History columns: three lists, one fill each; the echoes over the voice.
    const auto histoire = lireHistoire(processeur, zoneDirect, zoneDucking);
    g.setColour(p.voix.withAlpha(static_cast<juce::uint8>(0x52)));
    remplirColonnes(g, histoire.voix);
    g.setColour(p.accent.withAlpha(static_cast<juce::uint8>(0xCC)));
    remplirColonnes(g, histoire.echos);
    g.setColour(p.accent.withAlpha(static_cast<juce::uint8>(0xD9)));
    remplirColonnes(g, histoire.ducking);

    // 9. Nothing heard yet: invite the user to play.
    if (histoire.invitation)
    {
        const auto texte = juce::String::fromUTF8("Joue ta piste : la voix et ses échos défilent ici.");
        const auto police125 = police(12.5f, false);
        const float pw = std::min(zoneDroite.getWidth() - 8.0f, police125.getStringWidthFloat(texte) + 32.0f);
        const auto centre = zoneDirect.getCentre();
        const juce::Rectangle<float> pilule(centre.x - pw / 2.0f, centre.y - 14.0f, pw, 28.0f);
        g.setColour(p.ecranHaut);
        g.fillRoundedRectangle(pilule, 14.0f);
        g.setColour(p.bordure);
        g.drawRoundedRectangle(pilule.getX() + 0.5f, pilule.getY() + 0.5f, std::max(0.0f, pw - 1.0f), 27.0f,
                               14.0f, 1.0f);
        g.setColour(p.texteSecondaire);
        g.setFont(police125);
        g.drawFittedText(texte,
                         juce::Rectangle<int>(juce::roundToInt(pilule.getX()) + 10,
                                              juce::roundToInt(pilule.getY()),
                                              std::max(0, juce::roundToInt(pw) - 20), 28),
                         juce::Justification::centred, 1, 0.8f);
    }
}
