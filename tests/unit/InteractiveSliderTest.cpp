/*
 * Tests InteractiveSlider, a JUCE slider with a typed-number parser, percent, integer and suffix
 * display properties, finer dragging with Shift, a value readout that holds and then fades, and an
 * inline edit field opened by double-click. Helpers build sliders from a SliderSetup and drive
 * them with synthetic mouse events. The ReadoutSlider fixture pairs a slider with a manual clock,
 * so each timerCallback sees an exact elapsed time. Edit tests open the field, type, then commit
 * or cancel, and check the value, the notification count, the readout level and the timer
 * interval, pumping the message loop where work is deferred.
 */
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/widgets/AnimationClock.h"
#include "toolkit/widgets/InteractiveSlider.h"

#include "support/MessagePump.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using testsupport::mouseEvent;

namespace
{
    // One row of display settings: the range, whether the value is shown as a percentage and/or an
    // integer, and the suffix appended to the text.
    struct SliderSetup
    {
        double min, max;
        bool percent, integer;
        const char* suffix;
    };

    // Percent and integer go in as component properties; the initial value is set without a
    // notification, so no onValueChange fires during setup.
    void configure (InteractiveSlider& s, const SliderSetup& setup, double initial)
    {
        s.setRange (setup.min, setup.max);
        s.getProperties().set ("percentDisplay", setup.percent);
        s.getProperties().set ("integerDisplay", setup.integer);
        s.setTextValueSuffix (setup.suffix);
        s.setValue (initial, juce::dontSendNotification);
    }

    using Editor = InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor;

    // Double-clicks the centre with a click count of 2 and returns the field's editor. It returns
    // null when no label exists or its editor is not an InlineConfirmTextEditor, so callers can
    // ASSERT_NE before typing.
    Editor* openField (InteractiveSlider& s)
    {
        s.mouseDoubleClick (mouseEvent (s, { 30.0f, 30.0f }, testsupport::leftButton, 2));
        auto* label = s.getInlineLabel();
        return label != nullptr ? dynamic_cast<Editor*> (label->getCurrentTextEditor()) : nullptr;
    }

    // Fixture for the readout and edit tests: a 60 by 60 rotary slider over 0 to 1.
    struct ReadoutSlider : public ::testing::Test
    {
        ReadoutSlider()
        {
            slider.setSize (60, 60);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setRange (0.0, 1.0);
        }

        // Declared before the slider, so the manual clock is built first and destroyed last; the
        // fade steps below rely on time moving only through clock.advance.
        wexLAB::ui::ScopedManualClock clock { 1'000'000 };
        InteractiveSlider slider;
    };
}

// Accepted input is optional surrounding spaces, at most one leading sign, and digits with at most
// one '.' or ',' as the decimal point; "-.5" and "5." also pass. Exponents, hex, digit grouping,
// words, units and numbers too large for a double must all fail.
TEST (TypedNumber, AcceptsPlainDecimalsOnly)
{
    struct Case { juce::String text; bool ok; double value; };
    const Case cases[] = {
        { "12", true, 12.0 }, { " +7 ", true, 7.0 }, { "-.5", true, -0.5 }, { "5.", true, 5.0 },
        { "1,5", true, 1.5 }, { "-0", true, 0.0 }, { "0.29", true, 0.29 },
        { "", false, 0 }, { "   ", false, 0 }, { "+", false, 0 }, { "-", false, 0 }, { ".", false, 0 },
        { "1.2.3", false, 0 }, { "1,2,3", false, 0 }, { "1.000,5", false, 0 }, { "1e3", false, 0 },
        { "--1", false, 0 }, { "+-1", false, 0 }, { "1-", false, 0 }, { "1 000", false, 0 },
        { "nan", false, 0 }, { "inf", false, 0 }, { "0x10", false, 0 }, { "12dB", false, 0 },
        { juce::String::fromUTF8 ("\xef\xbc\x95"), false, 0 },          // a full-width digit
        { "1" + juce::String::repeatedString ("0", 400), false, 0 },     // out of range
    };

    for (const auto& c : cases)
    {
        // Quoting the text makes empty and blank inputs visible in a failure message.
        SCOPED_TRACE ((juce::String ("'") + c.text + "'").toStdString());
        const auto result = parseTypedNumber (c.text);
        EXPECT_EQ (result.ok, c.ok);

        if (c.ok)
        {
            // Compared exactly, so "0.29" and "1,5" must parse to the very same double as the
            // literal.
            EXPECT_EQ (result.value, c.value);
        }
    }
}

