// Entry point of every GoogleTest executable of this project.
//
// Before anything can touch the user's files, the process gets a fresh
// temporary home: HOME and XDG_CONFIG_HOME point into it, so preset folders,
// settings and preference files never reach the real ~/.config. The folder
// is removed when the process ends.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "MessagePump.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
    struct TemporaryHome
    {
        TemporaryHome()
        {
            const char* base = std::getenv ("TMPDIR");
            std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/pikfold-test-home-XXXXXX";

            if (mkdtemp (pattern.data()) == nullptr)
            {
                std::perror ("mkdtemp");
                std::abort();
            }

            path = pattern;
            setenv ("HOME", path.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
            std::filesystem::create_directories (path + "/.config");
        }

        ~TemporaryHome()
        {
            std::error_code ignored;
            std::filesystem::remove_all (path, ignored);
        }

        std::string path;
    };
}

int main (int argc, char** argv)
{
    TemporaryHome home;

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
