#include "Calque.h"

#include <algorithm>

void Calque::peindre(juce::Graphics& g, int largeur, int hauteur, bool perime,
                     const std::function<void(juce::Graphics&)>& dessiner)
{
    // One logical pixel covers `s` physical ones in this context (zoom × display scale).
    const float s = std::max(0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int pw = juce::roundToInt(static_cast<float>(largeur) * s);
    const int ph = juce::roundToInt(static_cast<float>(hauteur) * s);
    if (pw < 1 || ph < 1) return;

    if (perime || !image.isValid() || image.getWidth() != pw || image.getHeight() != ph)
    {
        image = juce::Image(juce::Image::ARGB, pw, ph, true);
        juce::Graphics gi(image);
        gi.addTransform(juce::AffineTransform::scale(static_cast<float>(pw) / static_cast<float>(largeur),
                                                     static_cast<float>(ph) / static_cast<float>(hauteur)));
        dessiner(gi);
        ++reconstructions;
    }

    // Back to logical pixels: one picture pixel per physical pixel, a plain copy of the clipped area.
    juce::Graphics::ScopedSaveState etat(g);
    g.setOpacity(1.0f);
    g.drawImageTransformed(
        image, juce::AffineTransform::scale(static_cast<float>(largeur) / static_cast<float>(pw),
                                            static_cast<float>(hauteur) / static_cast<float>(ph)));
}