TEST (InteractiveSlider, TypedTextGivesTheValueTheUserMeant)
{
    const SliderSetup percentBoth { 0.0, 1.0, true, true, "%" };
    const SliderSetup percentOnly { 0.0, 1.0, true, false, "%" };
    const SliderSetup bipolarPercent { -1.0, 1.0, true, false, "" };
    const SliderSetup integers { 0.0, 10.0, false, true, "" };
    const SliderSetup bipolar { -1.0, 1.0, false, false, "" };
    const SliderSetup plain { 0.0, 10.0, false, false, "" };
    const SliderSetup hertz { 10.0, 240.0, false, false, " Hz" };
    const SliderSetup unit { 0.0, 1.0, false, false, "" };

    struct Case { SliderSetup setup; double initial; const char* typed; double expected; };
    // A failed parse returns the current value (0.7, 7.0 or 50.0 here). Percent scaling applies
    // only on a 0 to 1 range. Without integer display the value is cut toward zero at two
    // decimals, so "57.99" gives 0.57 and "-0.129" gives -0.12. Results are clamped: "5000" gives
    // 240 and "-3" gives 0. The suffix matches case-insensitively but only with its space, so
    // "100hz" fails. "50%%" parses but "50%%%" does not.
    const Case cases[] = {
        { percentBoth, 0.7, "50", 0.5 }, { percentBoth, 0.7, "50%", 0.5 }, { percentBoth, 0.7, "50 %", 0.5 },
        { percentBoth, 0.7, "50%%", 0.5 }, { percentBoth, 0.7, "50%%%", 0.7 },
        { percentBoth, 0.7, "57.5", 0.58 },                         // integer display: halves to even
        { percentOnly, 0.7, "57 %", 0.57 }, { percentOnly, 0.7, "57.99", 0.57 }, { percentOnly, 0.7, "29", 0.29 },
        { bipolarPercent, 0.7, "0.5", 0.5 },                        // range below 0: no scaling
        { integers, 7.0, "2.5", 2.0 }, { integers, 7.0, "3.5", 4.0 }, { integers, 7.0, "-0.5", 0.0 },
        { bipolar, 0.7, "0.129", 0.12 }, { bipolar, 0.7, "-0.129", -0.12 }, { bipolar, 0.7, "-0.001", 0.0 },
        { unit, 0.7, "0.29", 0.29 }, { unit, 0.7, "0.57", 0.57 }, { unit, 0.7, "1.1", 1.0 }, { unit, 0.7, "-3", 0.0 },
        { plain, 7.0, "1,5", 1.5 }, { plain, 7.0, "1.000,5", 7.0 }, { plain, 7.0, "1e3", 7.0 },
        { plain, 7.0, "--1", 7.0 }, { plain, 7.0, "1 000", 7.0 }, { plain, 7.0, "+", 7.0 },
        { plain, 7.0, "", 7.0 }, { plain, 7.0, "   ", 7.0 }, { plain, 7.0, "%", 7.0 },
        { hertz, 50.0, "100 hz", 100.0 }, { hertz, 50.0, "100 HZ", 100.0 }, { hertz, 50.0, "100hz", 50.0 },
        { hertz, 50.0, "5000", 240.0 },
    };

    for (const auto& c : cases)
    {
        // The trace names the text, range and suffix, because the same text means different values
        // under different setups.
        SCOPED_TRACE ((juce::String ("typed '") + c.typed + "' into " + juce::String (c.setup.min) + " .. "
                       + juce::String (c.setup.max) + " suffix '" + c.setup.suffix + "'").toStdString());
        InteractiveSlider slider;
        configure (slider, c.setup, c.initial);
        EXPECT_EQ (slider.getValueFromText (c.typed), c.expected);
    }
}

