// Entry point of every GoogleTest executable of this project.
//
// Before anything can touch the user's files, the process gets a fresh
// temporary home: HOME and XDG_CONFIG_HOME point into it, so preset folders,
// settings and preference files never reach the real ~/.config. Every test
// case then runs in a fresh home of its own, removed when the case ends, so
// the cases of one process see none of each other's files, in any order and
// under any filter. Where the executable carries the plug-in's code, what the
// module keeps once per process is reset before each case as well, and where
// a display is open each case finds its pointer where the process found it.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

#include "MessagePump.h"
#include "TemporaryHome.h"

#if PIKFOLD_TESTS_CARRY_SHARED_CODE
 #include "unit/ProcessorTestAccess.h"
#endif

namespace
{

/** Runs what is waiting on the message thread's queue (deferred deletions,
    async updates, due timers) until nothing is left, with a bound so that
    work which keeps posting more cannot hold the run. */
void runPendingMessages()
{
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

/** A fresh home and fresh process-wide state for every test case. */
class FreshStatePerCase : public testing::EmptyTestEventListener
{
public:
    void OnTestStart (const testing::TestInfo&) override
    {
        // Work left over from between the cases runs in the process's home.
        runPendingMessages();
        putPointerBack();

        caseHome = std::make_unique<testsupport::TemporaryHome> ("pikfold-test-case-home");

       #if PIKFOLD_TESTS_CARRY_SHARED_CODE
        ProcessorTestAccess::resetProcessWideState();
       #endif
    }

    void OnTestEnd (const testing::TestInfo&) override
    {
        // What the case handed to the message thread finishes in the case's
        // own home, before that home goes away.
        runPendingMessages();
        caseHome.reset();
    }

private:
    /** The display's pointer outlives a case (a slider dragged in one is put
        back on the screen by the framework at its release), and a window of a
        later case under it would get moves of its own from the server. With
        no window open yet, it goes back to where the first case found it. */
    void putPointerBack()
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

        if (! pointerAtStart.has_value())
            pointerAtStart = juce::Desktop::getMousePosition();
        else
            juce::Desktop::setMousePosition (*pointerAtStart);
    }

    std::unique_ptr<testsupport::TemporaryHome> caseHome;
    std::optional<juce::Point<int>> pointerAtStart;
};

} // namespace

int main (int argc, char** argv)
{
    testsupport::TemporaryHome home ("pikfold-test-home");

    testing::InitGoogleTest (&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append (new FreshStatePerCase());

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
