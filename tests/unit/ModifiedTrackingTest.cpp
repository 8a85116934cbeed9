#include "StateTestSupport.h"
#include "support/MessagePump.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace statetest;

namespace
{
    int bitOf (const char* id)
    {
        for (size_t i = 0; i < pikfold::trackedParameterIdList.size(); ++i)
            if (juce::String (pikfold::trackedParameterIdList[i]) == id)
                return (int) i;
        return -1;
    }

    /** A processor whose slot A has a baseline taken long enough ago that the
        pause is over. */
    struct Tracked
    {
        Tracked()
        {
            useTestClock (processor, 5000);
            processor.captureBaseline (0);
            clockNow += 1000;
            tick (processor); // settle what the capture asked for
        }

        PikFOLDAudioProcessor processor;
    };
}

TEST (ModifiedTracking, ThresholdsFollowWhatTheDisplayShows)
{
    struct Case { const char* id; float baseline; float moved; bool modified; };
    const Case cases[] = {
        { "bassFrequency", 50.0f, 50.4f, false }, { "bassFrequency", 50.0f, 50.6f, true },
        { "mainDriveFrequency", 2000.0f, 2000.4f, false }, { "mainDriveFrequency", 2000.0f, 2000.6f, true },
        { "inputGain", 0.0f, 0.004f, false }, { "inputGain", 0.0f, 0.006f, true },
        { "outputGain", -10.0f, -10.004f, false }, { "outputGain", -10.0f, -10.006f, true },
        { "headroom", 0.5f, 0.504f, false }, { "headroom", 0.5f, 0.506f, true },
        { "bassDriveAmount", 1.0f, 0.996f, false }, { "bassDriveAmount", 1.0f, 0.994f, true },
        { "globalMix", 100.0f, 99.996f, false }, { "globalMix", 100.0f, 99.994f, true },
        { "pik", 10.0f, 10.004f, false }, { "pik", 10.0f, 10.006f, true },
        { "bassDrive", 10.0f, 10.00004f, false }, { "bassDrive", 10.0f, 10.0001f, true },
        { "msDelayForPhase", 1.0f, 1.01f, true },
        { "clipMode", 0.0f, 2.0f, true }, { "trafoOn", 1.0f, 0.0f, true }, { "wetPolarity", 0.0f, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.baseline) + " -> " + juce::String (c.moved));
        PikFOLDAudioProcessor processor;
        useTestClock (processor, 5000);
        setReal (processor, c.id, c.baseline);
        processor.captureBaseline (0);
        clockNow += 300;

        const auto bit = 1 << bitOf (c.id);

        setReal (processor, c.id, c.moved);
        EXPECT_EQ (processor.slotDirty[0].load(), c.modified) << "at once";
        EXPECT_EQ ((processor.slotDirtyMask[0].load() & bit) != 0, c.modified);

        tick (processor);
        EXPECT_EQ (processor.slotDirty[0].load(), c.modified) << "after the recomputation";
        EXPECT_EQ (processor.slotDirtyMask[0].load(), c.modified ? bit : 0);

        setReal (processor, c.id, c.baseline);
        EXPECT_FALSE (processor.slotDirty[0].load()) << "back at the baseline";
        EXPECT_EQ (processor.slotDirtyMask[0].load(), 0);
    }
}

