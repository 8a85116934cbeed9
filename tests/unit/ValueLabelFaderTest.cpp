/*
 * Tests ValueLabelFader, which takes over a slider's value-change and drag callbacks to show a
 * value on a label, hold it after a drag ends and fade it out. It then either fades a caption back
 * in or hides the label. The Fixture builds a slider, label and fader under a ScopedManualClock.
 * Its tickAfter advances that clock by exact milliseconds and then calls the fader's timer
 * callback directly, so each state reached through getState is checked at a known time. Other
 * tests cover how hold and fade seconds become milliseconds, a missing label, and handing the
 * slider's callbacks back when faders are destroyed in either order.
 */
#include "toolkit/widgets/ValueLabelFader.h"
#include "toolkit/widgets/AnimationClock.h"

#include <gtest/gtest.h>

namespace
{
    struct Fixture
    {
        // Defaults are caption mode 1 with caption "DRIVE", a 2.5 s hold and a 0.25 s fade; the
        // text function rounds the slider value and appends a percent sign, so 55.0 gives "55%".
        Fixture (int captionMode = 1, double hold = 2.5, double fade = 0.25)
        {
            slider.setRange (0.0, 100.0);
            // The text function reads the fixture's own slider through the captured this, so it
            // always reflects the latest move.
            fader = std::make_unique<ValueLabelFader> (slider, label,
                                                       [this] { return juce::String (juce::roundToInt (slider.getValue())) + "%"; },
                                                       captionMode, "DRIVE", hold, fade);
        }

        // Advancing the manual clock first means the next timer callback sees exactly ms elapsed;
        // no real timer has to fire.
        void tickAfter (double ms)
        {
            clock.advance (ms);
            fader->timerCallback();
        }

        // The value is set without notification, and onValueChange, the callback the fader
        // installed, is then called by hand so it runs synchronously.
        void move (double v)
        {
            slider.setValue (v, juce::dontSendNotification);
            slider.onValueChange();
        }

        // Declared first, the manual clock is in place before the slider, label and fader are
        // built, and members are destroyed in reverse order, so it outlives them.
        wexLAB::ui::ScopedManualClock clock;
        juce::Slider slider;
        juce::Label label;
        std::unique_ptr<ValueLabelFader> fader;
    };

    using S = ValueLabelFader::State;
}

TEST (ValueLabelFader, CaptionModeShowsTheValueHoldsItAndFadesTheCaptionBack)
{
    Fixture f;
    // In caption mode the label starts visible with the caption at full alpha and white text, and
    // it intercepts no mouse clicks.
    EXPECT_EQ (f.fader->getState(), S::captionShown);
    EXPECT_EQ (f.label.getText(), "DRIVE");
    EXPECT_TRUE (f.label.isVisible());
    EXPECT_EQ (f.label.getAlpha(), 1.0f);
    EXPECT_EQ (f.label.findColour (juce::Label::textColourId), juce::Colours::white);
    bool self = true, children = true;
    f.label.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    // A value change with no drag under way leaves the caption alone.
    f.move (40.0);                       // not live: the caption stays
    EXPECT_EQ (f.label.getText(), "DRIVE");

    // A drag start shows the value at once, here 40 from the earlier move, at full alpha.
    f.slider.onDragStart();
    EXPECT_EQ (f.fader->getState(), S::valueShown);
    EXPECT_EQ (f.label.getText(), "40%");
    EXPECT_EQ (f.label.getAlpha(), 1.0f);
    f.move (55.0);
    EXPECT_EQ (f.label.getText(), "55%");

    // The release starts the hold, which needs the timer.
    f.slider.onDragEnd();
    EXPECT_EQ (f.fader->getState(), S::holding);
    EXPECT_TRUE (f.fader->isTimerRunning());

    // The hold is 2500 ms: 2499 ms in it is still holding, and one more millisecond starts the
    // fade-out with alpha still at 1.
    f.tickAfter (2499.0);
    EXPECT_EQ (f.fader->getState(), S::holding);
    // During the hold the label is still live, so value changes keep updating the text.
    f.move (60.0);                       // automation during the hold still shows
    EXPECT_EQ (f.label.getText(), "60%");

    f.tickAfter (1.0);
    EXPECT_EQ (f.fader->getState(), S::fadingOut);
    EXPECT_EQ (f.label.getAlpha(), 1.0f);

    // Halfway through the 250 ms fade-out, alpha is about 0.5, within one 255th.
    f.tickAfter (125.0);
    EXPECT_NEAR (f.label.getAlpha(), 0.5f, 1.0f / 255.0f);  // the component keeps alpha as a byte
    EXPECT_EQ (f.label.getText(), "60%");

    // At the end of the fade-out the caption replaces the value at alpha 0 and the fader stops
    // being live, which is why the move to 70 that follows leaves "DRIVE".
    f.tickAfter (125.0);
    EXPECT_EQ (f.fader->getState(), S::captionFadingIn);
    EXPECT_EQ (f.label.getText(), "DRIVE");
    EXPECT_EQ (f.label.getAlpha(), 0.0f);
    EXPECT_FALSE (f.fader->isLive());

    f.move (70.0);                       // no longer live
    EXPECT_EQ (f.label.getText(), "DRIVE");

    // The caption fades in over the same 250 ms: 50 ms gives 0.2, another 200 ms completes it and
    // stops the timer.
    f.tickAfter (50.0);
    EXPECT_NEAR (f.label.getAlpha(), 0.2f, 1.0f / 255.0f);  // the component keeps alpha as a byte
    f.tickAfter (200.0);
    EXPECT_EQ (f.fader->getState(), S::captionShown);
    EXPECT_EQ (f.label.getAlpha(), 1.0f);
    EXPECT_FALSE (f.fader->isTimerRunning());
}

