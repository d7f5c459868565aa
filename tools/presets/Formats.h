#pragma once

#include "Presets.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The factory presets as each plug-in format's own preset files. Every file holds the state the
// plug-in writes itself (getStateInformation) after a fresh instance was given the preset.
namespace formats
{
// The state block of a fresh instance given `preset`.
juce::MemoryBlock etatDe(const korvane::presets::Preset& preset);

// LV2: one pset:Preset per factory preset in `bundle`/presets.ttl, announced in the bundle's
// manifest.ttl (entries from an earlier run are replaced). The state is the wrapper's single
// property: the state block in base64 under <URI:StateString>.
bool ecrireLv2(const juce::File& bundle, juce::String& erreur);

// VST3: one .vstpreset per factory preset in `dossier`, made by the built plug-in `module` (the
// shared library inside its .vst3 bundle) loaded as a host loads it: its component given the
// preset's state writes its own component state, and the VST3 SDK's preset file code writes the
// file around it (ModuleVst3.h).
bool ecrireVst3(const juce::File& dossier, const juce::File& module, juce::String& erreur);

// Audio Unit: one .aupreset (a property list with the state under "jucePluginState") per preset.
bool ecrireAu(const juce::File& dossier, juce::String& erreur);
} // namespace formats
