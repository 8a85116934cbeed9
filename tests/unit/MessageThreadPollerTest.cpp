/*
 * Checks a poller that takes a function, folds any number of raise() calls into one pending call,
 * and runs it on a later timerCallback(). The tests cover raises from other threads and raises
 * made from inside the call. They also cover stopAndWait(), which waits for a tick already
 * running, and destruction while the message thread is ticking.
 */
#include "processor/MessageThreadPoller.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using wexLAB::rt::MessageThreadPoller;

TEST (MessageThreadPoller, ManyRaisesBeforeATickGiveOneCall)
{
    int calls = 0;
    // The lambda only counts calls, so the count shows how many ticks found a raise pending.
    MessageThreadPoller poller ([&] { ++calls; });

    for (int i = 0; i < 10; ++i)
        poller.raise();

    // The second tick finds nothing pending, which is why ten raises still give one call.
    poller.timerCallback();
    poller.timerCallback();
    EXPECT_EQ (calls, 1);
}

TEST (MessageThreadPoller, RaiseInsideTheCallGivesOneMoreCallOnALaterTick)
{
    int calls = 0;
    MessageThreadPoller* self = nullptr;
    // The pointer is set after construction because the lambda needs the poller's own address;
    // raising only on the first call stops the chain after one repeat.
    MessageThreadPoller poller ([&] { if (++calls == 1) self->raise(); });
    self = &poller;

    poller.raise();
    poller.timerCallback();
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (poller.isPending());

    poller.timerCallback();
    EXPECT_EQ (calls, 2);

    poller.timerCallback();
    EXPECT_EQ (calls, 2);
}

TEST (MessageThreadPoller, RunsOnTheMessageThreadOnceStarted)
{
    int calls = 0;
    bool onMessageThread = false;
    MessageThreadPoller poller ([&] { ++calls; onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); });

    // Every raise comes from another thread before the timer starts, so all ten must fold into a
    // single pending call.
    std::thread raiser ([&] { for (int i = 0; i < 10; ++i) poller.raise(); });
    raiser.join();

    poller.startTimer (16);
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return calls > 0; }));
    // More pumping after the first call shows that no second call follows.
    testsupport::pumpMessages (60);

    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (onMessageThread);
}

TEST (MessageThreadPoller, NeverStartedNeverCallsAndDestructionDropsAPendingRaise)
{
    // The counter is shared with the lambda so the test can still read it after the poller and its
    // function are gone.
    auto calls = std::make_shared<int> (0);

    {
        MessageThreadPoller poller ([calls] { ++*calls; });
        poller.raise();
        testsupport::pumpMessages (50);
        EXPECT_EQ (*calls, 0);
        EXPECT_TRUE (poller.isPending());
    }

    testsupport::pumpMessages (50);
    EXPECT_EQ (*calls, 0);
}

TEST (MessageThreadPoller, StopAndWaitBlocksUntilARunningTickEnds)
{
    std::atomic<bool> inside { false }, release { false }, finished { false };
    std::atomic<int> calls { 0 };
    MessageThreadPoller poller ([&] {
        ++calls;
        // The function spins until released, which keeps the tick running while stopAndWait() is
        // called.
        inside = true;
        while (! release) std::this_thread::yield();
        finished = true;
    });

    poller.raise();
    std::thread tick ([&] { poller.timerCallback(); });
    while (! inside) std::this_thread::yield();

    std::thread stopper ([&] { poller.stopAndWait(); });
    // If stopAndWait() did not wait, 30 ms is enough for it to return before the function
    // finishes.
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    EXPECT_FALSE (finished.load());
    release = true;
    stopper.join();
    EXPECT_TRUE (finished.load());
    tick.join();

    poller.raise();
    poller.timerCallback();
    EXPECT_EQ (calls.load(), 1); // once stopped, the function never runs again
}

TEST (MessageThreadPoller, DestroyedOnAnotherThreadWhileTheMessageThreadTicks)
{
    // A host may destroy an instance on its own thread while the message thread
    // is running timers: no tick may reach a destroyed poller or its function.
    std::atomic<int> callsAfterDestruction { 0 };
    std::atomic<bool> workerDone { false };

    std::thread worker ([&] {
        juce::Random random (42);

        for (int i = 0; i < 300; ++i)
        {
            // Each poller has its own flag, which is cleared only after the poller is destroyed,
            // so any call made after destruction is counted.
            auto alive = std::make_shared<std::atomic<bool>> (true);
            {
                MessageThreadPoller poller ([alive, &callsAfterDestruction] {
                    if (! alive->load())
                        ++callsAfterDestruction;
                });
                poller.startTimer (1);

                // Zero to three raises with random gaps of up to 1.5 ms vary when destruction
                // lands relative to the 1 ms timer ticks.
                for (int r = random.nextInt (4); --r >= 0;)
                {
                    poller.raise();
                    std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (1500)));
                }
            }
            alive->store (false);
        }

        workerDone = true;
    });

    // The main thread pumps messages while the worker runs, so timer ticks really overlap the
    // destructions.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return workerDone.load(); }, 60000));
    worker.join();
    testsupport::pumpMessages (30); // lets the message thread delete the last timers

    EXPECT_EQ (callsAfterDestruction.load(), 0);
}
