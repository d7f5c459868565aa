#include "Logo.h"

namespace delai
{
namespace
{
// The logo's four paths in their own units, parsed once per process. The icon's units: bars 7 wide
// every 10.5 from x = 4.5 to 95.5, y from 10 to 90 (centred on 50), y downward. The word mark's
// units: baseline at y = 0, capitals from −750 to 0, first ink at x = 73.
struct Traces
{
    juce::Path groupe1;
    juce::Path groupe2;
    juce::Path groupe3;
    juce::Path nom;
};

const Traces& lesTraces()
{
    // Function-local static: thread-safe one-time construction, destroyed at exit.
    static const Traces traces{
        juce::Drawable::parseSVGPath(
            "M4.5 43.5 A3.5 3.5 0 0 1 11.5 43.5 L11.5 86.5 A3.5 3.5 0 0 1 4.5 86.5 Z"
            "M15 13.5 A3.5 3.5 0 0 1 22 13.5 L22 86.5 A3.5 3.5 0 0 1 15 86.5 Z"
            "M25.5 33.5 A3.5 3.5 0 0 1 32.5 33.5 L32.5 86.5 A3.5 3.5 0 0 1 25.5 86.5 Z"),
        juce::Drawable::parseSVGPath(
            "M36 58.5 A3.5 3.5 0 0 1 43 58.5 L43 86.5 A3.5 3.5 0 0 1 36 86.5 Z"
            "M46.5 37.5 A3.5 3.5 0 0 1 53.5 37.5 L53.5 86.5 A3.5 3.5 0 0 1 46.5 86.5 Z"
            "M57 51.5 A3.5 3.5 0 0 1 64 51.5 L64 86.5 A3.5 3.5 0 0 1 57 86.5 Z"),
        juce::Drawable::parseSVGPath(
            "M67.5 70 A3.5 3.5 0 0 1 74.5 70 L74.5 86.5 A3.5 3.5 0 0 1 67.5 86.5 Z"
            "M78 55.9 A3.5 3.5 0 0 1 85 55.9 L85 86.5 A3.5 3.5 0 0 1 78 86.5 Z"
            "M88.5 65.3 A3.5 3.5 0 0 1 95.5 65.3 L95.5 86.5 A3.5 3.5 0 0 1 88.5 86.5 Z"),
        // Letter outlines converted once from DejaVu Sans Bold (Bitstream Vera licence, which allows
        // this use; see resources/README.md) by scripts/logo_nom.py.
        juce::Drawable::parseSVGPath(
#include "../../resources/LogoNom.inc"
            ),
    };
    return traces;
}

// Icon: 80 units high drawn 1.5 × taille high; 91 units wide (x 4.5 to 95.5).
constexpr float hauteurIcone = 80.0f;
constexpr float largeurIcone = 91.0f;
// Word mark: capitals 750 units high, first ink at x = 73 units.
constexpr float hauteurCapitales = 750.0f;
constexpr float premiereEncre = 73.0f;
// Gap between icon and first letter, as a fraction of taille.
constexpr float ecart = 0.35f;
} // namespace

FormesLogo formesLogo(juce::Point<float> position, float taille)
{
    const auto& traces = lesTraces();
    FormesLogo formes;

    const float s = 1.5f * taille / hauteurIcone;
    const auto icone =
        juce::AffineTransform::scale(s).translated(position.x - 4.5f * s, position.y - 50.0f * s);
    formes.groupes = {traces.groupe1, traces.groupe2, traces.groupe3};
    bool premier = true;
    for (auto& groupe : formes.groupes)
    {
        groupe.applyTransform(icone);
        const auto boite = groupe.getBounds();
        if (boite.getWidth() <= 0.0f || boite.getHeight() <= 0.0f) continue;
        formes.icone = premier ? boite : formes.icone.getUnion(boite);
        premier = false;
    }

    const float k = taille / hauteurCapitales;
    formes.nom = traces.nom;
    formes.nom.applyTransform(juce::AffineTransform::scale(k).translated(
        position.x + largeurIcone * s + ecart * taille - premiereEncre * k, position.y + 0.5f * taille));
    return formes;
}

void dessinerLogo(juce::Graphics& g, juce::Point<float> position, float taille, juce::Colour encre,
                  juce::Colour debut, juce::Colour fin)
{
    const auto formes = formesLogo(position, taille);
    const auto& b = formes.icone;
    const juce::ColourGradient degrade(debut, b.getX(), b.getBottom(), fin, b.getRight(), b.getY(), false);

    // Each group sets the gradient again: setOpacity applies to the fill in force.
    constexpr float opacites[3] = {1.0f, 0.62f, 0.36f};
    for (std::size_t i = 0; i < formes.groupes.size(); ++i)
    {
        g.setGradientFill(degrade);
        g.setOpacity(opacites[i]);
        g.fillPath(formes.groupes[i]);
    }

    g.setColour(encre);
    g.fillPath(formes.nom);
}
} // namespace delai
