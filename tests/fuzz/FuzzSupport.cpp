#include "FuzzSupport.h"

#include "processor/PikFOLDAudioProcessor.h"
#include "tests/unit/ProcessorTestAccess.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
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

    [[noreturn]] void fail (const char* what)
    {
        std::perror (what);
        std::abort();
    }

    /** Points HOME and XDG_CONFIG_HOME at a fresh, empty folder under $TMPDIR
        (else /tmp) and returns its path. The folder has the same path in
        every run of a fuzzer, not a random name: the code under test compares
        paths inside it, and a name that changed from run to run would change
        what an input covers. A lock on a file beside it keeps a second run of
        the same fuzzer waiting until the first has ended. Aborts rather than
        run against the real home. */
    std::string pointHomeAtFuzzerFolder()
    {
        std::error_code error;
        auto program = std::filesystem::read_symlink ("/proc/self/exe", error).filename().string();

        if (program.empty())
            program = "fuzzer";

        const char* base = std::getenv ("TMPDIR");
        const auto home = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/pikfold-" + program + "-home";

        // Never closed: the lock lasts as long as the process.
        const int lock = ::open ((home + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);

        if (lock < 0 || ::flock (lock, LOCK_EX) != 0)
            fail ("fuzzer home lock");

        std::filesystem::remove_all (home, error);

        if (! std::filesystem::create_directories (home + "/.config", error))
            fail ("fuzzer home");

        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        return home;
    }
}

void initialiseProcess()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    temporaryHome = pointHomeAtFuzzerFolder();
    std::atexit (removeTemporaryHome);

    // Kept for the whole process and never shut down: libFuzzer ends the
    // process with exit(), after JUCE's own statics may already be gone.
    static auto* juceForTheWholeProcess = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceForTheWholeProcess);
}

void beginInput()
{
    juce::Random::getSystemRandom().setSeed (1);
    juce::StringPool::getGlobalPool().garbageCollect();
}

PikFOLDAudioProcessor* newProcessor()
{
    auto* processor = new PikFOLDAudioProcessor();
    ProcessorTestAccess::useClock (*processor, [] () noexcept -> juce::uint32 { return 1000000; });
    return processor;
}

} // namespace fuzzsupport