TEST (ModifiedTracking, TheSeventeenTrackedIdsKeepTheirFixedOrder)
{
    // Bit i of a modified mask and entry i of a saved baseline belong to the
    // i-th id here; projects saved by earlier versions rely on it.
    const juce::StringArray order { "inputGain", "bassFrequency", "outputGain", "headroom", "bassAmplitude", "bassDrive",
                                    "bassDriveAmount", "pik", "mainDriveFrequency", "mainDriveQ", "mainDriveSaturation",
                                    "mainDriveAmount", "clipMode", "trafoOn", "wetPolarity", "msDelayForPhase", "globalMix" };
    Tracked t;
    auto& p = t.processor;
    EXPECT_EQ (juce::StringArray (p.trackedParameterIds.data(), (int) p.trackedParameterIds.size()).joinIntoString (", "),
               order.joinIntoString (", "));

    for (int i = 0; i < order.size(); ++i)
    {
        SCOPED_TRACE (order[i]);
        auto* parameter = p.valueTreeState.getParameter (order[i]);
        ASSERT_NE (parameter, nullptr);
        const auto before = parameter->getValue();
        parameter->setValueNotifyingHost (before < 0.5f ? 1.0f : 0.0f);
        EXPECT_EQ (p.slotDirtyMask[0].load(), 1 << i);
        parameter->setValueNotifyingHost (before);
        EXPECT_EQ (p.slotDirtyMask[0].load(), 0);
    }

    // A baseline of distinct values is saved in the same order.
    for (int i = 0; i < order.size(); ++i)
        p.valueTreeState.getParameter (order[i])->setValueNotifyingHost ((float) (i + 1) / 20.0f);

    p.captureBaseline (0);
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    const auto document = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (document, nullptr);
    ASSERT_NE (document->getChildByName ("UI"), nullptr);
    const auto saved = juce::StringArray::fromTokens (document->getChildByName ("UI")->getStringAttribute ("baselineA01"), ",", "");
    ASSERT_EQ (saved.size(), order.size());

    for (int i = 0; i < order.size(); ++i)
        EXPECT_NEAR (saved[i].getFloatValue(), p.valueTreeState.getParameter (order[i])->getValue(), 1.0e-6) << order[i];
}

TEST (ModifiedTracking, AnIdInAStringOfItsOwnFindsItsParameter)
{
    // The tree hands over the parameter's own id; a caller holding the same
    // characters in a string of its own must reach the same parameter.
    Tracked t;
    auto& p = t.processor;
    auto* parameter = p.valueTreeState.getParameter ("pik");
    parameter->setValue (parameter->convertTo0to1 (80.0f)); // no notification

    p.parameterChanged (juce::String ("noSuch") + "Parameter", 0.0f);
    EXPECT_FALSE (p.slotDirty[0].load());

    p.parameterChanged (juce::String ("p") + "ik", 80.0f);
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_EQ (p.slotDirtyMask[0].load(), 1 << bitOf ("pik"));
}

TEST (ModifiedTracking, BypassAndSlotsWithoutABaselineAreNeverModified)
{
    {
        Tracked t;
        setReal (t.processor, "bypassOn", 1.0f);
        tick (t.processor);
        EXPECT_FALSE (t.processor.slotDirty[0].load());
        EXPECT_EQ (t.processor.slotDirtyMask[0].load(), 0);
    }

    PikFOLDAudioProcessor processor;
    setAll (processor, someValues());
    tick (processor);
    EXPECT_FALSE (processor.slotDirty[0].load());
    EXPECT_EQ (processor.slotDirtyMask[0].load(), 0);
    EXPECT_FALSE (processor.slotDirty[1].load());
}

TEST (ModifiedTracking, ThePauseAfterACaptureDefersTheBitToTheNextTick)
{
    PikFOLDAudioProcessor processor;
    useTestClock (processor, 10000);
    processor.captureBaseline (0);
    EXPECT_TRUE (processor.isDirtyTrackingSuppressed());

    clockNow = 10199;
    setReal (processor, "bassDrive", 50.0f);
    EXPECT_FALSE (processor.slotDirty[0].load()) << "paused: no immediate update";
    EXPECT_TRUE (processor.needsDirtyRecompute.load());

    tick (processor);
    EXPECT_TRUE (processor.slotDirty[0].load()) << "the tick recomputes against the new baseline";
    EXPECT_EQ (processor.slotDirtyMask[0].load(), 1 << bitOf ("bassDrive"));

    clockNow = 10200;
    EXPECT_FALSE (processor.isDirtyTrackingSuppressed());
    setReal (processor, "bassDrive", 0.0f);
    EXPECT_FALSE (processor.slotDirty[0].load()) << "pause over: immediate update";
}

TEST (ModifiedTracking, PausesExtendButNeverShorten)
{
    PikFOLDAudioProcessor processor;
    useTestClock (processor, 10000);

    EXPECT_EQ (processor.suppressDirtyTracking(), 0u);
    EXPECT_EQ (processor.suppressUntilMs.load(), 10200u);

    clockNow = 10050;
    EXPECT_EQ (processor.suppressDirtyTracking(), 10200u);
    EXPECT_EQ (processor.suppressUntilMs.load(), 10250u);

    clockNow = 10010; // a thread that read the clock a moment earlier
    EXPECT_EQ (processor.suppressDirtyTracking(), 10250u);
    EXPECT_EQ (processor.suppressUntilMs.load(), 10250u);
}

