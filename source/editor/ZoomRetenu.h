#pragma once

#include <juce_core/juce_core.h>

// The last zoom a user chose in the editor's menu, remembered for the windows of new instances: a
// small XML file in the Vastelo user data folder, beside the presets folder.
namespace zoom
{
// That file, as the plug-in formats use it.
juce::File fichierRetenu();
// The zoom kept in `fichier`: 100 % when there is no file (or no file name), and when the file is
// not ours, damaged, or holds a value outside 75 % to 200 %; otherwise the nearest step.
float lireRetenu(const juce::File& fichier);
// Keeps `z` in `fichier`; false when it cannot be written. Written beside it and renamed over it,
// so that a reader never sees a partial file. Message thread only (when the user picks a zoom).
bool retenir(const juce::File& fichier, float z);
} // namespace zoom
