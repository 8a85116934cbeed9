// Entry point of every GoogleTest executable of this project.
//
// Before anything can touch the user's files, the process gets a fresh
// temporary home: HOME and XDG_CONFIG_HOME point into it, so preset folders,
// settings and preference files never reach the real ~/.config. The folder
// is removed when the process ends.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "MessagePump.h"
#include "TemporaryHome.h"

int main (int argc, char** argv)
{
    testsupport::TemporaryHome home ("pikfold-test-home");

    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();

        // Work handed to the message thread (deferred deletions among it) runs
        // before JUCE shuts down.
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    return result;
}