TEST (ModifiedTracking, PausesAreSafeAcrossTheCounterWrap)
{
    constexpr juce::uint32 wrap = std::numeric_limits<juce::uint32>::max();

    struct Case { const char* name; juce::uint32 capturedAt; juce::uint32 now; bool paused; };
    const Case cases[] = {
        { "deadline past the wrap, before it", wrap - 99, wrap - 9, true },
        { "deadline past the wrap, after it", wrap - 99, 50, true },
        { "deadline past the wrap, reached", wrap - 99, 100, false },
        { "deadline before the wrap, counter wrapped", wrap - 299, 16, false },
        { "deadline from 24.9 days ago", 1000, 1000 + 0x80000000u + 5, false },
        { "deadline from 49.7 days ago", 1000, 1100, true },
        { "deadline from 49.7 days and 1 s ago", 1000, 2000, false },
        { "deadline within the last day", 1000, 1000 + 86400000u, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PikFOLDAudioProcessor processor;
        useTestClock (processor, c.capturedAt);
        processor.captureBaseline (0);

        clockNow = c.now;
        EXPECT_EQ (processor.isDirtyTrackingSuppressed(), c.paused);

        setReal (processor, "pik", 40.0f);
        EXPECT_EQ (processor.slotDirty[0].load(), ! c.paused) << "immediate update";
    }

    // A fresh instance (no deadline yet) is not paused, wherever the counter is.
    for (juce::uint32 now : { 0u, 5u, 0x80000000u, wrap - 1000 })
    {
        PikFOLDAudioProcessor processor;
        useTestClock (processor, now);
        EXPECT_FALSE (processor.isDirtyTrackingSuppressed()) << now;
    }
}

TEST (ModifiedTracking, OneChangeMessagePerBurst)
{
    Tracked t;
    ChangeCounter counter (t.processor);

    // Modified, clean, modified again, plus both toggles, all before one tick.
    setReal (t.processor, "pik", 30.0f);
    setReal (t.processor, "pik", 0.0f);
    setReal (t.processor, "bassDrive", 30.0f);
    setReal (t.processor, "mainDriveQ", 80.0f);
    t.processor.setBassResoPostDrive (false);
    t.processor.setDriftEnabled (true);

    // Ticks driven by hand, each followed by the change messages it sent.
    const auto ticks = [&] (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            tick (t.processor);
            t.processor.dispatchPendingMessages();
        }
    };

    ticks (3);
    EXPECT_EQ (counter.count, 1);
    EXPECT_TRUE (t.processor.slotDirty[0].load());

    // A change that leaves the flag as it was asks the editor for nothing.
    setReal (t.processor, "mainDriveQ", 70.0f);
    ticks (3);
    EXPECT_EQ (counter.count, 1);
}

TEST (ModifiedTracking, WithoutAListenerNotificationsAreConsumedAndFlagsStayRight)
{
    Tracked t;
    setReal (t.processor, "pik", 30.0f);
    EXPECT_TRUE (t.processor.notifyPending.load());

    tick (t.processor);
    EXPECT_FALSE (t.processor.notifyPending.load());
    EXPECT_FALSE (t.processor.messagePoller.isPending());
    EXPECT_TRUE (t.processor.slotDirty[0].load());
    EXPECT_EQ (t.processor.slotDirtyMask[0].load(), 1 << bitOf ("pik"));
}

TEST (ModifiedTracking, FlagIsRightWhicheverParameterListenerRunsFirst)
{
    // JUCE 7 calls parameter listeners from the last registered to the first,
    // so a listener added after the processor (as the editor's is) runs before
    // it. Whatever that listener saw, the processor's flag is right when the
    // change returns, and a change message tells the late listener to re-read.
    Tracked t;
    ChangeCounter counter (t.processor);

    struct Late : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Late (PikFOLDAudioProcessor& p) : processor (p) {}
        void parameterChanged (const juce::String&, float) override { ++calls; }
        PikFOLDAudioProcessor& processor;
        int calls = 0;
    } late (t.processor);

    t.processor.valueTreeState.addParameterListener ("pik", &late);
    setReal (t.processor, "pik", 30.0f);
    EXPECT_EQ (late.calls, 1);
    EXPECT_TRUE (t.processor.slotDirty[0].load());

    EXPECT_TRUE (testsupport::pumpUntil ([&] { return counter.count == 1; }, 1000));
    EXPECT_TRUE (t.processor.slotDirty[0].load());
    t.processor.valueTreeState.removeParameterListener ("pik", &late);
}

