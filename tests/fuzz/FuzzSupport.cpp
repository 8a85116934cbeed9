#include "FuzzSupport.h"

#include "tests/support/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

    temporaryHome = testsupport::pointHomeAtNewTemporaryFolder ("pikfold-fuzz-home");
    std::atexit (removeTemporaryHome);

    // Kept for the whole process and never shut down: libFuzzer ends the
    // process with exit(), after JUCE's own statics may already be gone.
    static auto* juceForTheWholeProcess = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceForTheWholeProcess);
}

} // namespace fuzzsupport
