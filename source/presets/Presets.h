#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>
#include <vector>

// Presets: the factory library, the user's preset files, and applying a preset to the parameters
// the way a user would (one host gesture per parameter that changes).
//
// A preset is a complete set of the fourteen parameter values, in each parameter's own units and in
// IDS order (Parametres.h). Everything here runs on the message thread.
namespace korvane::presets
{
using Valeurs = std::array<float, 14>;

struct Preset
{
    juce::String nom;         // French name shown in menus and hosts ("Slapback court")
    juce::String description; // one French line
    Valeurs valeurs{};
};

// The factory library, in menu order (PresetsUsine.cpp is the single place that defines it).
const std::vector<Preset>& usine();
// The factory preset called `nom` (exact match), or nullptr.
const Preset* trouverUsine(const juce::String& nom);
// An ASCII file and URI name for a preset name: "Écho lointain" -> "echo-lointain".
juce::String identifiant(const juce::String& nom);
// A file name for a preset name (without extension): the name, with "/" as "-" and what file
// systems refuse left out ("Rap 1/8 pointé" -> "Rap 1-8 pointé").
juce::String nomFichier(const juce::String& nom);

// The fourteen current values of `etat`, in IDS order and own units.
Valeurs lire(juce::AudioProcessorValueTreeState& etat);
// True when parameter `id`'s current value differs from `valeur` by more than half its step (by
// more than a millionth of its range for a parameter without a step).
bool differe(const juce::RangedAudioParameter& p, float valeur);
// Sets the parameters that differ from `valeurs` (limited to their ranges), each as one
// begin/set/end gesture so that a host records and undoes it; returns how many changed.
int appliquer(juce::AudioProcessorValueTreeState& etat, const Valeurs& valeurs);
// True when every parameter of `etat` equals `valeurs` (same rule as `differe`).
bool correspond(juce::AudioProcessorValueTreeState& etat, const Valeurs& valeurs);

// The preset the user chose last in this instance, to show its name and whether a parameter has
// since moved away from it. Not saved with the state: a state never depends on a preset.
struct Courant
{
    juce::String nom;
    juce::String description;
    Valeurs valeurs{};
    bool present = false;
};

// --- User preset files -----------------------------------------------------------------------
// Small XML files with the shape of the saved state (a root "VASTELO" with one "PARAM" element,
// "id" and "value", per parameter), named after the preset, in the user's data folder.
inline constexpr const char* EXTENSION = ".vastelo";
// Largest file accepted: a preset is about 1 KB; anything far larger is not one of ours.
inline constexpr juce::int64 TAILLE_MAX = 64 * 1024;

// The platforms whose user preset folders differ.
enum class Systeme
{
    Linux,
    MacOS,
    Windows
};
// The user preset folder's path under `donnees`, the user application data folder as the framework
// gives it on `systeme` (~/.config on Linux, ~/Library on macOS, %APPDATA% on Windows), in that
// platform's separators.
juce::String cheminUtilisateur(Systeme systeme, const juce::String& donnees);
// The user preset folder on this platform.
juce::File dossierUtilisateur();
// The preset files of `dossier`, sorted by name (case-insensitive).
juce::Array<juce::File> fichiersUtilisateur(const juce::File& dossier = dossierUtilisateur());

// Reads a preset file. On refusal (unreadable, too large, not XML, another plug-in's, a parameter
// missing or not a number) returns nothing and puts a French sentence in `erreur`.
std::optional<Valeurs> lireFichier(const juce::File& fichier, juce::String& erreur);
// The same from text already in memory (`nom` is used in the messages).
std::optional<Valeurs> lireTexte(const juce::String& texte, const juce::String& nom, juce::String& erreur);
// Writes the processor's current state (its own state writer) as a preset file; false with a
// French sentence in `erreur` when the file cannot be written.
bool ecrireFichier(juce::AudioProcessor& processeur, const juce::File& fichier, juce::String& erreur);
} // namespace korvane::presets
