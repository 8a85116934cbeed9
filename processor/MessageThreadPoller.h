#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace wexLAB::rt
{

/** Hands work from any thread (the audio thread included) to the message thread.

    Raising only stores true into an atomic flag: no lock, no allocation, no
    posted message. A timer on the message thread takes the flag and runs the
    owner's function once, so any number of raises between two ticks gives one
    run. Created stopped; the owner starts it (16 ms) when its construction is
    complete.
*/
class MessageThreadPoller : private juce::Timer
{
public:
    explicit MessageThreadPoller (std::function<void()> fn);
    ~MessageThreadPoller() override;

    /** Any thread: ask for one run of the function on a later tick. */
    void raise() noexcept { pending.store (true); }

    bool isPending() const noexcept { return pending.load(); }

    using juce::Timer::startTimer;
    using juce::Timer::isTimerRunning;

    /** Stops the timer, drops a pending raise and, when a tick is running on the
        message thread while another thread calls this, waits for it to end, so
        the owner can tear down what the function uses. Afterwards the function
        never runs again. */
    void stopAndWait();

    /** Message thread: one tick (exposed so tests can drive it without waiting). */
    void timerCallback() override;

private:
    std::function<void()> callback;
    std::atomic<bool> pending { false };
    std::atomic<bool> stopped { false };
    juce::CriticalSection tickLock; // held by a running tick; never taken by raise()

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};

} // namespace wexLAB::rt