TEST (InteractiveSlider, ValueTextFollowsTheDisplayProperties)
{
    struct Case { SliderSetup setup; double value; const char* text; };
    const Case cases[] = {
        { { 0.0, 1.0, true, true, "%" }, 0.5, "50%" },
        { { 0.0, 1.0, true, true, "%" }, 0.125, "12%" },           // 12.5 halves to even
        { { 0.0, 1.0, true, false, "%" }, 0.5, "50.00%" },
        { { 0.0, 100.0, true, true, "%" }, 57.0, "57%" },          // range above 1: no scaling
        { { 10.0, 240.0, false, true, " Hz" }, 50.4, "50 Hz" },
        { { 0.0, 10.0, false, true, "" }, 2.5, "2" },
        { { -24.0, 24.0, false, false, " dB" }, -0.004, "0.00 dB" },
        { { -24.0, 24.0, false, false, " dB" }, -0.006, "-0.01 dB" },
        { { -24.0, 24.0, false, true, "" }, -0.4, "0" },
        { { -1.0, 1.0, false, false, "" }, 0.129, "0.13" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        InteractiveSlider slider;
        configure (slider, c.setup, c.value);
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.text));
    }
}

// Text functions assigned from outside are bypassed: the slider's own formatting and parsing still
// give "0.25" and 0.5, not "host text" and 0.9.
TEST (InteractiveSlider, AttachmentTextFunctionsAreNeverUsed)
{
    InteractiveSlider slider;
    configure (slider, { 0.0, 1.0, false, false, "" }, 0.25);
    slider.textFromValueFunction = [] (double) { return juce::String ("host text"); };
    slider.valueFromTextFunction = [] (const juce::String&) { return 0.9; };

    EXPECT_EQ (slider.getTextFromValue (0.25), "0.25");
    EXPECT_EQ (slider.getValueFromText ("0.5"), 0.5);
}

// Rotary horizontal-vertical drag counts rightward plus upward pixels against the sensitivity: 100
// px right at 500 gives 0.2. Pressing Shift at the same point leaves 0.2, so changing the rate
// does not make the value jump.
TEST (InteractiveSlider, ShiftDragIsEightTimesFinerAndNeverJumps)
{
    InteractiveSlider slider;
    slider.setSize (100, 100);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.0);

    const juce::Point<float> down { 50.0f, 50.0f };
    slider.mouseDown (mouseEvent (slider, down, testsupport::leftButton));
    EXPECT_EQ (slider.getMouseDragSensitivity(), 500);

    slider.mouseDrag (mouseEvent (slider, { 150.0f, 50.0f }, testsupport::leftButton, 1, down));
    EXPECT_NEAR (slider.getValue(), 0.2, 1e-9);

    // Shift pressed: the value stays, the next 80 px count one eighth.
    slider.mouseDrag (mouseEvent (slider, { 150.0f, 50.0f }, testsupport::shiftLeft, 1, down));
    EXPECT_EQ (slider.getMouseDragSensitivity(), 4000);
    EXPECT_NEAR (slider.getValue(), 0.2, 1e-9);

    // At 4000, 40 px right plus 40 px up add 80 / 4000 = 0.02, from 0.2 to 0.22.
    slider.mouseDrag (mouseEvent (slider, { 190.0f, 10.0f }, testsupport::shiftLeft, 1, down));   // right and up
    EXPECT_NEAR (slider.getValue(), 0.22, 1e-9);

    // Shift released: full rate again from where it is.
    slider.mouseDrag (mouseEvent (slider, { 190.0f, 10.0f }, testsupport::leftButton, 1, down));
    EXPECT_EQ (slider.getMouseDragSensitivity(), 500);
    EXPECT_NEAR (slider.getValue(), 0.22, 1e-9);

    // Back at 500, 10 more px up add 10 / 500 = 0.02, giving 0.24.
    slider.mouseDrag (mouseEvent (slider, { 190.0f, 0.0f }, testsupport::leftButton, 1, down));
    EXPECT_NEAR (slider.getValue(), 0.24, 1e-9);
    slider.mouseUp (mouseEvent (slider, { 190.0f, 0.0f }, testsupport::leftButton, 1, down));

    // A drag that starts with Shift held is fine from the start.
    slider.mouseDown (mouseEvent (slider, down, testsupport::shiftLeft));
    slider.mouseDrag (mouseEvent (slider, { 50.0f, 10.0f }, testsupport::shiftLeft, 1, down));
    // Shift held from the press: 40 px up at 4000 add 0.01, from 0.24 to 0.25.
    EXPECT_NEAR (slider.getValue(), 0.25, 1e-9);
    slider.mouseUp (mouseEvent (slider, { 50.0f, 10.0f }, testsupport::shiftLeft, 1, down));
}

