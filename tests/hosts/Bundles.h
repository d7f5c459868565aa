#pragma once

// The bundles these tests load: the ones the build made, or others named by the environment (an
// installed package's, for one):
//   VASTELO_VST3_BUNDLE    a Vastelo.vst3 folder
//   VASTELO_LV2_BUNDLE     a Vastelo.lv2 folder
//   VASTELO_VST3_PRESETS   the folder of the factory .vstpreset files
// An unset or empty variable means the build's own.

#include <string>

namespace hotes
{
std::string bundleVst3();
// The shared object inside the VST3 bundle (Contents/<architecture>-linux/Vastelo.so).
std::string binaireVst3();
std::string bundleLv2();
std::string presetsVst3();
} // namespace hotes
