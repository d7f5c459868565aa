#include "Theme.h"

namespace
{
juce::Colour c(juce::uint32 argb)
{
    return juce::Colour(argb);
}
} // namespace

const Palette CLAIR = {
    c(0xffffffff),                   // surface
    c(0xffdddbe6),                   // contourCarte
    c(0xffd0cddc),                   // bordure
    c(0xffeeedf4),                   // survol
    c(0xff17151f),                   // texte
    c(0xff4b485e),                   // texteSecondaire
    c(0xff6d6a80),                   // texteDiscret
    c(0xff6d6a80),                   // legende
    c(0xff6d6a80),                   // legendeDouce
    c(0xff6d6a80),                   // legendeTemps
    c(0xffb7b4c6),                   // graduation
    c(0xffad650a),                   // ambre
    c(0xff985806),                   // ambreTexte
    c(0xffffffff),                   // carteHaut
    c(0xfffaf9fc),                   // carteBas
    c(0xfffdfdff),                   // ecranHaut
    c(0xfff6f5fa),                   // ecranBas
    c(0x22862b38),                   // grille
    c(0x4a862b38),                   // grilleForte
    c(0xff8e899a),                   // voix
    c(0xffe6e4ee),                   // piste
    c(0xff7a3440),                   // echoLointain
    c(0xffe8645a),                   // accent
    c(0xfff2988c),                   // accentDoux
    c(0xffb4304a),                   // accentTexte
    c(0xffb4304a),                   // accentDouxTexte
    c(0xffb4304a),                   // repere
    c(delai::identite::corailClair), // degradeHaut
    c(delai::identite::corailFonce), // degradeBas
    c(0xff1c0a0c),                   // texteSurAccent
    c(0x33ffffff),                   // reflet
    c(0xffd6d4df),                   // rail
    c(0x332a2640),                   // ombreBouton
    c(0xffffffff),                   // bagueHaut
    c(0xffd3d1dc),                   // bagueBas
    c(0x1a000000),                   // strie
    c(0x08000000),                   // strieClaire
    c(0x382a2640),                   // ombreCapuchon
    c(0xffffffff),                   // capuchonHaut
    c(0xffe1dfe9),                   // capuchonBas
    c(0xbfffffff),                   // refletCapuchon
    c(0x1f000000),                   // ombreAiguille
    c(0xff4b485e),                   // aiguilleRepos
    c(0xff000000),                   // aiguilleMelange
    0.12f,                           // dosageAiguille
    c(0x00ffffff),                   // filetVoile
    c(0xffe3e1ea),                   // filetClair
    c(0xffe3e1ea),                   // filetMoyen
    c(0x00ffffff),                   // filetReflet
    c(0xff0b1220),                   // logoEncre
    c(0xfff47a6e),                   // logoCorail
    c(0xffb4304a),                   // logoCorailFonce
};

const Palette SOMBRE = {
    c(0xff161011), // surface
    c(0xff2a1f20), // contourCarte
    c(0xff3c2c2e), // bordure
    c(0xff3c2c2e), // survol
    c(0xfff3eceb), // texte
    c(0xffd2c3c1), // texteSecondaire
    c(0x8cf3eceb), // texteDiscret
    c(0x99f3eceb), // legende
    c(0x73f3eceb), // legendeDouce
    c(0x8cf3eceb), // legendeTemps
    c(0x80f3eceb), // graduation
    c(0xfff59e0b), // ambre
    c(0xfff59e0b), // ambreTexte
    c(0xff1c1515), // carteHaut
    c(0xff0e0b0b), // carteBas
    c(0xff140e0e), // ecranHaut
    c(0xff060404), // ecranBas
    c(0x17ff9f8f), // grille
    c(0x30ff9f8f), // grilleForte
    c(0xffa9a09e), // voix
    c(0xff2a2021), // piste
    c(0xff7a3440), // echoLointain
    c(0xffff7f72), // accent
    c(0xffffc9bd), // accentDoux
    c(0xffff7f72), // accentTexte
    c(0xffffc9bd), // accentDouxTexte
    c(0xffffc9bd), // repere
    c(0xffffc9bd), // degradeHaut
    c(0xffe8566a), // degradeBas
    c(0xff1c0a0c), // texteSurAccent
    c(0x26ffffff), // reflet
    c(0xff3a2a2c), // rail
    c(0x73000000), // ombreBouton
    c(0xff403536), // bagueHaut
    c(0xff070505), // bagueBas
    c(0x1cffffff), // strie
    c(0x08ffffff), // strieClaire
    c(0xb2000000), // ombreCapuchon
    c(0xff4a3e3f), // capuchonHaut
    c(0xff100c0c), // capuchonBas
    c(0x14ffffff), // refletCapuchon
    c(0x80000000), // ombreAiguille
    c(0xfff6f0ef), // aiguilleRepos
    c(0xffffffff), // aiguilleMelange
    0.45f,         // dosageAiguille
    c(0x0fffffff), // filetVoile
    c(0x8c000000), // filetClair
    c(0x73000000), // filetMoyen
    c(0x0dffffff), // filetReflet
    c(0xffffffff), // logoEncre
    c(0xffffc9bd), // logoCorail
    c(0xffe8566a), // logoCorailFonce
};

// Points at the light palette from the start, so that a control painted outside an editor (a test,
// a host that paints before construction ends) never reads through a null pointer.
const Palette* paletteActuelle = &CLAIR;

juce::Font police(float hauteur, bool gras)
{
    return juce::Font(hauteur, gras ? juce::Font::bold : juce::Font::plain);
}

juce::Font chasse(float hauteur, bool gras)
{
    return juce::Font(juce::Font::getDefaultMonospacedFontName(), hauteur,
                      gras ? juce::Font::bold : juce::Font::plain);
}

void peindreCadre(juce::Graphics& g, juce::Rectangle<int> zone, float rayon, juce::Colour bord)
{
    // Half a pixel in: the one-pixel outline then falls on whole pixels, inside the zone.
    const auto r = zone.toFloat().reduced(0.5f);
    g.setColour(paletteActuelle->surface);
    g.fillRoundedRectangle(r, rayon);
    g.setColour(bord);
    g.drawRoundedRectangle(r, rayon, 1.0f);
}
