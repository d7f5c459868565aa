#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The built VST3 plug-in loaded as a VST3 host loads it: its module's entry point, its factory and
// its audio component, with no framework hosting around them. What only the plug-in's own VST3
// wrapper knows, the layout of the component state it writes, is asked of it rather than copied,
// and the preset file around that state is written by the VST3 SDK's own preset file code.
class ModuleVst3
{
  public:
    // Loads `binaire` (the shared library inside the .vst3 bundle) and creates its audio component;
    // null, with `erreur` saying why, when that fails.
    static std::unique_ptr<ModuleVst3> ouvrir(const juce::File& binaire, juce::String& erreur);
    ~ModuleVst3();

    // The .vstpreset file for the plug-in state `etat` (the block getStateInformation writes): the
    // component is given that state as a host restores a project, and the SDK writes the file from
    // the state the component then writes itself (header with the component's class ID, that
    // state, the chunk list).
    bool preset(const juce::MemoryBlock& etat, juce::MemoryBlock& fichier, juce::String& erreur);

    struct Etat;

  private:
    explicit ModuleVst3(std::unique_ptr<Etat>);
    std::unique_ptr<Etat> e;
};
