#include "MessageThreadPoller.h"

namespace wexLAB::rt
{

class MessageThreadPoller::Ticker : public juce::Timer
{
public:
    explicit Ticker (MessageThreadPoller& p) : owner (&p) {}

    void timerCallback() override { tick(); }

    void tick()
    {
        const juce::ScopedLock sl (tickLock);

        if (owner != nullptr)
            owner->runTick();
    }

    // Cuts the link to the owner; waits for a tick that is running right now.
    void detach()
    {
        const juce::ScopedLock sl (tickLock);
        owner = nullptr;
    }

    bool isDetached()
    {
        const juce::ScopedLock sl (tickLock);
        return owner == nullptr;
    }

private:
    juce::CriticalSection tickLock; // held by a running tick; never taken by raise()
    MessageThreadPoller* owner;
};

MessageThreadPoller::MessageThreadPoller (std::function<void()> fn)
    : callback (std::move (fn)), ticker (new Ticker (*this))
{
    jassert (callback != nullptr);
}

MessageThreadPoller::~MessageThreadPoller()
{
    stopAndWait();

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        delete ticker;
    }
    else
    {
        // The message thread may be between taking the timer from its queue and
        // calling it; deleting the ticker there, after that call, is safe.
        auto* doomed = ticker;
        juce::MessageManager::callAsync ([doomed] { delete doomed; });
    }
}

void MessageThreadPoller::startTimer (int intervalMilliseconds)
{
    if (! ticker->isDetached())
        ticker->startTimer (intervalMilliseconds);
}

bool MessageThreadPoller::isTimerRunning() const
{
    return ticker->isTimerRunning();
}

void MessageThreadPoller::stopAndWait()
{
    ticker->stopTimer();
    ticker->detach();
    pending.store (false);
}

void MessageThreadPoller::timerCallback()
{
    ticker->tick();
}

void MessageThreadPoller::runTick()
{
    if (pending.exchange (false))
        callback();
}

} // namespace wexLAB::rt