TEST (ModifiedTracking, ReplacingTheStateRecomputesEvenWhenNoValueChanges)
{
    // JUCE 7's replaceState notifies only parameters whose value changed; the
    // recomputation must happen anyway.
    Tracked t;
    auto& p = t.processor;
    setReal (p, "pik", 30.0f);
    ASSERT_TRUE (p.slotDirty[0].load());

    // The record now says "modified" against a baseline equal to the live
    // values (a record as a restore or a paste can leave it).
    std::vector<float> live;
    for (auto* parameter : p.trackedParameters)
        live.push_back (parameter->getValue());
    p.setSlotInfo (0, "User/x", true, true, live);
    ASSERT_TRUE (p.slotDirty[0].load());

    juce::MemoryBlock same;
    p.storeSlotState (same);
    tick (p);
    p.needsDirtyRecompute = false;

    p.applySlotState (same); // no parameter value changes
    tick (p);
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_EQ (p.slotDirtyMask[0].load(), 0);
}

TEST (ModifiedTracking, ParameterChangedAllocatesNothingAndTakesNoLock)
{
    PikFOLDAudioProcessor processor;
    useTestClock (processor, 5000);
    setAll (processor, someValues());

    // The host hands over ids it already holds as strings.
    juce::StringArray ids;
    for (auto* id : pikfold::layoutParameterIds)
        ids.add (id);
    ids.add ("noSuchParameter");

    auto callAll = [&]
    {
        for (const auto& id : ids)
            processor.parameterChanged (id, 0.0f);
    };

    // No baseline yet.
    {
        testsupport::RealtimeCheck check;
        callAll();
        EXPECT_TRUE (check.counts().clean()) << check.counts().allocations << " allocations, " << check.counts().locks << " locks";
    }

    // Paused right after a capture.
    processor.captureBaseline (0);
    {
        testsupport::RealtimeCheck check;
        callAll();
        EXPECT_TRUE (check.counts().clean());
    }

    // Live tracking with flips of the flag (each posts a notification).
    clockNow += 1000;
    setAll (processor, {});
    processor.setSlotInfo (0, {}, false, true, std::vector<float> (17, 0.0f));
    {
        testsupport::RealtimeCheck check;
        callAll();
        EXPECT_TRUE (processor.slotDirty[0].load());
        EXPECT_TRUE (check.counts().clean()) << check.counts().allocations << " allocations, " << check.counts().locks << " locks";
    }

    // Processing reads the same atomics.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    {
        testsupport::RealtimeCheck check;
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (check.counts().clean()) << check.counts().allocations << " allocations, " << check.counts().locks << " locks";
    }
}

TEST (ModifiedTracking, DestructionWaitsForATickAlreadyRunning)
{
    // The host destroys the instance on its own thread while the message
    // thread is inside the poller's tick (held up here on the state lock).
    auto* processor = new PikFOLDAudioProcessor();
    setReal (*processor, "pik", 30.0f); // a recomputation is due

    std::atomic<bool> lockHeld { false }, destroyed { false }, destroyedDuringTick { false };

    std::atomic<bool> deleting { false };

    std::thread holder ([&]
    {
        const juce::ScopedLock sl (processor->stateLock);
        lockHeld = true;

        while (! deleting.load())
            juce::Thread::yield();

        // A destruction that did not wait would end within this time; one
        // that waits cannot end before the lock is released, however long
        // any step takes.
        juce::Thread::sleep (300);
        destroyedDuringTick = destroyed.load();
    });

    while (! lockHeld.load())
        juce::Thread::yield();

    std::thread host ([&]
    {
        // The tick below has taken its request and waits for the lock.
        while (processor->needsDirtyRecompute.load())
            juce::Thread::yield();

        deleting = true;
        delete processor;
        destroyed = true;
    });

    processor->messagePoller.timerCallback(); // the tick: recomputes under the state lock

    holder.join();
    host.join();
    EXPECT_FALSE (destroyedDuringTick.load());
    EXPECT_TRUE (destroyed.load());
}
