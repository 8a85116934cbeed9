#pragma once

#include <cstddef>
#include <cstdint>

class PikFOLDAudioProcessor;

namespace fuzzsupport
{

/** Once per fuzzer process: a fresh temporary HOME of its own (so nothing
    reaches the real ~/.config) and JUCE's message manager on this thread. */
void initialiseProcess();

/** At the start of every input, so that one input always takes one path,
    however long it and the inputs before it took: the framework's shared
    random numbers start again from one seed, and its string pool is swept now
    rather than when its clock says so (which then never comes within an
    input). juce::TemporaryFile, behind File::replaceWithData, names its files
    from a random generator of its own: fuzzers write their files in place. */
void beginInput();

/** A processor whose modified-tracking pause reads a clock that stands still:
    a pause once begun lasts, as it does for inputs run back to back on a fast
    machine, and no input finds it ended because the machine was slow. Never
    destroyed: libFuzzer ends the process with exit(), after JUCE's own
    statics may already be gone. */
PikFOLDAudioProcessor* newProcessor();

/** A broken property stops the fuzzer with a finding. */
inline void require (bool condition)
{
    if (! condition)
        __builtin_trap();
}

} // namespace fuzzsupport
