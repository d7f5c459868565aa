#pragma once

#include "PluginEditor.h"

#include "Reglages.h"

struct Palette;

// The live display card. Left: the repeat diagram computed from the settings (Repetitions.h).
// Right: the last 3.5 seconds of the voice and of its echoes on a decibel scale, one pixel column
// per 10 ms measurement step, with the ducking strip under them and the current ducking depth;
// an invitation to play when nothing has been heard. It keeps no audio of its own: every paint
// reads the processor's measurement rings and settings. Message thread only.
class DelaiEditor::Ecran : public juce::Component, public juce::SettableTooltipClient
{
  public:
    explicit Ecran(DelaiProcessor& p);
    ~Ecran() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // The parts of the display that move when the history goes from `avant` to `apres` entries
    // written: the history, and the ducking strip when it shows something. A history step repaints
    // only these.
    juce::RectangleList<int> zonesAnimees(int avant, int apres) const;

    // The caption, legend, notes and bars of the repeat diagram for a settings snapshot.
    void dessinerRepetitions(juce::Graphics& g, const delai::Reglages& reglages) const;

    DelaiProcessor& processeur;

    // What the editor's timer last saw; it compares them to decide when to repaint. Painting never
    // reads them.
    int ecritureVue = -1;
    float duckingVu = 0.0f;
    delai::Reglages reglagesVus;

    juce::Rectangle<float> zoneTitre;       // caption, legend and notes above the diagram
    juce::Rectangle<float> zoneRepetitions; // the repeat diagram
    juce::Rectangle<float> zoneDroite;      // the whole right part
    juce::Rectangle<float> zoneDirect;      // the scrolling history
    juce::Rectangle<float> zoneDucking;     // the ducking strip

    // What the fixed layer (card, diagram, scales, titles) is drawn from.
    struct CleFixe
    {
        delai::Reglages reglages;
        float ducking = 0.0f;
        bool tempoConnu = false;
        double frequence = 0.0;
        const Palette* palette = nullptr;
        int largeur = 0, hauteur = 0;
        bool operator==(const CleFixe& o) const noexcept;
    };
    CleFixe cleFixe;

    // The fixed layer: card, repeat diagram, decibel scales and titles, everything that does not
    // move with the sound. A child under the history that the framework keeps as a picture at the
    // screen's physical pixel size (setBufferedToImage), so that a history step copies it instead
    // of drawing it; the display's paint has it drawn again when its key changes.
    struct Fixe : juce::Component
    {
        explicit Fixe(const Ecran& e);
        void paint(juce::Graphics& g) override;
        const Ecran& ecran;
        int dessins = 0; // how many times it was drawn (for tests)
    };
    Fixe fixe;

  private:
    void peindreFixe(juce::Graphics& g, const delai::Reglages& reglages) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Ecran)
};

// The history columns read from the processor's rings, ready to be filled one list per call.
struct HistoireEcran
{
    juce::RectangleList<float> voix;    // input level columns, rising from the bottom of the history
    juce::RectangleList<float> echos;   // echo level columns, likewise
    juce::RectangleList<float> ducking; // ducking columns, hanging from the strip's top line
    int colonnes = 0;                   // one per whole pixel of the history's width
    float maximum = 0.0f;               // largest input or echo level read (linear)
    bool invitation = true;             // nothing heard (or no columns): show the invitation instead
};

// One column per pixel of `zoneDirect`, newest at the right; one 10 ms ring entry per column.
HistoireEcran lireHistoire(const DelaiProcessor& p, juce::Rectangle<float> zoneDirect,
                           juce::Rectangle<float> zoneDucking);

// The current ducking depth as shown above the strip: "−12,3 dB" past 0.05 dB, else "0,0 dB".
juce::String texteDucking(float db);
