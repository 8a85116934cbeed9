#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzsupport
{

/** Once per fuzzer process: a fresh temporary HOME (so nothing reaches the
    real ~/.config) and JUCE's message manager on this thread. */
void initialiseProcess();

} // namespace fuzzsupport
