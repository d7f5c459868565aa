#pragma once

#include "PluginEditor.h"

#include <functional>
#include <limits>

// A rotary knob drawn by itself: label, 270° arc with ticks, a machined body with a pointer, the
// range ends, the value in the editor's words and an optional second line. The mouse goes to an
// invisible framework rotary slider laid over the body and attached to the parameter.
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

    Bouton(juce::AudioProcessorValueTreeState& etat, const juce::String& parametre, const char* libelle,
           bool gros, Couleur couleur, TexteValeur texteValeur, const char* texteDebut, const char* texteFin,
           LigneDeux ligne2);
    ~Bouton() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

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

    juce::Slider curseur;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attache;
    juce::String libelle;
    juce::String texteDebut;
    juce::String texteFin;
    LigneDeux ligne2;
    bool gros;
    Couleur couleur;
    TexteValeur texteValeur;
    double valeurRepere = std::numeric_limits<double>::quiet_NaN(); // marked on the arc when finite

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Bouton)
};
