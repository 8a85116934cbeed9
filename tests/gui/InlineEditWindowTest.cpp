/*
 * Drives an InteractiveSlider and a BarButton with real mouse and key events in a TestWindow and
 * checks what each control does with them. The SliderWindow fixture puts a rotary slider holding
 * 0.4 in a 0–1 range next to a focusable TextEditor. Each slider test opens the inline field by
 * double-clicking the slider's centre and types a value. It then ends the edit with Return, a
 * focus change, a click elsewhere or Escape, and checks whether the value was committed or the
 * earlier one came back. The BarButton tests build their own windows to check click counting, key
 * forwarding to the parent and the hover level.
 */
#include "toolkit/widgets/BarButton.h"
#include "toolkit/widgets/InteractiveSlider.h"

#include "support/TestWindow.h"

#include <gtest/gtest.h>

using testsupport::pumpUntil;

namespace
{
    // Gives each slider test a fresh window with the slider at (20, 20, 80, 80) and a second
    // editor at (200, 20, 100, 30), well apart so clicks aimed at one never land on the other.
    struct SliderWindow : public ::testing::Test
    {
        SliderWindow()
        {
            window.addAndMakeVisible (slider);
            window.addAndMakeVisible (other);
            slider.setBounds (20, 20, 80, 80);
            other.setBounds (200, 20, 100, 30);
            // The second editor must accept keyboard focus, or grabKeyboardFocus in the focus test
            // could not take the focus away from the inline field.
            other.setWantsKeyboardFocus (true);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setRange (0.0, 1.0);
            slider.setValue (0.4);
            // Lets the window show and lay out its children before the first click, so the click
            // coordinates hit the placed components.
            testsupport::pumpMessages (20);
        }

        // Clicks at (60, 60), the centre of the slider's 20..100 square, and returns the inline
        // label's text editor, or null when no label or editor exists; callers assert on null
        // before touching the field.
        juce::TextEditor* openByDoubleClick()
        {
            window.click ({ 60, 60 }, juce::ModifierKeys::leftButtonModifier, 2);
            auto* label = slider.getInlineLabel();
            return label != nullptr ? label->getCurrentTextEditor() : nullptr;
        }

        testsupport::TestWindow window;
        InteractiveSlider slider;
        juce::TextEditor other;
    };
}

TEST_F (SliderWindow, DoubleClickOpensAFocusedFieldAndReturnCommits)
{
    auto* field = openByDoubleClick();
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (slider.isEditing());
    EXPECT_TRUE (field->hasKeyboardFocus (false));

    window.type ("57");
    EXPECT_EQ (field->getText(), "57");
    window.key (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_FALSE (slider.isEditing());
    // 57 lies far above the fixture's 0–1 range, so a value of exactly 1.0 shows that Return
    // committed the typed text through the range limit.
    EXPECT_EQ (slider.getValue(), 1.0);   // clamped to the range
    // The deferred editors are only cleared once the message loop runs, so the check pumps until
    // the list is empty instead of reading it at once.
    EXPECT_TRUE (pumpUntil ([&] { return slider.getDeferredEditors().size() == 0; }));
}

TEST_F (SliderWindow, LosingTheFocusRestoresTheEarlierValue)
{
    auto* field = openByDoubleClick();
    ASSERT_NE (field, nullptr);
    window.type ("0.9");

    // No key is pressed here; moving the focus to the other editor is what must end the edit and
    // drop the typed 0.9.
    other.grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([&] { return ! slider.isEditing(); }));
    EXPECT_EQ (slider.getValue(), 0.4);
}

TEST_F (SliderWindow, AClickElsewhereRestoresTheEarlierValue)
{
    auto* field = openByDoubleClick();
    ASSERT_NE (field, nullptr);
    window.type ("0.9");

    // (250, 200) lies below the other editor (y 20..50) and right of the slider (x 20..100), so
    // the click lands on bare window.
    window.click ({ 250, 200 });
    EXPECT_TRUE (pumpUntil ([&] { return ! slider.isEditing(); }));
    EXPECT_EQ (slider.getValue(), 0.4);
}

TEST_F (SliderWindow, EscapeRestoresTheEarlierValue)
{
    auto* field = openByDoubleClick();
    ASSERT_NE (field, nullptr);
    window.type ("0.9");
    window.key (juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_TRUE (pumpUntil ([&] { return ! slider.isEditing(); }));
    EXPECT_EQ (slider.getValue(), 0.4);
}

namespace
{
    // Records every key it receives and returns true to consume it, so a test can see which keys a
    // child passed up instead of using them.
    struct KeyCatcher : public juce::Component
    {
        bool keyPressed (const juce::KeyPress& k) override
        {
            keys.add (k);
            return true;
        }

        juce::Array<juce::KeyPress> keys;
    };
}

TEST (BarButtonWindow, LeftClickAfterARightClickClicksOnceAndKeysReachTheParent)
{
    testsupport::TestWindow window;
    KeyCatcher parent;
    BarButton button ("OK", juce::Font (14.0f));
    window.addAndMakeVisible (parent);
    parent.setBounds (window.getLocalBounds());
    parent.addAndMakeVisible (button);
    button.setBounds (20, 20, 100, 30);

    int clicks = 0, rightClicks = 0;
    button.onClick = [&] { ++clicks; };
    button.onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };

    // A right-button click must reach only onRightClick and leave the left-click counter at zero.
    window.click ({ 50, 30 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);

    // The next plain click must count once as a left click and must not fire onRightClick again.
    window.click ({ 50, 30 });
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 1);

    // Focus has to be on the button so that Return and Space reach it first. The unchanged click
    // count and the parent's two keys show the button passes both upward without clicking.
    button.setWantsKeyboardFocus (true);
    button.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return button.hasKeyboardFocus (false); }));

    window.key (juce::KeyPress (juce::KeyPress::returnKey));
    window.key (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (clicks, 1);
    ASSERT_EQ (parent.keys.size(), 2);
    EXPECT_EQ (parent.keys[0], juce::KeyPress (juce::KeyPress::returnKey));
}

TEST (BarButtonWindow, HoverRisesOnEnterAndFallsOnExit)
{
    testsupport::TestWindow window;
    BarButton button ("OK", juce::Font (14.0f));
    window.addAndMakeVisible (button);
    button.setBounds (20, 20, 100, 30);

    window.move ({ 50, 30 });
    // The hover level rises over time, so the test waits up to 1000 ms for it to reach exactly 1.0
    // and, after leaving, exactly 0.0.
    EXPECT_TRUE (pumpUntil ([&] { return button.getHoverLevel() == 1.0f; }, 1000));

    window.move ({ 300, 200 });
    EXPECT_TRUE (pumpUntil ([&] { return button.getHoverLevel() == 0.0f; }, 1000));
}
