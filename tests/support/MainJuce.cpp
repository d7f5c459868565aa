// Test entry point for the framework-based test executables: the framework is initialised and
// the tests run on the message thread, so that timers, parameter attachments and connection
// callbacks can be driven with MessageManager::runDispatchLoopUntil.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    return RUN_ALL_TESTS();
}
