#pragma once

#include "AnneauFocus.h"
#include "ChampSaisie.h"
#include "NoteSaisie.h"
#include "PluginEditor.h"
#include "Saisie.h"

#include <functional>
#include <limits>
#include <optional>

// A rotary knob drawn by itself: label, 270° arc with ticks, a machined body with a pointer, the
// range ends, the value in the editor's words and an optional second line. The mouse goes to an
// invisible framework rotary slider laid over the body and attached to the parameter.
//
// Beyond the mouse: it takes the keyboard focus (arrows step it, Shift for a fine step, Page Up/Down
// by a tenth of the range, Home/End to the ends, Delete/Backspace to the default, Enter to type a
// value), Ctrl-click (Cmd-click on macOS) opens the typed entry too, and Shift while dragging moves
// it at a fifth of the speed. Every change from a key or a typed value is one host gesture.
class DelaiEditor::Bouton : public juce::Component, public juce::SettableTooltipClient
{
  public:
    enum class Couleur
    {
        vive = 0, // the coral accent
        douce = 1 // the soft coral accent
    };

    using TexteValeur = std::function<juce::String(double)>;
    using LigneDeux = std::function<juce::String()>;

    // Pixel geometry of one size, relative to the knob component.
    struct Gabarit
    {
        float cy;             // vertical centre of the knob
        float rArc;           // radius of the arc
        float rCorps;         // radius of the body
        int cote;             // side of the slider's square
        int glisse;           // pixels of vertical drag for the whole range
        float bandeLibelle;   // height of the label band
        float epaisseurArc;   // stroke of the track and value arcs
        int graduations;      // intervals between tick marks
        float rGradInterieur; // tick inner radius
        float rGradMajeure;   // major tick outer radius
        float rGradMineure;   // minor tick outer radius
        float rTextes;        // radius of the range labels
        int stries;           // knurl count
        bool lueur;           // pointer glow
        float epaisseurOmbre; // pointer shadow thickness
        float epaisseurAiguille;
        int hautValeur, hauteurValeur; // value text band
        int hautLigne2;                // second line top (14 high)
    };

    static const Gabarit& gabarit(bool gros) noexcept;

    // The framework slider with our own vertical drag: the whole range over the drag distance, a
    // fifth of that speed while Shift is held (pressing or releasing Shift mid-drag keeps the value
    // where it is), never the framework's velocity mode. Ctrl/Cmd-click asks for the typed entry.
    class Curseur : public juce::Slider
    {
      public:
        static constexpr double LENT = 0.2; // Shift: a fifth of the speed

        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;

        std::function<void()> auClicSaisie;

      private:
        double position = 0.0; // proportion of length followed by the drag, before snapping
        float dernierY = 0.0f;
        bool glisse = false;
    };

    // Keyboard steps, as proportions of the arc (at least one step of the parameter's grid).
    static constexpr double PAS = 0.01;
    static constexpr double PAS_FIN = 0.001;
    static constexpr double PAS_PAGE = 0.1;

    Bouton(juce::AudioProcessorValueTreeState& etat, const juce::String& idParametre, const char* libelle,
           bool gros, Couleur couleur, TexteValeur texteValeur, const char* texteDebut, const char* texteFin,
           LigneDeux ligne2);
    ~Bouton() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& touche) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& molette) override;
    void visibilityChanged() override;
    // Public so that the editor's tests can read what a screen reader gets.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The help goes to the slider as well: the framework's tooltip window asks only the component
    // under the pointer, which is the slider over the square and the knob everywhere else.
    void setTooltip(const juce::String& aide) override;

    // The value text and the second line as they would be painted now, and a repaint when they
    // differ from the last ones seen: the owner calls it when values other than the knob's own may
    // have changed (rhythm, tempo, sync…), whoever changed them.
    juce::String textes();
    void majTextes();

    // Sets the value (parameter units) as one host gesture; nothing when it would not change.
    void poser(double valeur);
    // Moves by `proportion` of the arc, at least one step of the parameter's grid that way.
    // The parameter's range (the slider's own when there is no parameter), with its grid.
    juce::NormalisableRange<double> plage() const;
    void deplacer(double proportion);

    // Typed entry: a field over the value text, filled with the value text and selected. A bare
    // number is in the unit that text showed. Enter reads it; a text that cannot be read leaves the
    // value as it is, stays as typed (selected) and the field says why beside it; a value beyond
    // the range is limited to it, the field closes and a note under the value says so ("max 20 kHz")
    // for DUREE_LIMITE_MS. Leaving the field (a click elsewhere, another window, a second Ctrl-click
    // on the knob) applies a readable entry and drops any other, as the framework's own text boxes
    // do; Escape closes it with nothing changed. The field holds the keyboard only while it is open;
    // Return or Escape give it back where it was before the field opened (a second Ctrl-click,
    // which applies the entry and opens a new field, keeps that place); a click elsewhere leaves it
    // where that click put it. Only for knobs given a `genreSaisie`.
    void ouvrirSaisie();
    bool validerSaisie(const juce::String& texte); // true when read and applied
    void quitterSaisie(); // the user left it (the keyboard or a click went elsewhere)
    void fermerSaisie();
    // Long enough to read a three-word note after the value it speaks of has moved.
    static constexpr int DUREE_LIMITE_MS = 2500;

    // Angle (radians, 0 up, clockwise) of the pointer for the current value, and of the arc's origin
    // (the value 0 on a bipolar range, else the start of the arc).
    float angleValeur();
    float angleOrigine();
    bool arcVisible();
    // Centre of the knob in its own coordinates and the point at radius r and angle a.
    juce::Point<float> centre() const;
    juce::Point<float> point(float rayon, float angle) const;
    // Accent colour of this knob (its value arc).
    juce::Colour couleurArc() const;

    Curseur curseur;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attache;
    juce::String libelle;
    juce::String texteDebut;
    juce::String texteFin;
    LigneDeux ligne2;
    bool gros;
    Couleur couleur;
    TexteValeur texteValeur;
    double valeurRepere = std::numeric_limits<double>::quiet_NaN(); // marked on the arc when finite
    juce::String textesVus;                                         // what majTextes last saw
    juce::RangedAudioParameter* parametre = nullptr;       // null when the state has no such parameter
    std::optional<saisie::Genre> genreSaisie;              // how a typed value reads; none: no typed entry
    juce::RangedAudioParameter* parametreRythme = nullptr; // set by "1/8 pointé" on the note knob
    std::unique_ptr<ChampSaisie> champ;                    // the typed entry while open
    std::unique_ptr<NoteSaisie> noteLimite;                // the limit an entry was brought to, for a moment
    // Takes that note away after DUREE_LIMITE_MS. The knob's own timer, stopped with it (declared
    // after the note, so destroyed first): a callback left to the message loop would outlive an
    // editor closed meanwhile, and the plug-in's code once the host unloads it.
    struct FinNote : juce::Timer
    {
        std::function<void()> fin;
        void timerCallback() override
        {
            stopTimer();
            if (fin) fin();
        }
    };
    FinNote finNote;
    double echelleSaisie = 1.0; // what a bare number typed there is in (the unit the value text showed)
    juce::Component::SafePointer<juce::Component> focusAvantSaisie; // where the keyboard was before it opened
    AnneauFocus anneau;

  private:
    juce::Rectangle<int> zoneSaisie() const; // where the field opens
    void montrerLimite(const juce::String& limite);
    void poserNoteLimite(std::unique_ptr<NoteSaisie> note);
    bool noteAffichee() const noexcept; // a note under the value, the limit's or a refusal's

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Bouton)
};
