// The factory presets: the single place where they are defined. Each one sets all fourteen
// parameters, in their own units, so that choosing it always gives the same sound whatever the
// settings before. Tuned on a sung voice and on a fast rap phrase; the comment above each entry
// says what to listen for.
//
// Echo times in sync mode follow the song tempo: at 98 BPM a 1/4 is 612 ms, a 1/8 dotted 459 ms,
// a 1/2 1224 ms. Filters act once per repeat, so a high cut of 3000 Hz darkens every echo a little
// more than the one before.

#include "Presets.h"

#include "Parametres.h"

namespace korvane::presets
{
namespace
{
// Readable indices for the three choice parameters (their item order in Parametres.cpp).
enum Note : int
{
    n1_32,
    n1_16,
    n1_8,
    n1_4,
    n1_2,
    n1_1
};
enum Rythme : int
{
    droit,
    pointe,
    triolet
};
enum Mode : int
{
    mono,
    stereo,
    pingPong
};

// One factory entry, field by field, in the parameters' own units.
struct Entree
{
    const char* nom;
    const char* description;
    bool sync;
    Note note;
    Rythme rythme;
    float temps;    // ms, used when sync is off
    float feedback; // %
    Mode mode;
    float coupeHaut;  // Hz (20000 = off)
    float coupeBas;   // Hz
    float modulation; // %
    float drive;      // %
    float ducking;    // %
    float largeur;    // %
    float mix;        // %
    float sortie;     // dB
};

// clang-format off
constexpr Entree ENTREES[] = {
    // One repeat 110 ms late, centred, no feedback: the repeat sits right behind each word.
    {"Slapback court", "Une seule répétition à 110 ms, au centre : la voix claque, façon rockabilly.",
     false, n1_4, droit, 110.0f, 0.0f, mono, 6000.0f, 200.0f, 5.0f, 10.0f, 0.0f, 0.0f, 24.0f, 0.0f},

    // A few tens of ms on each side; the two lines' own wow and flutter make the sides differ.
    {"Doublage large", "Une copie à 28 ms qui ondule différemment à gauche et à droite : la voix s'élargit sans écho audible.",
     false, n1_4, droit, 28.0f, 0.0f, stereo, 12000.0f, 250.0f, 45.0f, 0.0f, 0.0f, 100.0f, 28.0f, 0.0f},

    // The classic: quarter-note repeats bouncing left and right, held down under the voice.
    {"Ping-pong à la noire", "Des échos à la noire qui rebondissent de gauche à droite, un peu baissés sous la voix.",
     true, n1_4, droit, 300.0f, 35.0f, pingPong, 7000.0f, 250.0f, 10.0f, 0.0f, 30.0f, 100.0f, 20.0f, 0.0f},

    // Fast rap: dotted eighths, strong ducking so the echoes only speak between the lines.
    {"Rap 1/8 pointé", "Le 1/8 pointé du rap rapide : les échos s'effacent sous le texte et sortent entre les phrases.",
     true, n1_8, pointe, 300.0f, 25.0f, pingPong, 6500.0f, 300.0f, 5.0f, 0.0f, 75.0f, 80.0f, 20.0f, 0.0f},

    // End-of-phrase throw: long feedback, fully ducked, loud: silent under the words, a trail after.
    {"Envoi de fin de phrase", "De longues répétitions tenues hors du texte : elles ne sortent qu'au bout des phrases.",
     true, n1_4, droit, 300.0f, 60.0f, pingPong, 5000.0f, 300.0f, 15.0f, 10.0f, 100.0f, 100.0f, 38.0f, 0.0f},

    // Ballads: long half-note repeats, wide, gently ducked.
    {"Ballade à la blanche", "Des échos à la blanche, larges et doux, pour les voix lentes et les refrains tenus.",
     true, n1_2, droit, 300.0f, 40.0f, stereo, 6000.0f, 200.0f, 10.0f, 0.0f, 35.0f, 100.0f, 20.0f, 0.0f},

    // Far and dark: the high cut takes a little more top off every repeat.
    {"Écho lointain sombre", "Des répétitions de plus en plus sombres, comme au fond d'une salle : la voix reste devant.",
     true, n1_4, pointe, 300.0f, 45.0f, stereo, 2500.0f, 250.0f, 10.0f, 5.0f, 40.0f, 70.0f, 22.0f, 0.0f},

    // Worn tape machine: free time, strong wow and flutter, driven, dull top.
    {"Bande usée", "Un écho de vieille machine à bande : la hauteur ondule, le grain sature, l'aigu s'éteint.",
     false, n1_4, droit, 320.0f, 45.0f, mono, 3500.0f, 180.0f, 60.0f, 60.0f, 20.0f, 30.0f, 25.0f, 0.0f},

    // Dub: the loop above 100 % climbs until the saturation holds it; ride the mix or the feedback.
    // The filters take a little off every pass, so they stay wide enough for the loop to gain.
    {"Dub qui s'emballe", "Feedback au-delà de 100 % : les échos montent jusqu'à la saturation. À doser à la main.",
     true, n1_4, pointe, 300.0f, 108.0f, pingPong, 5000.0f, 100.0f, 20.0f, 40.0f, 10.0f, 100.0f, 30.0f, -3.0f},

    // Telephone band: narrow, driven repeats that stay out of the voice's body.
    {"Téléphone", "Des échos serrés dans la bande d'un téléphone, un peu saturés : un effet de voix lointaine.",
     true, n1_8, droit, 300.0f, 30.0f, mono, 3000.0f, 600.0f, 5.0f, 50.0f, 30.0f, 0.0f, 30.0f, 0.0f},

    // Leads: eighth-note triplets bouncing, ducked so fast lines stay clean.
    {"Lead en triolets", "Des croches en triolet qui rebondissent autour d'un solo, effacées pendant les traits rapides.",
     true, n1_8, triolet, 300.0f, 40.0f, pingPong, 8000.0f, 300.0f, 10.0f, 0.0f, 40.0f, 100.0f, 22.0f, 0.0f},

    // Guitar and synth solos: the dotted quarter lengthens held notes.
    {"Solo à la noire pointée", "La noire pointée des solos de guitare ou de synthé : les notes tenues s'allongent.",
     true, n1_4, pointe, 300.0f, 45.0f, stereo, 7000.0f, 200.0f, 15.0f, 15.0f, 50.0f, 90.0f, 24.0f, 0.0f},
};
// clang-format on

Preset versPreset(const Entree& e)
{
    Preset p;
    p.nom = juce::String::fromUTF8(e.nom);
    p.description = juce::String::fromUTF8(e.description);
    p.valeurs[idx::sync] = e.sync ? 1.0f : 0.0f;
    p.valeurs[idx::note] = static_cast<float>(e.note);
    p.valeurs[idx::rythme] = static_cast<float>(e.rythme);
    p.valeurs[idx::temps] = e.temps;
    p.valeurs[idx::feedback] = e.feedback;
    p.valeurs[idx::mode] = static_cast<float>(e.mode);
    p.valeurs[idx::coupeHaut] = e.coupeHaut;
    p.valeurs[idx::coupeBas] = e.coupeBas;
    p.valeurs[idx::modulation] = e.modulation;
    p.valeurs[idx::drive] = e.drive;
    p.valeurs[idx::ducking] = e.ducking;
    p.valeurs[idx::largeur] = e.largeur;
    p.valeurs[idx::mix] = e.mix;
    p.valeurs[idx::sortie] = e.sortie;
    return p;
}
} // namespace

const std::vector<Preset>& usine()
{
    static const std::vector<Preset> liste = []
    {
        std::vector<Preset> l;
        for (const auto& e : ENTREES)
            l.push_back(versPreset(e));
        return l;
    }();
    return liste;
}
} // namespace korvane::presets
