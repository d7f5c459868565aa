#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours and fonts. Every colour the editor paints comes from a `Palette` slot, read
// at paint time through `paletteActuelle`; nothing paints a literal colour.

namespace delai::identite
{
// The brand's two coral tones (ARGB): the ends of the coral gradient.
inline constexpr juce::uint32 corailClair = 0xffffc9bd;
inline constexpr juce::uint32 corailFonce = 0xffe8566a;
} // namespace delai::identite

// One complete set of the editor's colours. Plain value; the slot order is fixed.
struct Palette
{
    juce::Colour surface;         // faces of selector, switch and Auto button; tooltip and menu background
    juce::Colour contourCarte;    // outline of the controls card and of the display card
    juce::Colour bordure;         // outline of selector, switch, Auto button and tooltip; Auto progress track
    juce::Colour survol;          // hover fill; highlighted menu item
    juce::Colour texte;           // main text
    juce::Colour texteSecondaire; // secondary text; major knob ticks
    juce::Colour texteDiscret;    // range labels, second lines, captions
    juce::Colour legende;         // display captions
    juce::Colour legendeDouce;    // display scale labels
    juce::Colour legendeTemps;    // display time captions
    juce::Colour graduation;      // minor knob ticks
    juce::Colour ambre;           // Auto button outline after a failure
    juce::Colour ambreTexte;      // footer message after a failure
    juce::Colour carteHaut;       // controls card gradient, top
    juce::Colour carteBas;        // controls card gradient, bottom
    juce::Colour ecranHaut;       // display card gradient, top
    juce::Colour ecranBas;        // display card gradient, bottom
    juce::Colour grille;          // display grid lines
    juce::Colour grilleForte;     // stronger display grid lines
    juce::Colour voix;            // the dry voice in the display
    juce::Colour piste;           // knob track arc
    juce::Colour echoLointain;    // colour the echoes fade towards in the repeat diagram
    juce::Colour accent;          // coral accent: value arcs, switch on, Auto, echoes
    juce::Colour accentDoux;      // soft accent: value arc of the soft knob; Auto dot
    juce::Colour accentTexte;     // value text of the vivid knobs; accent texts
    juce::Colour accentDouxTexte; // caption of the selected option and of the switch when on
    juce::Colour repere;          // knob reference mark and its caption
    juce::Colour degradeHaut;     // coral gradient, first colour
    juce::Colour degradeBas;      // coral gradient, second colour
    juce::Colour texteSurAccent;  // text and dot on the coral gradient
    juce::Colour reflet;          // sheen over the applied Auto button under the mouse
    juce::Colour rail;            // switch dot when off; Auto dot when idle or failed
    juce::Colour ombreBouton;     // knob drop shadow
    juce::Colour bagueHaut;       // knob ring gradient, first colour
    juce::Colour bagueBas;        // knob ring gradient, second colour
    juce::Colour strie;           // knob knurl lines, even
    juce::Colour strieClaire;     // knob knurl lines, odd
    juce::Colour ombreCapuchon;   // knob cap rim
    juce::Colour capuchonHaut;    // knob cap gradient, first colour
    juce::Colour capuchonBas;     // knob cap gradient, second colour
    juce::Colour refletCapuchon;  // knob cap highlight
    juce::Colour ombreAiguille;   // knob pointer shadow
    juce::Colour aiguilleRepos;   // knob pointer when no value arc is drawn
    juce::Colour aiguilleMelange; // colour mixed into the accent for the knob pointer
    float dosageAiguille = 0.0f;  // proportion of aiguilleMelange in the pointer colour
    juce::Colour filetVoile;      // controls card top highlight
    juce::Colour filetClair;      // controls card vertical separators
    juce::Colour filetMoyen;      // controls card horizontal separator
    juce::Colour filetReflet;     // highlight beside each separator
    juce::Colour logoEncre;       // logo ink
    juce::Colour logoCorail;      // logo gradient start
    juce::Colour logoCorailFonce; // logo gradient end
};

// The light palette (the one every editor paints with) and the dark one (read directly for the
// header and footer, which sit on the dark decor picture).
extern const Palette CLAIR;
extern const Palette SOMBRE;

// The palette in force, shared by every editor of the process; message thread only.
extern const Palette* paletteActuelle;

// The framework's default sans-serif typeface, bold or plain.
juce::Font police(float hauteur, bool gras);
// The framework's default monospaced typeface, bold or regular.
juce::Font chasse(float hauteur, bool gras);

// The frame of the small panels the editor lays over itself (a typed entry's note, a file dialog's
// question): the palette's surface in a rectangle with corners of `rayon`, outlined in `bord` with
// one pixel, filling `zone`.
void peindreCadre(juce::Graphics& g, juce::Rectangle<int> zone, float rayon, juce::Colour bord);
