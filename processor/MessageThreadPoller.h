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

    The timer is a separate object that the message thread deletes: a host may
    destroy the owner on another thread at the very moment the message thread
    is about to call the timer, and that call must find a live object that
    no longer reaches the owner.
*/
class MessageThreadPoller
{
public:
    explicit MessageThreadPoller (std::function<void()> fn);
    ~MessageThreadPoller();

    /** Any thread: ask for one run of the function on a later tick. */
    void raise() noexcept { pending.store (true); }

    bool isPending() const noexcept { return pending.load(); }

    void startTimer (int intervalMilliseconds);
    bool isTimerRunning() const;

    /** Stops the timer and drops a pending raise; when a tick is running on the
        message thread while another thread calls this, waits for it to end, so
        the owner can tear down what the function uses. Afterwards the function
        never runs again. */
    void stopAndWait();

    /** Message thread: one tick (exposed so tests can drive it without waiting). */
    void timerCallback();

private:
    class Ticker;

    void runTick();

    std::function<void()> callback;
    std::atomic<bool> pending { false };
    Ticker* ticker; // owned; deleted on the message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};

} // namespace wexLAB::rt
