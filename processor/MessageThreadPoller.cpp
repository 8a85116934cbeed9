#include "MessageThreadPoller.h"

namespace wexLAB::rt
{

MessageThreadPoller::MessageThreadPoller (std::function<void()> fn)
    : callback (std::move (fn))
{
    jassert (callback != nullptr);
}

MessageThreadPoller::~MessageThreadPoller()
{
    stopAndWait();
    callback = nullptr;
}

void MessageThreadPoller::stopAndWait()
{
    stopped.store (true);
    stopTimer();
    pending.store (false);

    // A tick already running on the message thread holds tickLock until its
    // function returns. On the message thread itself no tick can be running.
    const juce::ScopedLock waitForRunningTick (tickLock);
}

void MessageThreadPoller::timerCallback()
{
    const juce::ScopedLock sl (tickLock);

    if (stopped.load())
        return;

    if (! pending.exchange (false))
        return;

    if (callback != nullptr)
        callback();
}

} // namespace wexLAB::rt
