#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Command line of the renderer.
struct Options
{
    juce::File entree;
    juce::File sortie;                                             // empty with --auto and no output given
    std::vector<std::pair<juce::String, juce::String>> parametres; // --param id=valeur, in order
    std::optional<double> tempo;                                   // --tempo BPM
    bool automatique = false;                                      // --auto: propose settings from the file
    juce::String piste;                                            // --piste NOM: track name for --auto
    bool json = false;                                             // --json: the proposal as JSON
    bool progression = true;                                       // --sans-progression turns the bar off
    juce::String preset;                                           // --preset NOM: a factory preset first
    bool listePresets = false;                                     // --liste-presets: list them and stop
    bool version = false;                                          // --version: print it and stop
};

// Parses argv; on failure returns an empty optional and fills `erreur` (or `aide` for --help).
std::optional<Options> lireOptions(int argc, char** argv, juce::String& erreur, bool& aide);

extern const char* const USAGE;
