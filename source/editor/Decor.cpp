#include "Decor.h"

#include "Logo.h"
#include "TextesValeurs.h"
#include "Theme.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane::decor
{
namespace
{
// Shown instead of the picture when it cannot be decoded: a dark neutral that keeps the header's
// light texts readable.
constexpr juce::uint32 fondDeSecours = 0xff1a1a22;

// The cards' shadow: black at 0x6B alpha, 20 px soft radius, 6 px below the card.
juce::DropShadow ombreCarte()
{
    return juce::DropShadow(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x6B)), 20, {0, 6});
}

juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}

float tronque(float v) noexcept
{
    return std::trunc(v);
}
} // namespace

Fond::Fond(const void* d, std::size_t n) : donnees(d), octets(n) {}

void Fond::poserCartes(std::vector<Carte> nouvelles)
{
    cartes = std::move(nouvelles);
    rendu = {};
}

void Fond::peindre(juce::Graphics& g, int largeur, int hauteur)
{
    // On a high-density screen the context maps one logical pixel to `s` physical ones: render at
    // that size so the picture and the shadows stay sharp.
    const float s = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int pw = juce::roundToInt(static_cast<float>(largeur) * s);
    const int ph = juce::roundToInt(static_cast<float>(hauteur) * s);
    if (pw < 1 || ph < 1) return;

    if (!rendu.isValid() || rendu.getWidth() != pw || rendu.getHeight() != ph) reconstruire(s, pw, ph);

    juce::Graphics::ScopedSaveState etat(g);
    g.setOpacity(1.0f);
    g.drawImageTransformed(
        rendu, juce::AffineTransform::scale(static_cast<float>(largeur) / static_cast<float>(pw),
                                            static_cast<float>(hauteur) / static_cast<float>(ph)));
}

void Fond::reconstruire(float echelle, int pw, int ph)
{
    if (!image.isValid() && donnees != nullptr && octets > 0)
        image = juce::ImageCache::getFromMemory(
            donnees, static_cast<int>(std::min<std::size_t>(
                         octets, static_cast<std::size_t>(std::numeric_limits<int>::max()))));

    // Not cleared: the picture (or the fallback fill) covers every pixel.
    rendu = juce::Image(juce::Image::ARGB, pw, ph, false);
    juce::Graphics g(rendu);

    if (!image.isValid())
        g.fillAll(juce::Colour(fondDeSecours));
    else
    {
        const float iw = static_cast<float>(image.getWidth());
        const float ih = static_cast<float>(image.getHeight());
        juce::AffineTransform t;
        if (iw > 0.0f && ih > 0.0f)
        {
            // Scale to cover the whole render, centred: the overflow is cut evenly on both sides.
            const float k = std::max(static_cast<float>(pw) / iw, static_cast<float>(ph) / ih);
            t = juce::AffineTransform::scale(k).translated((static_cast<float>(pw) - iw * k) / 2.0f,
                                                           (static_cast<float>(ph) - ih * k) / 2.0f);
        }
        g.drawImageTransformed(image, t);
    }

    // From here on, logical pixels.
    g.addTransform(juce::AffineTransform::scale(echelle));
    const auto ombre = ombreCarte();
    for (const auto& carte : cartes)
    {
        juce::Path forme;
        forme.addRoundedRectangle(carte.zone, carte.rayon);
        ombre.drawForPath(g, forme);
    }
}

void peindreEnTete(juce::Graphics& g, juce::Rectangle<int> zone)
{
    const Palette& sombre = SOMBRE;
    const juce::Point<float> position(static_cast<float>(zone.getX()),
                                      static_cast<float>(zone.getY() + zone.getHeight() / 2));
    delai::dessinerLogo(g, position, 15.0f, sombre.logoEncre, sombre.logoCorail, sombre.logoCorailFonce);

    g.setColour(sombre.texteDiscret);
    g.setFont(police(12.0f, false));
    g.drawText(utf8("le delay : des échos calés sur le tempo, pour les voix et les leads"),
               juce::Rectangle<int>(zone.getX() + 140, zone.getY(), std::max(0, zone.getWidth() - 140),
                                    zone.getHeight()),
               juce::Justification::centredLeft, false);
}

