#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace testsupport
{

/** A millisecond clock the test moves by hand: put in place of the framework's
    counter for the processor's modified-tracking pause and for the editor's
    ignore windows and reopen block, so no outcome depends on how long a step
    takes. */
inline std::atomic<juce::uint32> manualClockNow { 1000 };
inline juce::uint32 manualClock() noexcept { return manualClockNow.load(); }

} // namespace testsupport
