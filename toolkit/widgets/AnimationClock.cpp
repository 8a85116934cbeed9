/*
 * Routes every clock read through one file-level pointer: while a ScopedManualClock is live all
 * three clocks return its value, otherwise the framework's counters.
 */
#include "AnimationClock.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace wexLAB::ui
{

namespace
{
    ScopedManualClock* manualClock = nullptr;
}

double AnimationClock::nowHiResMs() noexcept
{
    if (manualClock != nullptr)
        return manualClock->now();

    return juce::Time::getMillisecondCounterHiRes();
}

uint32_t AnimationClock::nowMs() noexcept
{
    // Cast through int64 so the value wraps modulo 2^32 like the real counter.
    if (manualClock != nullptr)
        return (uint32_t) (int64_t) std::floor (manualClock->now());

    return juce::Time::getMillisecondCounter();
}

int64_t AnimationClock::wallClockMs() noexcept
{
    if (manualClock != nullptr)
        return (int64_t) std::floor (manualClock->now());

    return juce::Time::currentTimeMillis();
}

ScopedManualClock::ScopedManualClock (double startMs) noexcept
    : current (startMs), previous (manualClock)
{
    // Pushes this clock; the destructor restores previous, so scopes must end in reverse order.
    manualClock = this;
}

ScopedManualClock::~ScopedManualClock()
{
    manualClock = previous;
}

} // namespace wexLAB::ui