void peindreCarteReglages(juce::Graphics& g, juce::Rectangle<int> zone, juce::Rectangle<int> boutonNote,
                          juce::Rectangle<int> boutonFeedback)
{
    const Palette& p = *paletteActuelle;
    const auto carte = zone.toFloat();
    const float x = carte.getX();
    const float y = carte.getY();
    const float w = carte.getWidth();
    const float h = carte.getHeight();

    g.setGradientFill(juce::ColourGradient(p.carteHaut, 0.0f, y, p.carteBas, 0.0f, y + h, false));
    g.fillRoundedRectangle(x, y, w, h, 10.0f);

    // A faint coral glow behind each big knob (104 px below its top: the knob's centre).
    {
        juce::Graphics::ScopedSaveState etat(g);
        g.reduceClipRegion(zone);
        for (const auto& b : {boutonNote, boutonFeedback})
        {
            const juce::Point<float> c(static_cast<float>(b.getX()) + static_cast<float>(b.getWidth()) * 0.5f,
                                       static_cast<float>(b.getY()) + 104.0f);
            g.setGradientFill(juce::ColourGradient(p.accent.withAlpha(static_cast<juce::uint8>(0x0F)), c,
                                                   p.accent.withAlpha(static_cast<juce::uint8>(0)),
                                                   c + juce::Point<float>(130.0f, 0.0f), true));
            g.fillEllipse(c.x - 130.0f, c.y - 130.0f, 260.0f, 260.0f);
        }
    }

    g.setColour(p.contourCarte);
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, std::max(0.0f, w - 1.0f), std::max(0.0f, h - 1.0f), 10.0f,
                           1.0f);

    if (x + w - 10.0f > x + 10.0f)
    {
        g.setColour(p.filetVoile);
        g.fillRect(x + 10.0f, tronque(y) + 1.0f, w - 20.0f, 1.0f);
    }

    // Separators: TIME | FEEDBACK | the grid of small knobs, each with a highlight beside it.
    if (y + h - 20.0f > y + 20.0f)
        for (const float sx : {x + 326.0f, x + 600.0f})
        {
            g.setColour(p.filetClair);
            g.fillRect(tronque(sx), y + 20.0f, 1.0f, h - 40.0f);
            g.setColour(p.filetReflet);
            g.fillRect(tronque(sx) + 1.0f, y + 20.0f, 1.0f, h - 40.0f);
        }

    // Between the two rows of small knobs.
    if (x + w - 24.0f > x + 624.0f)
    {
        g.setColour(p.filetMoyen);
        g.fillRect(x + 624.0f, tronque(y + 154.0f), w - 648.0f, 1.0f);
        g.setColour(p.filetReflet);
        g.fillRect(x + 624.0f, tronque(y + 154.0f) + 1.0f, w - 648.0f, 1.0f);
    }
}

TextesPied textesPied(const EtatPied& etat)
{
    const auto relie = utf8("relié à Veridane");
    TextesPied t;
    if (etat.tempoConnu)
    {
        const double arrondi = static_cast<double>(entierPair(etat.tempo));
        // Two decimals only for a tempo that really has some (97,50); 120 stays 120.
        const juce::String tempo = std::abs(etat.tempo - arrondi) > 0.005
                                       ? juce::String(etat.tempo, 2).replaceCharacter('.', ',')
                                       : juce::String(entierPair(etat.tempo));
        t.longTexte = "tempo du morceau : " + tempo + " BPM";
        t.court = juce::String(entierPair(etat.tempo)) + " BPM";
        if (etat.relie) t.court << utf8(" · ") << relie;
    }
    else
    {
        t.longTexte = utf8("tempo par défaut : 120 BPM (lance la lecture pour lire celui du morceau)");
        if (etat.relie) t.court = relie;
    }
    if (etat.relie) t.longTexte << utf8(" · ") << relie;
    return t;
}

void peindrePied(juce::Graphics& g, juce::Rectangle<int> zone, const EtatPied& etat)
{
    const Palette& sombre = SOMBRE;
    constexpr int etatEchec = 4; // the auto-setting controller's failed state
    const auto textes = textesPied(etat);
    const auto police11 = police(11.0f, false);
    int x = zone.getX();
    const int y = zone.getY();
    int w = zone.getWidth();
    const int h = zone.getHeight();

    // A refused preset file takes the message's place, worded and coloured like a failure.
    const bool refus = etat.messageReglage.isNotEmpty();
    const auto& message = refus ? etat.messageReglage : etat.message;

    g.setColour(sombre.texteDiscret);
    g.setFont(police11);
    if (message.isEmpty())
    {
        g.drawFittedText(utf8("Aucune latence : le son d'origine n'est jamais retardé · ") + textes.longTexte,
                         zone, juce::Justification::centredLeft, 1, 0.85f);
        return;
    }

    // The line is shared from right to left: short tempo text, then the label, then the message.
    if (textes.court.isNotEmpty())
    {
        const int largeur = std::min(w, juce::roundToInt(police11.getStringWidthFloat(textes.court)) + 4);
        g.drawText(textes.court, juce::Rectangle<int>(x + w - largeur, y, largeur, h),
                   juce::Justification::centredRight, false);
        w -= largeur;
        w -= std::min(16, w);
    }

    const bool echec = refus || etat.etatAuto == etatEchec;
    if (!echec)
    {
        const auto label = police(10.5f, true).withExtraKerningFactor(0.16f);
        const juce::String texte("AUTO  ");
        const int largeur = std::min(w, juce::roundToInt(label.getStringWidthFloat(texte)) + 2);
        g.setColour(sombre.accentTexte);
        g.setFont(label);
        g.drawText(texte, juce::Rectangle<int>(x, y, largeur, h), juce::Justification::centredLeft, false);
        x += largeur;
        w -= largeur;
    }

    g.setColour(echec ? sombre.ambreTexte : sombre.texte);
    g.setFont(police(11.5f, !echec));
    g.drawFittedText(message, juce::Rectangle<int>(x, y, w, h), juce::Justification::centredLeft, 1, 0.75f);
}

void peindreEditeur(juce::Graphics& g, Fond& fond, const ValeursEditeur& v)
{
    fond.peindre(g, v.largeur, v.hauteur);
    // Each part only when the area being repainted reaches it (a few pixels of margin for the
    // logo's and texts' antialiasing): the display's updates then cost the background alone.
    if (g.clipRegionIntersects(v.zoneEnTete.expanded(6))) peindreEnTete(g, v.zoneEnTete);
    if (g.clipRegionIntersects(v.zoneReglages.expanded(2)))
        peindreCarteReglages(g, v.zoneReglages, v.boutonNote, v.boutonFeedback);
    if (g.clipRegionIntersects(v.zonePied.expanded(6))) peindrePied(g, v.zonePied, v.pied);
}
} // namespace korvane::decor