TEST (InteractiveSlider, DisabledSliderIgnoresDrags)
{
    juce::Component parent;
    InteractiveSlider slider;
    parent.addAndMakeVisible (slider);
    slider.setSize (100, 100);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRange (0.0, 1.0);

    slider.mouseDown (mouseEvent (slider, { 50.0f, 50.0f }, testsupport::leftButton));
    // The press happened while the slider was enabled; disabling the parent mid-drag must still
    // leave the value at its starting 0.
    parent.setEnabled (false);
    slider.mouseDrag (mouseEvent (slider, { 150.0f, 50.0f }, testsupport::leftButton, 1, { 50.0f, 50.0f }));
    EXPECT_EQ (slider.getValue(), 0.0);
}

// A press shows the readout at 1 with no timer. Release arms a 2500 ms hold, and the hold tick
// switches to a 33 ms fade timer. The level then falls linearly over 500 ms: 125 ms gives 0.75 and
// 250 ms gives 0.5.
TEST_F (ReadoutSlider, HoldsTwoAndAHalfSecondsThenFadesOverHalfASecond)
{
    slider.setValue (0.5);
    EXPECT_EQ (slider.getReadoutLevel(), 0.0f);   // a change without a press shows nothing

    slider.mouseDown (mouseEvent (slider, { 30.0f, 30.0f }, testsupport::leftButton));
    EXPECT_EQ (slider.getReadoutLevel(), 1.0f);
    // No timer runs while the slider is pressed, so the readout cannot fade during a drag.
    EXPECT_FALSE (slider.isTimerRunning());

    slider.mouseUp (mouseEvent (slider, { 30.0f, 30.0f }, testsupport::leftButton));
    EXPECT_EQ (slider.getTimerInterval(), 2500);
    EXPECT_EQ (slider.getReadoutLevel(), 1.0f);

    slider.timerCallback();   // the hold tick starts the fade
    EXPECT_EQ (slider.getTimerInterval(), 33);
    EXPECT_EQ (slider.getReadoutLevel(), 1.0f);

    clock.advance (125);
    slider.timerCallback();
    EXPECT_FLOAT_EQ (slider.getReadoutLevel(), 0.75f);

    clock.advance (125);
    slider.timerCallback();
    EXPECT_FLOAT_EQ (slider.getReadoutLevel(), 0.5f);

    // A new press during the fade shows it fully again.
    slider.mouseDown (mouseEvent (slider, { 30.0f, 30.0f }, testsupport::leftButton));
    EXPECT_EQ (slider.getReadoutLevel(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());
    slider.mouseUp (mouseEvent (slider, { 30.0f, 30.0f }, testsupport::leftButton));
    slider.timerCallback();

    // After the new release and hold tick, the fade restarts from 1. At 499 ms a sliver stays and
    // the timer runs; at 500 ms the level is exactly 0 and the timer stops.
    clock.advance (499);
    slider.timerCallback();
    EXPECT_GT (slider.getReadoutLevel(), 0.0f);
    EXPECT_TRUE (slider.isTimerRunning());

    clock.advance (1);
    slider.timerCallback();
    EXPECT_EQ (slider.getReadoutLevel(), 0.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (ReadoutSlider, ReadoutIsPaintedInTheTextColourScaledByTheLevel)
{
    // The knob colours are transparent, so only the readout text can paint any pixel.
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFFFF0000u));
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    slider.setValue (0.5);

    const auto strongestRed = [this]
    {
        // The snapshot starts from a cleared image, so the highest alpha measures the text alone.
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
        int best = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());

        return best;
    };

    EXPECT_EQ (strongestRed(), 0);

    slider.mouseDown (mouseEvent (slider, { 30.0f, 30.0f }, testsupport::leftButton));
    EXPECT_GT (strongestRed(), 200);

    slider.mouseUp (mouseEvent (slider, { 30.0f, 30.0f }, testsupport::leftButton));
    slider.timerCallback();
    // At 400 of the 500 fade ms the level is 0.2, about 51 of 255 alpha, hence the 20 to 80
    // window.
    clock.advance (400);
    slider.timerCallback();
    const auto faded = strongestRed();
    EXPECT_GT (faded, 20);
    EXPECT_LT (faded, 80);
}