TEST (ValueLabelFader, WithoutCaptionTheValueFadesInAndGoesAway)
{
    // Mode 0 has no caption, so while idle the label is hidden and empty.
    Fixture f (0);
    EXPECT_EQ (f.fader->getState(), S::idle);
    EXPECT_FALSE (f.label.isVisible());
    EXPECT_EQ (f.label.getText(), "");

    f.move (30.0);
    // The drag start shows the current value, 30, fading in from alpha 0 with the label made
    // visible.
    f.slider.onDragStart();
    EXPECT_EQ (f.fader->getState(), S::valueFadingIn);
    EXPECT_EQ (f.label.getAlpha(), 0.0f);
    EXPECT_TRUE (f.label.isVisible());
    EXPECT_EQ (f.label.getText(), "30%");

    // The value fades in over 50 ms rather than the 250 ms fade: 25 ms gives half alpha, and 50 ms
    // completes it and stops the timer.
    f.tickAfter (25.0);
    EXPECT_NEAR (f.label.getAlpha(), 0.5f, 1.0f / 255.0f);  // the component keeps alpha as a byte
    f.tickAfter (25.0);
    EXPECT_EQ (f.fader->getState(), S::valueShown);
    EXPECT_FALSE (f.fader->isTimerRunning());

    f.slider.onDragEnd();
    // After the release, 2500 ms ends the hold and a further 100 ms is partway into the fade-out.
    f.tickAfter (2500.0);
    f.tickAfter (100.0);
    EXPECT_EQ (f.fader->getState(), S::fadingOut);

    // A new drag while still visible fades in again from 0.
    f.slider.onDragStart();
    EXPECT_EQ (f.fader->getState(), S::valueFadingIn);
    EXPECT_EQ (f.label.getAlpha(), 0.0f);

    // The fade-in ends after 50 ms; release, hold and a full 250 ms fade-out then return to idle,
    // with the label hidden and emptied, not live, and the timer stopped.
    f.tickAfter (50.0);
    f.slider.onDragEnd();
    f.tickAfter (2500.0);
    f.tickAfter (250.0);
    EXPECT_EQ (f.fader->getState(), S::idle);
    EXPECT_FALSE (f.label.isVisible());
    EXPECT_EQ (f.label.getText(), "");
    EXPECT_FALSE (f.fader->isLive());
    EXPECT_FALSE (f.fader->isTimerRunning());
}

TEST (ValueLabelFader, HoldAndFadeFromSeconds)
{
    // Seconds are passed in, and whole milliseconds are read back through getHoldMs and getFadeMs.
    struct Case { double hold, fade; int holdMs, fadeMs; };
    // A negative hold becomes 0 ms, a zero or negative fade becomes the 250 ms default, 0.0015 s
    // of hold rounds to 2 ms, and a 0.0005 s fade gives 1 ms.
    const Case cases[] = {
        { 2.5, 0.25, 2500, 250 },
        { -1.0, 0.0, 0, 250 },
        { 0.0, -2.0, 0, 250 },
        { 0.0015, 0.0004, 2, 250 },   // halves away from zero; below 1 ms is the default
        { 1.0, 0.0005, 1000, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hold) + " / " + juce::String (c.fade));
        Fixture f (1, c.hold, c.fade);
        EXPECT_EQ (f.fader->getHoldMs(), c.holdMs);
        EXPECT_EQ (f.fader->getFadeMs(), c.fadeMs);
    }

    // No hold: the fade-out begins on the first tick after the release.
    Fixture f (1, -1.0, 0.0);
    // With a zero hold, a release followed by a tick of zero length is already fading out.
    f.slider.onDragStart();
    f.slider.onDragEnd();
    f.tickAfter (0.0);
    EXPECT_EQ (f.fader->getState(), S::fadingOut);
}

