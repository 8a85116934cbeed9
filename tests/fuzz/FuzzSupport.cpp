#include "FuzzSupport.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzzsupport
{

namespace
{
    std::string temporaryHome;

    void removeTemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (temporaryHome, ignored);
    }
}

void initialiseProcess()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    const char* base = std::getenv ("TMPDIR");
    std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/pikfold-fuzz-home-XXXXXX";

    if (mkdtemp (pattern.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        std::abort();
    }

    temporaryHome = pattern;
    setenv ("HOME", temporaryHome.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (temporaryHome + "/.config").c_str(), 1);
    std::filesystem::create_directories (temporaryHome + "/.config");
    std::atexit (removeTemporaryHome);

    // Kept for the whole process and never shut down: libFuzzer ends the
    // process with exit(), after JUCE's own statics may already be gone.
    static auto* juceForTheWholeProcess = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceForTheWholeProcess);
}

} // namespace fuzzsupport
