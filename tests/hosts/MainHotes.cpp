// Entry point of the host tests: the framework is initialised on this thread, which becomes the
// message thread (VST3 and LV2 instances are created, queried and saved there).
#include "Bundles.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI framework;
    // Which bundles run (the build's, or an installed package's named by the environment).
    std::cout << "[ bundles  ] VST3 " << hotes::bundleVst3() << ", LV2 " << hotes::bundleLv2()
              << ", VST3 presets " << hotes::presetsVst3() << std::endl;
    return RUN_ALL_TESTS();
}
