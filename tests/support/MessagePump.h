#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>

namespace juce
{
    // JUCE's Linux message loop step (juce_linux_Messaging.cpp). Plug-in builds
    // have no modal loops, so tests drive the queue through this directly.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testsupport
{

/** Runs every message already waiting in the queue, and those they post in
    turn, without waiting for timers (bounded, so a message that always posts
    another cannot hold the caller here). */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

/** Runs the message thread's queue (timers, async updates, change messages)
    on the calling thread, which must be the message thread, for the given
    time. Whatever was posted before the call has run when it returns, however
    little of the time this thread got. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    dispatchPendingMessages();
}

/** A watchdog's least time: a step that ends on its own ends well within it,
    however busy the machine. */
constexpr int minimumWatchdogMilliseconds = 20000;

/** Pumps until the condition holds or the time runs out; returns the
    condition. The time only guards against a hang: it is never less than
    minimumWatchdogMilliseconds, so how fast the machine runs never decides
    the outcome. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + std::max (timeoutMilliseconds, minimumWatchdogMilliseconds);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

} // namespace testsupport