TEST (ValueLabelFader, LabelStyleAndAMissingLabel)
{
    wexLAB::ui::ScopedManualClock clock;
    juce::Slider slider;
    auto label = std::make_unique<juce::Label>();
    // No text function, mode 0 and an empty caption; the label is owned by a unique_ptr so it can
    // be destroyed before the fader.
    ValueLabelFader fader (slider, *label, {}, 0, {}, 1.0, 1.0);

    const auto font = juce::Font (13.0f);
    // setLabelStyle applies the font and the text colour straight to the label.
    fader.setLabelStyle (font, juce::Colour (0xffe6e7e8));
    EXPECT_EQ (label->getFont(), font);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffe6e7e8));

    slider.onDragStart();
    // With an empty text function the value text is empty; nothing is called.
    EXPECT_EQ (label->getText(), "");   // no value text function

    // After the label is destroyed, the slider callbacks, a timer tick and setLabelStyle all still
    // run, and the tick leaves the timer stopped.
    label.reset();
    slider.onDragStart();
    slider.onValueChange();
    slider.onDragEnd();
    fader.timerCallback();
    EXPECT_FALSE (fader.isTimerRunning());
    fader.setLabelStyle (font, juce::Colours::red);
}

TEST (ValueLabelFader, DestroyedFaderGivesTheSliderItsCallbacksBack)
{
    juce::Slider slider;
    juce::Label label;
    int changes = 0, starts = 0;
    // The slider has its own onValueChange and onDragStart before any fader attaches, but no
    // onDragEnd.
    slider.onValueChange = [&] { ++changes; };
    slider.onDragStart = [&] { ++starts; };

    {
        // While the fader lives, each slider callback runs the slider's original and then the
        // fader.
        ValueLabelFader fader (slider, label, [] { return juce::String ("v"); }, 0, {}, 1.0, 1.0);
        slider.onValueChange();
        slider.onDragStart();
        slider.onDragEnd();
        EXPECT_EQ (changes, 1);
        EXPECT_EQ (starts, 1);
        EXPECT_EQ (label.getText(), "v");   // the fader ran after the slider's own callback
    }

    // The label is given a known text so that any write by a destroyed fader would show; each
    // original still runs once per call.
    label.setText ("after", juce::dontSendNotification);
    slider.onValueChange();
    slider.onDragStart();
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (starts, 2);
    EXPECT_EQ (label.getText(), "after");
    EXPECT_FALSE (slider.onDragEnd);        // it had none before

    // A slider that goes first is left alone.
    auto gone = std::make_unique<juce::Slider>();
    // The fader's destructor runs here with its slider already destroyed.
    auto fader = std::make_unique<ValueLabelFader> (*gone, label, nullptr, 0, juce::String(), 1.0, 1.0);
    gone.reset();
    fader.reset();
}

TEST (ValueLabelFader, TwoFadersOnOneSliderGoInEitherOrder)
{
    // The scenario runs twice, removing either the first or the second fader first, because both
    // attach to the same slider's callbacks.
    for (const bool firstGoesFirst : { true, false })
    {
        SCOPED_TRACE (firstGoesFirst ? "first chained goes first" : "last chained goes first");

        juce::Slider slider;
        juce::Label labelA, labelB;
        int original = 0;
        slider.onValueChange = [&] { ++original; };

        // Two faders on one slider, each with its own label and text, so a later change shows
        // which fader ran.
        auto a = std::make_unique<ValueLabelFader> (slider, labelA, [] { return juce::String ("A"); }, 0, juce::String(), 1.0, 1.0);
        auto b = std::make_unique<ValueLabelFader> (slider, labelB, [] { return juce::String ("B"); }, 0, juce::String(), 1.0, 1.0);

        // A single drag start reaches both faders.
        slider.onDragStart();
        EXPECT_EQ (labelA.getText(), "A");
        EXPECT_EQ (labelB.getText(), "B");

        auto& leaving = firstGoesFirst ? a : b;
        auto& staying = firstGoesFirst ? b : a;
        auto& stayingLabel = firstGoesFirst ? labelB : labelA;
        auto& leavingLabel = firstGoesFirst ? labelA : labelB;

        // After one fader is removed, both labels get fresh texts so the next value change shows
        // which one is written.
        leaving.reset();
        leavingLabel.setText ("left", juce::dontSendNotification);
        stayingLabel.setText ("", juce::dontSendNotification);

        // The remaining fader still follows the slider; the original callback still runs once.
        slider.onValueChange();
        // The original callback has run exactly once, for the one value change so far.
        EXPECT_EQ (original, 2 - 1);
        // The remaining fader writes its letter back, while the removed one's label keeps "left".
        EXPECT_EQ (stayingLabel.getText(), firstGoesFirst ? "B" : "A");
        EXPECT_EQ (leavingLabel.getText(), "left");

        // With both faders gone, the value-change call reaches only the original, and the drag
        // callbacks are empty again since the slider had none.
        staying.reset();

        // Only the original callback remains: nothing points at a destroyed fader.
        slider.onValueChange();
        EXPECT_EQ (original, 2);
        EXPECT_FALSE (slider.onDragStart);
        EXPECT_FALSE (slider.onDragEnd);
    }
}
