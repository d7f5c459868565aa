// Entry point of the host tests: the framework is initialised on this thread, which becomes the
// message thread (VST3 and LV2 instances are created, queried and saved there).
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
