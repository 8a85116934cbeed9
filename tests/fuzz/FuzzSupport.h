#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzsupport
{

/** Once per fuzzer process: a fresh temporary HOME (so nothing reaches the
    real ~/.config) and JUCE's message manager on this thread. */
void initialiseProcess();

/** A broken property stops the fuzzer with a finding. */
inline void require (bool condition)
{
    if (! condition)
        __builtin_trap();
}

} // namespace fuzzsupport
