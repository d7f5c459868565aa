#pragma once

// The bundles these tests load: the ones the build made, or others named by the environment (an
// installed package's, for one):
//   VASTELO_VST3_BUNDLE    a Vastelo.vst3 folder
//   VASTELO_LV2_BUNDLE     a Vastelo.lv2 folder
//   VASTELO_VST3_PRESETS   the folder of the factory .vstpreset files
// An unset or empty variable means the build's own. On Windows (a cross build run under Wine, see
// scripts/windows.sh) it means where the installer puts them and Windows hosts look for them: the
// bundle in Common Files\VST3, the presets in Documents\VST3 Presets\Korvane\Vastelo.

#include <string>

namespace hotes
{
std::string bundleVst3();
// The module inside the VST3 bundle: Contents/<architecture>-linux/Vastelo.so on Linux,
// Contents\x86_64-win\Vastelo.vst3 on Windows.
std::string binaireVst3();
std::string bundleLv2();
std::string presetsVst3();
} // namespace hotes
