#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <vector>

// The editor's own painting, under its child components: the decor picture with the cards' soft
// shadows (rendered once per physical size and cached), the header (logo and subtitle), the face of
// the controls card and the footer status line. Message thread only.

// The decor picture compiled into the plug-in (resources/decor.jpg): a 2320 × 1360 baseline JPEG,
// twice the editor's logical size.
namespace decorclair
{
extern const unsigned char donnees[];
extern const std::size_t taille;
} // namespace decorclair

namespace korvane::decor
{
// A rounded rectangle that casts a shadow on the decor, in logical pixels.
struct Carte
{
    juce::Rectangle<float> zone;
    float rayon = 0.0f;
};

// The background: the decor picture scaled to cover the editor, with the cards' shadows, rendered
// at the screen's physical pixel size and then only copied on each repaint.
class Fond
{
  public:
    // `donnees`/`octets`: an encoded picture (any format the framework decodes). Nothing is decoded
    // before the first paint; an undecodable picture gives a plain dark fill.
    explicit Fond(const void* donnees = decorclair::donnees, std::size_t octets = decorclair::taille);

    // Paints the background over the whole `largeur` × `hauteur` logical area; nothing when the
    // physical size is below one pixel in either direction.
    void peindre(juce::Graphics& g, int largeur, int hauteur);

    // Replaces the shadow-casting cards and drops the cached render (the next paint rebuilds it).
    void poserCartes(std::vector<Carte> nouvelles);

    const void* donnees;
    std::size_t octets;
    juce::Image image;         // the decoded picture; invalid until the first paint
    juce::Image rendu;         // the cached render at physical pixel size; invalid = rebuild
    std::vector<Carte> cartes; // logical pixels

  private:
    void reconstruire(float echelle, int pw, int ph);
};

// Header: the logo at the left of `zoneEnTete` and the subtitle 140 px further right, in the dark
// palette's colours (the header sits on the dark picture).
void peindreEnTete(juce::Graphics& g, juce::Rectangle<int> zoneEnTete);

// The controls card's face: gradient, glows behind the two big knobs (`boutonNote`, the TIME
// knobs' shared bounds, and `boutonFeedback`), outline, top highlight and separators.
void peindreCarteReglages(juce::Graphics& g, juce::Rectangle<int> zoneReglages,
                          juce::Rectangle<int> boutonNote, juce::Rectangle<int> boutonFeedback);

// What the footer line shows.
struct EtatPied
{
    double tempo = 120.0;    // host tempo, BPM
    bool tempoConnu = false; // the host has sent a tempo
    bool relie = false;      // the analyser link is connected
    int etatAuto = 0;        // the auto-setting controller's state; 4 = failed
    juce::String message;    // the editor's copy of the auto-setting message
    // A refused preset file: shown instead of `message`, in amber and without the AUTO label.
    juce::String messageReglage;
};

// The footer's tempo texts: the long one (with the no-latency note, when there is no message) and
// the short one (at the right end, when a message shares the line; may be empty).
struct TextesPied
{
    juce::String longTexte;
    juce::String court;
};
TextesPied textesPied(const EtatPied& etat);

// The footer status line in `zonePied`.
void peindrePied(juce::Graphics& g, juce::Rectangle<int> zonePied, const EtatPied& etat);

// Everything the editor's paint needs, in painting order: background, header, controls card,
// footer. The editor's `paint` can call this alone.
struct ValeursEditeur
{
    int largeur = 1160;
    int hauteur = 680;
    juce::Rectangle<int> zoneEnTete;
    juce::Rectangle<int> zoneReglages;
    juce::Rectangle<int> zonePied;
    juce::Rectangle<int> boutonNote;
    juce::Rectangle<int> boutonFeedback;
    EtatPied pied;
};
void peindreEditeur(juce::Graphics& g, Fond& fond, const ValeursEditeur& valeurs);
} // namespace korvane::decor