TEST_F (ReadoutSlider, ReturnCommitsTheTypedValueSynchronously)
{
    slider.setValue (0.7);
    int notifications = 0;
    slider.onValueChange = [&] { ++notifications; };

    auto* field = openField (slider);
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (slider.isEditing());
    EXPECT_EQ (field->getText(), "");   // typed text replaces the whole value
    // The readout is hidden while the field is open.
    EXPECT_EQ (slider.getReadoutLevel(), 0.0f);

    // A second double-click while editing changes nothing.
    auto* label = slider.getInlineLabel();
    slider.mouseDoubleClick (mouseEvent (slider, { 30.0f, 30.0f }, testsupport::leftButton, 2));
    // The same label pointer shows the field was not rebuilt.
    EXPECT_EQ (slider.getInlineLabel(), label);

    field->setText ("0.29", false);
    EXPECT_TRUE (field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    EXPECT_EQ (slider.getValue(), 0.29);
    // Exactly one notification, already counted when keyPressed returns: the commit happens inside
    // the key handler.
    EXPECT_EQ (notifications, 1);
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (slider.getInlineLabel(), nullptr);
    EXPECT_EQ (slider.getNumChildComponents(), 0);
    EXPECT_EQ (slider.getReadoutLevel(), 1.0f);
    EXPECT_EQ (slider.getTimerInterval(), 2500);

    // The finished label is deleted later, on the message thread.
    EXPECT_EQ (slider.getDeferredEditors().size(), 1u);
    // Pumps the message loop until the deferred list empties.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return slider.getDeferredEditors().size() == 0; }));
}

TEST_F (ReadoutSlider, ReturnOnTextThatDoesNotParseSendsNothing)
{
    slider.setValue (0.7);
    int notifications = 0;
    slider.onValueChange = [&] { ++notifications; };

    // Empty, non-numeric and exponent text each leave 0.7 and send nothing. The field still
    // closes, which is why openField can open it again on the next pass.
    for (const char* typed : { "", "abc", "1e3" })
    {
        auto* field = openField (slider);
        ASSERT_NE (field, nullptr);
        field->setText (typed, false);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (slider.getValue(), 0.7);
    }

    EXPECT_EQ (notifications, 0);
    EXPECT_FALSE (slider.isEditing());
}

TEST_F (ReadoutSlider, EscapeAndAClickElsewhereRestoreTheValueFromBeforeTheEdit)
{
    // Both cancel paths restore the value from when the field opened, undoing the 0.9 set
    // meanwhile, and restart the readout hold. Escape needs the message loop pumped before editing
    // ends; the outside click finishes at once.
    for (int way = 0; way < 2; ++way)
    {
        SCOPED_TRACE (way == 0 ? "escape" : "click elsewhere");
        slider.setValue (0.7);

        auto* field = openField (slider);
        ASSERT_NE (field, nullptr);
        field->setText ("0.1", false);
        slider.setValue (0.9);   // a host change during the edit is undone too

        if (way == 0)
        {
            field->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            EXPECT_TRUE (testsupport::pumpUntil ([&] { return ! slider.isEditing(); }));
        }
        else
        {
            // Calls the label's modal input hook directly, through a Component pointer.
            static_cast<juce::Component*> (slider.getInlineLabel())->inputAttemptWhenModal();   // what a click outside the modal field does
        }

        EXPECT_FALSE (slider.isEditing());
        EXPECT_EQ (slider.getValue(), 0.7);
        EXPECT_EQ (slider.getReadoutLevel(), 1.0f);
        EXPECT_EQ (slider.getTimerInterval(), 2500);
    }
}

TEST (InteractiveSlider, DeletingTheSliderDuringAnEditRestoresNothing)
{
    double lastNotified = -1.0;
    auto slider = std::make_unique<InteractiveSlider>();
    slider->setSize (60, 60);
    slider->setRange (0.0, 1.0);
    slider->setValue (0.3);
    // unique_ptr::reset clears the pointer before deleting, so a notification during destruction
    // would record -2 instead of reading the dying slider.
    slider->onValueChange = [&] { lastNotified = slider != nullptr ? slider->getValue() : -2.0; };

    auto* field = openField (*slider);
    ASSERT_NE (field, nullptr);
    // A synchronous notification proves the callback is live, so an unchanged 0.6 after the reset
    // means no restore fired.
    slider->setValue (0.6, juce::sendNotificationSync);
    EXPECT_EQ (lastNotified, 0.6);

    juce::Component::SafePointer<juce::Component> label (slider->getInlineLabel());
    slider.reset();
    // The label is deleted together with the slider.
    EXPECT_EQ (label, nullptr);
    EXPECT_EQ (lastNotified, 0.6);
    // Runs anything posted during destruction after the slider is gone.
    testsupport::pumpMessages (20);
}

// The value typeface follows the "knob_type" property: no value or "knobBlueBig" gives Jost Black,
// while "black", "white" and "legacyWhite" give Montserrat Medium. The height set by
// setValueFontHeight holds in every case.
TEST (InteractiveSlider, ValueFontFollowsTheKnobType)
{
    InteractiveSlider slider;
    slider.setValueFontHeight (22.0f);

    struct Case { juce::var knobType; juce::Typeface::Ptr typeface; };
    const Case cases[] = {
        { juce::var(), EmbeddedFonts::jostBlackTypeface() },
        { "knobBlueBig", EmbeddedFonts::jostBlackTypeface() },
        { "black", EmbeddedFonts::montserratMediumTypeface() },
        { "white", EmbeddedFonts::montserratMediumTypeface() },
        { "legacyWhite", EmbeddedFonts::montserratMediumTypeface() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knobType.toString().toStdString());
        // A null expected typeface would make the comparison prove nothing, so the case stops
        // there.
        ASSERT_NE (c.typeface, nullptr);
        slider.getProperties().set ("knob_type", c.knobType);
        const auto font = slider.getValueFont();
        EXPECT_EQ (font.getTypefacePtr(), c.typeface);
        EXPECT_FLOAT_EQ (font.getHeight(), 22.0f);
    }
}
