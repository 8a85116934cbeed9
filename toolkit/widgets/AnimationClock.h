#pragma once

#include <cstdint>

namespace wexLAB::ui
{

/** The clocks that the toolkit's animations read. They are the framework's
    millisecond counters unless a ScopedManualClock is in force, which lets
    tests and the gallery step animations exactly instead of sleeping. */
struct AnimationClock
{
    /** juce::Time::getMillisecondCounterHiRes. */
    static double nowHiResMs() noexcept;

    /** juce::Time::getMillisecondCounter: wrapping 32-bit milliseconds. */
    static uint32_t nowMs() noexcept;

    /** juce::Time::currentTimeMillis: wall-clock milliseconds. */
    static int64_t wallClockMs() noexcept;
};

/** Replaces the clocks with one that moves only when told. Message thread
    only; scopes nest (the innermost one counts). */
class ScopedManualClock
{
public:
    explicit ScopedManualClock (double startMs = 100000.0) noexcept;
    ~ScopedManualClock();

    void advance (double milliseconds) noexcept  { current += milliseconds; }
    void set (double milliseconds) noexcept      { current = milliseconds; }
    double now() const noexcept                  { return current; }

    ScopedManualClock (const ScopedManualClock&) = delete;
    ScopedManualClock& operator= (const ScopedManualClock&) = delete;

private:
    double current;
    ScopedManualClock* previous;
};

} // namespace wexLAB::ui
