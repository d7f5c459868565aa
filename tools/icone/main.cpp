// vastelo-icone DOSSIER [TAILLE]...
// Writes DOSSIER/<n>x<n>/apps/fr.korvane.vastelo.png for each size n (by default 32, 48, 64, 128
// and 256 pixels): the freedesktop icon theme layout, so DOSSIER can be an icon theme's folder
// (e.g. ~/.local/share/icons/hicolor). The icon is the logo's nine bars, drawn by the same code as
// the editor's header, on a rounded dark tile in the editor's dark card colours.

#include "Logo.h"
#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::Image dessinerIcone(int n)
{
    juce::Image image(juce::Image::ARGB, n, n, true);
    juce::Graphics g(image);
    const auto cote = static_cast<float>(n);
    const auto& sombre = SOMBRE;

    // The tile: 1/16 of margin, corners rounded at a fifth of its side.
    const auto tuile = juce::Rectangle<float>(cote, cote).reduced(cote / 16.0f);
    g.setGradientFill(juce::ColourGradient(sombre.carteHaut.brighter(0.25f), tuile.getX(), tuile.getY(),
                                           sombre.carteBas, tuile.getX(), tuile.getBottom(), false));
    g.fillRoundedRectangle(tuile, tuile.getWidth() / 5.0f);

    // The bars 64 % of the side wide (the icon is 91 units wide and 80 high, 1.5 × taille high),
    // centred. The clip keeps the word mark, drawn to the right of the bars, off the icon.
    const float largeur = 0.64f * cote;
    const float taille = largeur * 80.0f / 91.0f / 1.5f;
    const juce::Point<float> position((cote - largeur) / 2.0f, cote / 2.0f);
    const auto formes = delai::formesLogo(position, taille);
    g.reduceClipRegion(formes.icone.expanded(1.0f).getSmallestIntegerContainer());
    delai::dessinerLogo(g, position, taille, sombre.logoEncre, sombre.logoCorail, sombre.logoCorailFonce);
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    if (argc < 2)
    {
        std::cerr << "usage : vastelo-icone DOSSIER [TAILLE]...\n";
        return 2;
    }
    const auto dossier = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    juce::Array<int> tailles;
    for (int i = 2; i < argc; ++i)
        tailles.add(juce::String(argv[i]).getIntValue());
    if (tailles.isEmpty()) tailles = {32, 48, 64, 128, 256};

    for (const int n : tailles)
    {
        if (n < 16 || n > 1024)
        {
            std::cerr << "vastelo-icone : taille hors de 16 à 1024 : " << n << "\n";
            return 2;
        }
        const auto fichier = dossier.getChildFile(juce::String(n) + "x" + juce::String(n))
                                 .getChildFile("apps")
                                 .getChildFile("fr.korvane.vastelo.png");
        fichier.getParentDirectory().createDirectory();
        fichier.deleteFile();
        juce::FileOutputStream flux(fichier);
        juce::PNGImageFormat png;
        if (flux.failedToOpen() || !png.writeImageToStream(dessinerIcone(n), flux))
        {
            std::cerr << "vastelo-icone : écriture impossible : " << fichier.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
