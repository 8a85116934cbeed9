/*
 * Drives MsDelayForPhaseControl with synthetic mouse, wheel and timer events, then checks the
 * shown delay and the calls the control makes to its parameter. A fake parameter records every
 * read, change and gesture boundary, and counts any change made outside a gesture or any gesture
 * that overlaps another. A Fixture wires the fake to a 60 by 32 control and advances a manual
 * clock before each timer callback. Later tests replace the fake with a real processor parameter
 * reached through parameterCallbacks, whose listener counts what the host hears, including the
 * gesture end sent when the control is destroyed mid-gesture.
 */
#include "toolkit/widgets/MsDelayForPhaseControl.h"
#include "processor/BareParameterProcessor.h"
#include "toolkit/widgets/AnimationClock.h"
#include "support/SyntheticMouse.h"
#include "support/WheelEvent.h"

#include <gtest/gtest.h>

#include <limits>

using testsupport::mouseEvent;
using testsupport::wheel;

namespace
{
    // Each modifier set includes the left button, so a press with Shift or Alt still reads as a
    // left-button press. In the tests below, Shift selects fine steps and Alt resets the value to
    // zero.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    /** Stands in for the parameter: records every call and checks that
        changes come only inside a gesture and that gestures never overlap. */
    struct FakeParameter
    {
        // Counts reads through a mutable counter, so the const getter that the control calls can
        // still be tallied.
        float get() const { ++reads; return value; }

        // Logs the value as it was sent, to two decimals, then clamps the stored copy to 0..6 ms.
        // A change that arrives outside a gesture counts as a violation.
        void change (float v)
        {
            if (! inGesture) ++violations;
            value = juce::jlimit (0.0f, 6.0f, v);
            log.add ("change " + juce::String (v, 2));
        }

        // A begin while a gesture is already open is a violation, which is how overlapping drag
        // and wheel gestures are caught.
        void begin()
        {
            if (inGesture) ++violations;
            inGesture = true;
            log.add ("begin");
        }

        void end()
        {
            if (! inGesture) ++violations;
            inGesture = false;
            log.add ("end");
        }

        // The lambdas capture this, so the fake must outlive the control, because a control
        // destroyed mid-gesture calls end through them.
        void connect (MsDelayForPhaseControl& c)
        {
            c.setCallbacks ([this] { return get(); }, [this] (float v) { change (v); },
                            [this] { begin(); }, [this] { end(); });
        }

        juce::String history() const  { return log.joinIntoString (", "); }

        float value = 0.0f;
        mutable int reads = 0;
        bool inGesture = false;
        // Tests expect zero here and print history() on failure to show the offending sequence.
        int violations = 0;
        juce::StringArray log;
    };

    // Declaration order matters: the clock and parameter are built before the control and
    // destroyed after it, so the end sent from the control's destructor still reaches a live fake.
    struct Fixture
    {
        Fixture()
        {
            control.setSize (60, 32);
            parameter.connect (control);
        }

        // Every pointer event lands at x = 30, the horizontal centre of the 60 px control. Only y
        // varies, since vertical movement is what changes the value.
        void press (float y, juce::ModifierKeys mods = left)  { control.mouseDown (mouseEvent (control, { 30.0f, y }, mods)); }
        void drag (float y, juce::ModifierKeys mods = left)   { control.mouseDrag (mouseEvent (control, { 30.0f, y }, mods)); }
        // Release passes no modifiers, so the event shows the button already up.
        void release (float y)                                { control.mouseUp (mouseEvent (control, { 30.0f, y }, {})); }

        // In the tests below, a notch of 0.25 in deltaY moves the value by 0.01 ms. The reversed
        // flag and the mods are passed through to the event.
        void notch (float deltaY = 0.25f, bool reversed = false, juce::ModifierKeys mods = {})
        {
            control.mouseWheelMove (mouseEvent (control, { 30.0f, 16.0f }, mods), wheel (deltaY, reversed));
        }

        // Advances the manual clock first so timerCallback sees the new time. Polling, hover fades
        // and the wheel quiet time all run from these ticks.
        void tick (double ms = 16.0)
        {
            clock.advance (ms);
            control.timerCallback();
        }

        wexLAB::ui::ScopedManualClock clock;
        FakeParameter parameter;
        MsDelayForPhaseControl control;
    };
}

