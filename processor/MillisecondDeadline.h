#pragma once

#include <atomic>
#include <cstdint>

/*  Short pauses timed on the framework's 32-bit millisecond counter, which
    wraps every 49.7 days: the modified-tracking pause of the processor, the
    editor's ignore windows and its block against reopening the preset menu.
*/
namespace pikfold
{

/** A running deadline lies a little ahead of now: never more than the longest
    pause (plus the clock skew between two threads that read the counter). */
inline constexpr uint32_t deadlineHorizonMs = 1000;

/** Whether the deadline is still to come. Compared as a distance, so neither
    the counter's wrap nor a deadline left over from long ago (nor a deadline
    never set, 0) can hold a pause for longer than the horizon. */
constexpr bool deadlineIsAhead (uint32_t deadline, uint32_t now) noexcept
{
    const uint32_t remaining = deadline - now;
    return remaining != 0 && remaining <= deadlineHorizonMs;
}

/** Any thread: moves a shared deadline to now + durationMs, unless a running
    one lies at least as far ahead (pauses extend each other and never
    shorten; one that has passed is simply replaced). Returns the deadline it
    found. */
inline uint32_t extendDeadline (std::atomic<uint32_t>& deadline, uint32_t now, uint32_t durationMs) noexcept
{
    const uint32_t wanted = now + durationMs;
    auto found = deadline.load();

    while (! (deadlineIsAhead (found, now) && (int32_t) (wanted - found) <= 0))
        if (deadline.compare_exchange_weak (found, wanted))
            break;

    return found;
}

} // namespace pikfold
