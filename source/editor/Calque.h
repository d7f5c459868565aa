#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// A layer of a component's painting that does not move, kept as a picture at the screen's physical
// pixel size (the editor's zoom times the display scale) so that copying it gives the same pixels
// as drawing it, sharp at 150 % and on high-density screens. The owner says when what the layer
// shows has changed; a new physical size rebuilds it too. Message thread only.
class Calque
{
  public:
    // Paints the layer over the logical area (0, 0, largeur, hauteur), first drawing it again with
    // `dessiner` (in logical coordinates, onto a transparent picture) when `perime` or when the
    // physical size differs from the last one. Nothing when the physical size is below a pixel.
    void peindre(juce::Graphics& g, int largeur, int hauteur, bool perime,
                 const std::function<void(juce::Graphics&)>& dessiner);

    // Drops the picture: the next paint draws it again.
    void oublier() { image = {}; }

    juce::Image image;       // at physical pixel size; invalid until the first paint
    int reconstructions = 0; // how many times the layer was drawn (for tests)
};