TEST (MsDelayForPhaseControl, ClampsAndRoundsToHundredths)
{
    struct Case { float in; float out; };
    // Rounding goes to the nearest 0.01 with halves going up, so 0.125 gives 0.13 and 1.2549 gives
    // 1.25. Out-of-range values clamp to 0 or 6, while NaN and both infinities give 0 rather than
    // a bound.
    const Case cases[] = {
        { 0.0f, 0.0f }, { -0.0f, 0.0f }, { -1.0f, 0.0f }, { 0.004f, 0.0f }, { 0.125f, 0.13f },
        { 1.2549f, 1.25f }, { 2.999f, 3.0f }, { 6.0f, 6.0f }, { 6.5f, 6.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        const auto r = MsDelayForPhaseControl::clampDelay (c.in);
        EXPECT_FLOAT_EQ (r, c.out);
        // Every result, including the one for -0.0 and for negative inputs, must carry a clear
        // sign bit.
        EXPECT_FALSE (std::signbit (r));
    }

    // Formatting always shows two decimals and the ms suffix, so 6 becomes 6.00ms and -0.0 shows
    // no sign.
    EXPECT_EQ (MsDelayForPhaseControl::formatDelay (0.0f), "0.00ms");
    EXPECT_EQ (MsDelayForPhaseControl::formatDelay (-0.0f), "0.00ms");
    EXPECT_EQ (MsDelayForPhaseControl::formatDelay (1.25f), "1.25ms");
    EXPECT_EQ (MsDelayForPhaseControl::formatDelay (6.0f), "6.00ms");
}

TEST (MsDelayForPhaseControl, DraggingUpRaisesTheDelayFromTheDragStart)
{
    struct Step { float y; float expected; };
    struct Case { const char* name; float start; juce::ModifierKeys pressMods; std::vector<Step> steps; float final; };
    // The drag rate is 0.008 ms per pixel, or 0.001 with Shift held at the press. So 100 px up
    // from 0 gives 0.80, and one pixel from 1.0 gives 1.008, which rounds to 1.01. Each value is
    // measured from the press point, so after overshooting to 6 a return to y 100 gives 5.0 again.
    // Likewise, from 1.0, a point 100 px above the press gives 1.8 even after the value was
    // clamped at 0.
    const Case cases[] = {
        { "100 px up",           0.0f, left,  { { 100.0f, 0.0f }, { 0.0f, 0.80f } }, 0.80f },
        { "100 px up, Shift",    0.0f, shift, { { 0.0f, 0.10f } }, 0.10f },
        { "one pixel",           1.0f, left,  { { 99.0f, 1.01f } }, 1.01f },
        { "far up stops at 6",   5.0f, left,  { { -10000.0f, 6.0f }, { 100.0f, 5.0f } }, 5.0f },
        { "far down stops at 0", 1.0f, left,  { { 100000.0f, 0.0f }, { 0.0f, 1.8f } }, 1.8f },
        { "reversal is at once", 3.0f, left,  { { 0.0f, 3.8f }, { 200.0f, 2.2f }, { 100.0f, 3.0f } }, 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        // Set before the press, so the drag starts from this value.
        f.parameter.value = c.start;
        f.press (100.0f, c.pressMods);
        EXPECT_TRUE (f.control.isDragging());

        for (const auto& s : c.steps)
        {
            f.drag (s.y);   // Shift released or pressed during the drag changes nothing
            EXPECT_NEAR (f.control.getDelay(), s.expected, 1e-5) << "at y " << s.y;
        }

        // Releases at the last drag position so the release adds no movement of its own.
        f.release (c.steps.back().y);
        EXPECT_FALSE (f.control.isDragging());
        EXPECT_NEAR (f.parameter.value, c.final, 1e-5);
        // A drag is bracketed by exactly one begin and one end, whatever changes fall between.
        EXPECT_EQ (f.parameter.log.getReference (0), "begin");
        EXPECT_EQ (f.parameter.log.strings.getLast(), "end");
        EXPECT_EQ (f.parameter.violations, 0) << f.parameter.history();
    }
}

TEST (MsDelayForPhaseControl, WheelNotchesAndTheQuietTimeThatEndsTheGesture)
{
    Fixture f;

    // Each notch is followed by a 16 ms tick, so the quiet time restarts at every notch and never
    // runs out inside the loop.
    for (int i = 0; i < 10; ++i)
    {
        f.notch();
        f.tick();
    }

    // Ten notches of 0.01 ms each, starting from zero.
    EXPECT_NEAR (f.parameter.value, 0.10f, 1e-5);
    EXPECT_EQ (f.parameter.log.size(), 11);   // one begin, ten changes
    EXPECT_TRUE (f.control.isWheelGestureOpen());

    f.tick (250.0 - 16.0);   // exactly 250 ms after the last notch: still open
    EXPECT_TRUE (f.control.isWheelGestureOpen());
    // One more millisecond passes 250 ms, and the wheel gesture closes with an end.
    f.tick (1.0);
    EXPECT_FALSE (f.control.isWheelGestureOpen());
    EXPECT_EQ (f.parameter.log.strings.getLast(), "end");

    // Down, reversed (counts up), purely horizontal (counts up).
    f.notch (-0.25f);
    // A downward notch takes 0.01 off. The reversed flag and a zero deltaY both count upwards,
    // giving 0.10 and then 0.11.
    EXPECT_NEAR (f.parameter.value, 0.09f, 1e-5);
    f.notch (-0.25f, true);
    EXPECT_NEAR (f.parameter.value, 0.10f, 1e-5);
    f.notch (0.0f);
    EXPECT_NEAR (f.parameter.value, 0.11f, 1e-5);

    // Shift: steps of 0.001 ms, which the 0.01 rounding absorbs.
    f.tick (300.0);
    // The preceding 300 ms tick closed the last wheel gesture, so these notches open a new one.
    f.notch (0.25f, false, juce::ModifierKeys::shiftModifier);
    f.notch (0.25f, false, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (f.parameter.value, 0.11f, 1e-5);
    // Closes the Shift gesture, so the checks below see every begin matched by an end.
    f.tick (300.0);

    EXPECT_EQ (f.parameter.violations, 0) << f.parameter.history();
    EXPECT_FALSE (f.parameter.inGesture);
}

TEST (MsDelayForPhaseControl, PressDuringAWheelGestureEndsItFirst)
{
    Fixture f;
    f.notch();
    f.press (50.0f);
    f.drag (25.0f);
    f.release (25.0f);

    // The press closes the wheel gesture before opening its own. The drag from 50 to 25 is 25 px
    // up, which adds 0.2 ms to 0.01, and the release sends 0.21 once more before the end.
    EXPECT_EQ (f.parameter.history(), "begin, change 0.01, end, begin, change 0.21, change 0.21, end");
    EXPECT_EQ (f.parameter.violations, 0);

    // The gesture is closed: the quiet time later sends nothing more.
    f.tick (300.0);
    // Still seven entries: the wheel quiet time found no gesture left to end.
    EXPECT_EQ (f.parameter.log.size(), 7);
}

TEST (MsDelayForPhaseControl, WheelDuringADragDoesNotOpenASecondGesture)
{
    Fixture f;
    f.press (50.0f);
    // This notch during the drag neither opens a gesture nor moves the value, so the 50 px up
    // alone gives 0.40.
    f.notch();
    f.drag (0.0f);
    f.release (0.0f);
    // The tick confirms that no late wheel end arrives after the drag's end.
    f.tick (300.0);

    EXPECT_EQ (f.parameter.history(), "begin, change 0.40, change 0.40, end");
    EXPECT_EQ (f.parameter.violations, 0);
}

TEST (MsDelayForPhaseControl, AltClickAndDoubleClickResetToZero)
{
    struct Case { const char* name; float start; bool doubleClick; const char* history; };
    // An Alt press or a double-click resets the value to 0 inside its own gesture. When the value
    // is already 0, the gesture is still sent but carries no change.
    const Case cases[] = {
        { "Alt-click at 3 ms",    3.0f, false, "begin, change 0.00, end" },
        { "Alt-click at 0 ms",    0.0f, false, "begin, end" },
        { "double-click at 2 ms", 2.0f, true,  "begin, change 0.00, end" },
        { "double-click at 0 ms", 0.0f, true,  "begin, end" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.parameter.value = c.start;

        if (c.doubleClick)
        {
            f.tick (50.0);                          // the control has seen the value
            f.control.mouseDoubleClick (mouseEvent (f.control, { 30.0f, 16.0f }, {}, 2));
        }
        else
        {
            f.press (16.0f, alt);
            // An Alt press does not start a drag, so the release moves nothing.
            EXPECT_FALSE (f.control.isDragging());
            f.release (16.0f);
        }

        EXPECT_EQ (f.parameter.history(), juce::String (c.history));
        EXPECT_EQ (f.control.getDelay(), 0.0f);
        EXPECT_EQ (f.parameter.violations, 0);
    }
}

TEST (MsDelayForPhaseControl, FollowsTheParameterWhileIdleOnly)
{
    Fixture f;
    f.tick();                                   // first poll
    f.parameter.value = 2.5f;

    f.tick();                                   // 16 ms since the poll
    f.tick();                                   // 32 ms: not yet
    // The new value is not shown 32 ms after the first poll; it appears only on the next tick, at
    // 48 ms.
    EXPECT_EQ (f.control.getDelay(), 0.0f);
    f.tick();                                   // 48 ms
    EXPECT_FLOAT_EQ (f.control.getDelay(), 2.5f);

    // While dragging or during a wheel gesture outside changes are not shown.
    f.press (50.0f);
    f.parameter.value = 4.0f;
    // During a drag the 4.0 set from outside is not shown, even 100 ms later.
    f.tick (100.0);
    EXPECT_FLOAT_EQ (f.control.getDelay(), 2.5f);
    f.release (50.0f);                          // sends the shown value back
    // The release overwrites the outside 4.0 with the shown 2.5.
    EXPECT_FLOAT_EQ (f.parameter.value, 2.5f);

    f.notch();
    f.parameter.value = 1.0f;
    f.tick (100.0);
    // The notch added 0.01 to 2.5, and the outside 1.0 stays hidden while the wheel gesture is
    // open.
    EXPECT_FLOAT_EQ (f.control.getDelay(), 2.51f);
    f.tick (200.0);                             // gesture closes, then polls again
    f.tick (40.0);
    // By 300 ms after the notch the gesture has closed, and the next poll picks up 1.0.
    EXPECT_FLOAT_EQ (f.control.getDelay(), 1.0f);

    // A non-finite value reads as 0.
    f.parameter.value = std::numeric_limits<float>::quiet_NaN();
    f.tick (40.0);
    EXPECT_EQ (f.control.getDelay(), 0.0f);
}

TEST (MsDelayForPhaseControl, WithoutCallbacksOnlyTheShownValueMoves)
{
    wexLAB::ui::ScopedManualClock clock;
    MsDelayForPhaseControl control;
    control.setSize (60, 32);

    control.mouseDown (mouseEvent (control, { 30.0f, 100.0f }, left));
    control.mouseDrag (mouseEvent (control, { 30.0f, 0.0f }, left));
    control.mouseUp (mouseEvent (control, { 30.0f, 0.0f }, {}));
    // With no callbacks, a drag still moves the shown value: 100 px up gives 0.80.
    EXPECT_NEAR (control.getDelay(), 0.80f, 1e-5);

    control.mouseWheelMove (mouseEvent (control, { 30.0f, 16.0f }, {}), wheel (1.0f));
    control.mouseDown (mouseEvent (control, { 30.0f, 16.0f }, alt));
    control.mouseDoubleClick (mouseEvent (control, { 30.0f, 16.0f }, {}, 2));
    // The wheel, the Alt press and the double-click all leave the shown 0.80 unchanged, and the
    // wheel opens no gesture.
    EXPECT_NEAR (control.getDelay(), 0.80f, 1e-5);
    EXPECT_FALSE (control.isWheelGestureOpen());
}

TEST (MsDelayForPhaseControl, GestureOpenWhenTheControlGoesIsEnded)
{
    // Declared outside the inner block so it outlives each control whose callbacks capture it.
    FakeParameter parameter;

    for (const bool wheelGesture : { true, false })
    {
        SCOPED_TRACE (wheelGesture);
        // Clearing the log lets the last-entry check see only this round's calls.
        parameter.log.clear();
        {
            wexLAB::ui::ScopedManualClock clock;
            // The control lives only in this block. Leaving the block destroys it with a wheel
            // gesture or a press still open, and its destructor must send end.
            MsDelayForPhaseControl control;
            control.setSize (60, 32);
            parameter.connect (control);

            if (wheelGesture)
                control.mouseWheelMove (mouseEvent (control, { 30.0f, 16.0f }, {}), wheel (1.0f));
            else
                control.mouseDown (mouseEvent (control, { 30.0f, 16.0f }, left));
        }

        EXPECT_FALSE (parameter.inGesture);
        EXPECT_EQ (parameter.log.strings.getLast(), "end");
        EXPECT_EQ (parameter.violations, 0);
    }
}

namespace
{
    /** A processor holding one delay parameter (0 to 6 ms in 0.01 ms steps),
        counting what the host would hear of it. */
    struct DelayHost : juce::AudioProcessorListener
    {
        // Registers as a listener on its own processor and looks up the delay parameter by its ID.
        // The destructor removes the listener before the processor member is destroyed.
        DelayHost()
        {
            processor.addListener (this);
            parameter = processor.state.getParameter ("msDelayForPhase");
        }

        ~DelayHost() override  { processor.removeListener (this); }

        static juce::AudioProcessorValueTreeState::ParameterLayout layout()
        {
            juce::AudioProcessorValueTreeState::ParameterLayout l;
            // A linear range of 0 to 6 ms with an interval of 0.01, so converting to and from 0..1
            // keeps whole hundredths.
            l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "msDelayForPhase", 1 }, "Delay (ms)",
                                                                juce::NormalisableRange<float> (0.0f, 6.0f, 0.01f, 1.0f), 0.0f));
            return l;
        }

        // Reads the normalised value and maps it back to milliseconds through the parameter's
        // range.
        float ms() const  { return parameter->convertFrom0to1 (parameter->getValue()); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override  { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Follows the same rule as the fake: a begin while open, or an end while closed, counts as
        // a violation.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
        {
            violations += open ? 1 : 0;
            open = true;
            ++begins;
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override
        {
            violations += open ? 0 : 1;
            open = false;
            ++ends;
        }

        // Declared before the parameter pointer, which the constructor fills from this processor's
        // state.
        pikfold::BareParameterProcessor processor { "host", "state", layout() };
        juce::RangedAudioParameter* parameter = nullptr;
        int changes = 0, begins = 0, ends = 0, violations = 0;
        bool open = false;
    };
}

TEST (MsDelayForPhaseControl, ParameterCallbacksReadAndWriteTheParameterInMilliseconds)
{
    DelayHost host;
    const auto callbacks = MsDelayForPhaseControl::parameterCallbacks (host.parameter);

    host.parameter->setValueNotifyingHost (host.parameter->convertTo0to1 (2.5f));
    EXPECT_FLOAT_EQ (callbacks.getValue(), 2.5f);

    struct Case { float sent; float stored; };
    // A value above 6 is stored as 6 and a negative one as 0. NaN and infinity are dropped,
    // leaving the previous 4.0 in place and sending nothing to the host.
    for (const auto& c : { Case { 1.25f, 1.25f }, Case { 7.0f, 6.0f }, Case { -1.0f, 0.0f }, Case { 4.0f, 4.0f },
                           Case { std::numeric_limits<float>::quiet_NaN(), 4.0f }, Case { std::numeric_limits<float>::infinity(), 4.0f } })
    {
        SCOPED_TRACE (c.sent);
        callbacks.onChange (c.sent);
        EXPECT_NEAR (host.ms(), c.stored, 1e-4);
        EXPECT_NEAR (callbacks.getValue(), c.stored, 1e-4);
    }
    EXPECT_EQ (host.changes, 5);   // the set of 2.5 and four finite changes reached the host

    // Start and end map to a single gesture begin and end on the host.
    callbacks.onDragStart();
    callbacks.onDragEnd();
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);

    // Without a parameter nothing happens and the value reads 0.
    const auto none = MsDelayForPhaseControl::parameterCallbacks (nullptr);
    EXPECT_EQ (none.getValue(), 0.0f);
    none.onChange (3.0f);
    none.onDragStart();
    none.onDragEnd();

    // A control given the null-parameter callbacks reads 0 from them.
    MsDelayForPhaseControl control;
    control.setCallbacks (none);
    EXPECT_EQ (control.getDelay(), 0.0f);
}

TEST (MsDelayForPhaseControl, AGestureOpenWhenItsOwnerGoesEndsOnTheParameter)
{
    // Stands in for the editor: members are destroyed in reverse order, so
    // what is declared after the control is gone when its destructor ends
    // the gesture. The callbacks reach only the parameter.
    struct Owner
    {
        explicit Owner (juce::RangedAudioParameter* parameter)
        {
            delay.setSize (60, 32);
            delay.setCallbacks (MsDelayForPhaseControl::parameterCallbacks (parameter));
        }

        MsDelayForPhaseControl delay;
        std::unique_ptr<juce::Component> destroyedFirst = std::make_unique<juce::Component>();
    };

    for (const bool wheelGesture : { false, true })
    {
        SCOPED_TRACE (wheelGesture ? "wheel" : "drag");
        DelayHost host;
        wexLAB::ui::ScopedManualClock clock;
        {
            auto owner = std::make_unique<Owner> (host.parameter);
            auto& control = owner->delay;

            if (wheelGesture)
            {
                for (int i = 0; i < 3; ++i)
                    control.mouseWheelMove (mouseEvent (control, { 30.0f, 16.0f }, {}), wheel (0.25f));
            }
            else
            {
                // Pressing at 116 and dragging to 16 moves 100 px up, giving 0.80 ms; three wheel
                // notches give 0.03.
                control.mouseDown (mouseEvent (control, { 30.0f, 116.0f }, left));
                control.mouseDrag (mouseEvent (control, { 30.0f, 16.0f }, left));   // 100 px up
            }

            EXPECT_TRUE (host.open);
            // Destroying the owner with the gesture still open must end it on the host, after the
            // later-declared member has already gone.
            owner.reset();
        }

        EXPECT_FALSE (host.open);
        EXPECT_EQ (host.begins, 1);
        EXPECT_EQ (host.ends, 1);
        EXPECT_EQ (host.violations, 0);
        // The value stays where the last change left it, since the gesture ended without a
        // release.
        EXPECT_NEAR (host.ms(), wheelGesture ? 0.03f : 0.80f, 1e-4);
    }
}

TEST (MsDelayForPhaseControl, HoverFadesWithSmoothstep)
{
    Fixture f;
    f.control.mouseEnter (mouseEvent (f.control, { 1.0f, 1.0f }, {}));
    // The hover fade follows a smoothstep over 250 ms, so halfway, at 125 ms, gives exactly 0.5.
    f.tick (125.0);
    EXPECT_NEAR (f.control.getHoverLevel(), 0.5f, 1e-6);
    f.tick (125.0);
    EXPECT_EQ (f.control.getHoverLevel(), 1.0f);

    f.control.mouseExit (mouseEvent (f.control, { 1.0f, 1.0f }, {}));
    // Fading out takes the same 250 ms: 50 ms is t = 0.2, and 3 x 0.04 - 2 x 0.008 = 0.104 has
    // faded.
    f.tick (50.0);
    EXPECT_NEAR (f.control.getHoverLevel(), 1.0f - 0.104f, 1e-6);  // smoothstep (0.2)
    f.tick (300.0);
    EXPECT_EQ (f.control.getHoverLevel(), 0.0f);

    // Hit testing covers exactly the 60 by 32 bounds: x from 0 to 59 and y from 0 to 31,
    // inclusive.
    EXPECT_TRUE (f.control.hitTest (0, 0));
    EXPECT_TRUE (f.control.hitTest (59, 31));
    EXPECT_FALSE (f.control.hitTest (60, 31));
    EXPECT_FALSE (f.control.hitTest (-1, 5));
}

TEST (MsDelayForPhaseControl, PaintsZeroDarkAndOtherValuesLight)
{
    struct Case { const char* name; float value; bool hover; bool drag; juce::uint32 background; };
    const Case cases[] = {
        { "zero",             0.0f,  false, false, 0xff2d2d2d },
        { "zero, hovered",    0.0f,  true,  false, 0xff4c4c4c },
        { "value",            1.25f, false, false, 0xffe6e7e8 },
        { "value, hovered",   1.25f, true,  false, 0xffffffff },
        { "dragging",         1.25f, false, true,  0xff4c4c4c },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.parameter.value = c.value;
        // A tick lets the control poll the value before painting.
        f.tick (50.0);

        if (c.hover)
        {
            // Drives hover straight to 1 and lets the 300 ms tick finish the fade.
            f.control.animateHoverTo (1.0f);
            f.tick (300.0);
        }

        if (c.drag)
            f.press (16.0f);

        // The image starts cleared to transparent, so the unpainted rounded corner reads alpha 0.
        juce::Image image (juce::Image::ARGB, 60, 32, true);
        {
            juce::Graphics g (image);
            f.control.paint (g);
        }

        // The background is sampled near the top edge, above the text rows.
        EXPECT_EQ (image.getPixelAt (30, 2), juce::Colour (c.background));
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);  // rounded corner

        // Some text pixels in the middle row, in white or black.
        const auto textColour = (c.value == 0.0f || c.drag) ? juce::Colours::white : juce::Colours::black;
        // Text is white on the zero and dragging backgrounds and black on the others; any matching
        // pixel in rows 10 to 21 counts.
        bool sawText = false;
        for (int x = 0; x < 60; ++x)
            for (int y = 10; y < 22; ++y)
                if (image.getPixelAt (x, y) == textColour)
                    sawText = true;
        EXPECT_TRUE (sawText);
    }
}
