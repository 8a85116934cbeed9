/*
 * Tests the processor's tuning setters, its two toggles, their change messages and how a state
 * restore treats them. The first test walks a table of setter and getter member-function pointers
 * through clamping and non-finite input. The second changes both toggles before any tick, then
 * drives the message poller by hand and counts the change messages delivered. The third restores a
 * chunk whose bassResoPostDrive attribute was removed and checks which values the restore touches.
 */
#include "processor/PikFOLDAudioProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <limits>

TEST (TuningValues, SettersClampAndIgnoreNonFiniteValues)
{
    // NaN and the two infinities test that a non-finite value is ignored outright rather than
    // clamped; +inf would otherwise land on the top of the range.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    using Setter = void (PikFOLDAudioProcessor::*) (float);
    using Getter = float (PikFOLDAudioProcessor::*) () const noexcept;

    // Each row carries a name for SCOPED_TRACE, the pair of member pointers, the default a new
    // processor reports, and the clamp range.
    struct Case { const char* name; Setter set; Getter get; float initial, low, high; };
    const Case cases[] = {
        { "DRIVE", &PikFOLDAudioProcessor::setTuningDrive, &PikFOLDAudioProcessor::getTuningDrive, 100.0f, 0.0f, 400.0f },
        { "MIX", &PikFOLDAudioProcessor::setTuningMix, &PikFOLDAudioProcessor::getTuningMix, 100.0f, 0.0f, 400.0f },
        { "LIMIT", &PikFOLDAudioProcessor::setTuningLimit, &PikFOLDAudioProcessor::getTuningLimit, 180.0f, 10.0f, 500.0f },
        { "HP X", &PikFOLDAudioProcessor::setTuningHpRatio, &PikFOLDAudioProcessor::getTuningHpRatio, 1.25f, 0.5f, 2.0f },
        { "LP X", &PikFOLDAudioProcessor::setTuningLpRatio, &PikFOLDAudioProcessor::getTuningLpRatio, 6.5f, 3.0f, 10.0f },
        { "BIAS", &PikFOLDAudioProcessor::setTuningBias, &PikFOLDAudioProcessor::getTuningBias, 0.18f, 0.0f, 0.5f },
    };

    // One processor serves every row; each row reads back only its own value, so rows do not
    // disturb each other.
    PikFOLDAudioProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The default must hold before any set, e.g. LIMIT reads 180 and BIAS reads 0.18.
        EXPECT_EQ ((p.*c.get)(), c.initial);
        (p.*c.set) (c.low - 1.0f);   EXPECT_EQ ((p.*c.get)(), c.low);
        (p.*c.set) (c.high * 3.0f);  EXPECT_EQ ((p.*c.get)(), c.high);
        // The midpoint lies inside the range, e.g. DRIVE gives (0 + 400) * 0.5 = 200, and HP X
        // gives 1.25, the same as its default; the NaN and infinity sets that follow must leave it
        // unchanged.
        const auto inside = (c.low + c.high) * 0.5f;
        (p.*c.set) (inside);         EXPECT_EQ ((p.*c.get)(), inside);
        (p.*c.set) (nan);            EXPECT_EQ ((p.*c.get)(), inside);
        (p.*c.set) (inf);            EXPECT_EQ ((p.*c.get)(), inside);
        (p.*c.set) (-inf);           EXPECT_EQ ((p.*c.get)(), inside);
    }

    // After every tuning set the toggles still hold their defaults, post-drive on and drift off,
    // and no notification is pending.
    EXPECT_TRUE (p.isBassResoPostDrive());
    EXPECT_FALSE (p.isDriftEnabled());
    EXPECT_FALSE (p.notifyPending.load()) << "tuning values notify nobody";
}

TEST (TuningValues, TwoToggleChangesBetweenTicksGiveOneChangeMessage)
{
    PikFOLDAudioProcessor p;

    // Local listener that counts change callbacks, so the number of messages can be checked
    // exactly.
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    p.addChangeListener (&counter);

    // Both toggles change before any tick, so two changes are pending at the first poll.
    p.setBassResoPostDrive (false);
    p.setDriftEnabled (true);
    EXPECT_FALSE (p.isBassResoPostDrive());
    EXPECT_TRUE (p.isDriftEnabled());

    // A few ticks by hand, each followed by the change messages it sent.
    for (int tick = 0; tick < 3; ++tick)
    {
        // The poller's timer callback is called directly, and dispatchPendingMessages then
        // delivers any queued change message at once, so each tick's output is counted before the
        // next tick.
        p.messagePoller.timerCallback();
        p.dispatchPendingMessages();
    }

    // Three ticks yield one message: the two changes are merged, and ticks with nothing pending
    // send none.
    EXPECT_EQ (counter.count, 1);
    // The listener is removed before it goes out of scope; it was declared after the processor and
    // is destroyed first.
    p.removeChangeListener (&counter);
}

TEST (TuningValues, ARestoreSetsOnlyTheResonanceOrder)
{
    // A default processor's state yields a chunk in the binary XML form that getXmlFromBinary
    // reads back.
    PikFOLDAudioProcessor source;
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    auto doc = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (doc, nullptr);
    // With the attribute gone, the test checks what a restore does when the chunk lacks it.
    doc->removeAttribute ("bassResoPostDrive");
    juce::AudioProcessor::copyXmlToBinary (*doc, chunk);

    // Each value is moved off its default first, so a restore that changed it would show.
    PikFOLDAudioProcessor p;
    p.setBassResoPostDrive (false);
    p.setDriftEnabled (true);
    p.setTuningLimit (300.0f);
    p.setTuningBias (0.4f);

    // The missing attribute brings the toggle back to its default of true, while drift, LIMIT and
    // BIAS keep the values set here, whatever the chunk held for them.
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (p.isBassResoPostDrive());
    EXPECT_TRUE (p.isDriftEnabled());
    EXPECT_EQ (p.getTuningLimit(), 300.0f);
    EXPECT_EQ (p.getTuningBias(), 0.4f);
}
