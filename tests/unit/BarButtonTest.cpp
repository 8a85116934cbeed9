/*
 * Drives BarButton directly with synthetic mouse events, key presses and a manual animation clock,
 * then checks its hover animation, right-click handling, key handling and painted pixels. The
 * fixture installs a ScopedManualClock, so advancing the clock and then calling timerCallback by
 * hand moves the hover animation deterministically without any real timer. Painting is checked on
 * component snapshots: one pixel near the left edge gives the background colour, and a scan of the
 * inner area gives the darkest and lightest green values of the text.
 */
#include "toolkit/widgets/AnimationClock.h"
#include "toolkit/widgets/BarButton.h"

#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using testsupport::mouseEvent;

namespace
{
    struct BarButtonFixture : public ::testing::Test
    {
        // The 120 by 30 bounds give snapshots real pixels, and every sampling coordinate below
        // falls inside them.
        BarButtonFixture()
        {
            button.setBounds (0, 0, 120, 30);
            button.setVisible (true);
        }

        // Runs the hover animation to its end.
        void settleHover()
        {
            // 250 ms covers the whole quarter-second animation; the callback is called by hand
            // because no message loop runs the timer here.
            clock.advance (250);
            button.timerCallback();
        }

        juce::Image paint()
        {
            return button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
        }

        // The clock starts at 5000 ms and is declared before the button, so it is constructed
        // first and destroyed last.
        wexLAB::ui::ScopedManualClock clock { 5000 };
        BarButton button { "MMMM", juce::Font (20.0f) };
    };

    juce::uint32 background (const juce::Image& image)
    {
        // x = 4 at mid-height lies inside the rounded edge but left of the text.
        return image.getPixelAt (4, image.getHeight() / 2).getARGB();
    }

    // The darkest and lightest pixels (by green) between the button's edges.
    std::pair<int, int> textExtremes (const juce::Image& image)
    {
        // The extremes start inverted, so the first pixel read sets both of them.
        int darkest = 255, lightest = 0;

        // The 4-row and 14-column margins keep borders and rings out of the scan; on 120 by 30 it
        // covers x 14 ... 105 and y 4 ... 25.
        for (int y = 4; y < image.getHeight() - 4; ++y)
            for (int x = 14; x < image.getWidth() - 14; ++x)
            {
                const int g = image.getPixelAt (x, y).getGreen();
                darkest = juce::jmin (darkest, g);
                lightest = juce::jmax (lightest, g);
            }

        return { darkest, lightest };
    }
}

TEST_F (BarButtonFixture, HoverFollowsASmoothstepOverAQuarterSecond)
{
    // Starting an animation runs a 16 ms timer that stays on until the target is reached.
    button.animateHoverTo (1.0f);
    EXPECT_TRUE (button.isTimerRunning());
    EXPECT_EQ (button.getTimerInterval(), 16);

    // 62 of 250 ms gives t = 0.248, and the smoothstep t * t * (3 - 2t) gives 0.061504 * 2.504,
    // about 0.1540.
    clock.advance (62);   // t = 0.248
    button.timerCallback();
    EXPECT_NEAR (button.getHoverLevel(), 0.248f * 0.248f * (3.0f - 2.0f * 0.248f), 1e-5f);

    // 125 ms is exactly half of 250, and the smoothstep of 0.5 is 0.5.
    clock.advance (63);   // t = 0.5
    button.timerCallback();
    EXPECT_NEAR (button.getHoverLevel(), 0.5f, 1e-6f);
    EXPECT_TRUE (button.isTimerRunning());

    // Reversing starts from the current level.
    button.animateHoverTo (0.0f);
    // Reversing from level 0.5, 125 ms of the new animation gives 0.5 + (0 - 0.5) * 0.5 = 0.25.
    clock.advance (125);
    button.timerCallback();
    EXPECT_NEAR (button.getHoverLevel(), 0.25f, 1e-6f);
    settleHover();
    EXPECT_EQ (button.getHoverLevel(), 0.0f);
    EXPECT_FALSE (button.isTimerRunning());

    // Levels outside 0 ... 1 are clamped; the millisecond counter may wrap.
    clock.set (0xFFFFFF00u);
    // The target of 7 clamps to 1; the advance below carries the counter past 2^32, and the 506 ms
    // that elapse across the wrap are more than the 250 ms animation.
    button.animateHoverTo (7.0f);
    clock.advance (0x100u + 250u);
    button.timerCallback();
    EXPECT_EQ (button.getHoverLevel(), 1.0f);
    EXPECT_FALSE (button.isTimerRunning());
}

TEST_F (BarButtonFixture, EnterRaisesExitLowersUnlessTheHoverIsLocked)
{
    // Entering starts an animation up to full hover.
    button.mouseEnter (mouseEvent (button, { 5.0f, 5.0f }));
    settleHover();
    EXPECT_EQ (button.getHoverLevel(), 1.0f);

    // With menuHoverLock set, leaving starts no animation and the level stays at 1.
    button.getProperties().set ("menuHoverLock", true);
    button.mouseExit (mouseEvent (button, { -5.0f, 5.0f }));
    EXPECT_FALSE (button.isTimerRunning());
    settleHover();
    EXPECT_EQ (button.getHoverLevel(), 1.0f);

    button.getProperties().set ("menuHoverLock", false);
    // Once unlocked, the level is brought down by hand; a later exit at level 0 keeps it there.
    button.animateHoverTo (0.0f);
    settleHover();
    EXPECT_EQ (button.getHoverLevel(), 0.0f);

    button.mouseExit (mouseEvent (button, { -5.0f, 5.0f }));
    settleHover();
    EXPECT_EQ (button.getHoverLevel(), 0.0f);
}

TEST_F (BarButtonFixture, RightPressCallsTheCallbackOnceAndNeverClicks)
{
    int clicks = 0, rightClicks = 0;
    button.onClick = [&] { ++clicks; };

    // Without a callback a right-click does nothing at all.
    button.mouseDown (mouseEvent (button, { 10.0f, 10.0f }, testsupport::rightButton));
    button.mouseUp (mouseEvent (button, { 10.0f, 10.0f }, testsupport::rightButton));
    // Neither the right press nor its release reached onClick.
    EXPECT_EQ (clicks, 0);

    button.onRightClick = [&] (const juce::MouseEvent& e)
    {
        ++rightClicks;
        EXPECT_TRUE (e.mods.isRightButtonDown());
    };

    // A right press leaves the button in buttonNormal, so it neither shows as pressed nor clicks
    // on release.
    button.mouseDown (mouseEvent (button, { 10.0f, 10.0f }, testsupport::rightButton));
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
    button.mouseUp (mouseEvent (button, { 10.0f, 10.0f }, testsupport::rightButton));

    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
    EXPECT_TRUE (button.isTimerRunning());   // a press raises the highlight
}

TEST_F (BarButtonFixture, RightClickCallbackMayDeleteTheButton)
{
    // The callback deletes the button inside mouseDown: the press must run it
    // once, from a copy, and touch nothing of the button afterwards. Under
    // AddressSanitizer any later use of the button (its callback member, its
    // state, its timer) is reported as a heap use after free.
    auto* doomed = new BarButton ("X", juce::Font (12.0f));
    // The SafePointer clears itself when the component is deleted, so deletion can be checked
    // without touching freed memory.
    juce::Component::SafePointer<BarButton> watch (doomed);
    int calls = 0;
    doomed->setBounds (0, 0, 40, 20);
    doomed->onRightClick = [doomed, &calls] (const juce::MouseEvent&) { ++calls; delete doomed; };
    doomed->mouseDown (mouseEvent (*doomed, { 5.0f, 5.0f }, testsupport::rightButton));

    EXPECT_EQ (calls, 1);
    EXPECT_EQ (watch.getComponent(), nullptr) << "the callback deleted the button";
}

TEST_F (BarButtonFixture, NoKeyIsConsumed)
{
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Return, space, a letter and escape all go unhandled, and none of them fires onClick.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                             juce::KeyPress ('p'), juce::KeyPress (juce::KeyPress::escapeKey) })
        EXPECT_FALSE (button.keyPressed (key));

    EXPECT_EQ (clicks, 0);
}

TEST_F (BarButtonFixture, EachStylePaintsItsBackgroundAndTextColours)
{
    // setup applies the style under test, hover is the level the animation settles on,
    // expectedBackground is the ARGB at the sample point, and lightText chooses whether the text
    // must reach a bright green or a dark one.
    struct Case
    {
        const char* name;
        std::function<void (BarButton&)> setup;
        float hover;
        juce::uint32 expectedBackground;
        bool lightText;
    };

    // The table shows that a filled button's background ignores hover unless setAlwaysBlendHover
    // or a hoverARGB property is set, and that a disabled menu button paints like an unhovered one
    // with dark text.
    const Case cases[] = {
        { "plain", [] (BarButton&) {}, 0.0f, 0xFF4C4C4C, false },
        { "plain active", [] (BarButton& b) { b.setActive (true); }, 0.0f, 0xFF4C4C4C, true },
        { "plain toggled", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); }, 0.0f, 0xFF4C4C4C, true },
        { "menu", [] (BarButton& b) { b.setMenuStyle(); }, 0.0f, 0xFF383838, false },
        { "menu hovered", [] (BarButton& b) { b.setMenuStyle(); }, 1.0f, 0xFF4C4C4C, false },
        { "menu light text", [] (BarButton& b) { b.setMenuStyle(); b.setLightText (true); }, 0.0f, 0xFF383838, true },
        { "menu disabled", [] (BarButton& b) { b.setMenuStyle(); b.setActive (true); b.setEnabled (false); }, 1.0f, 0xFF383838, false },
        { "filled", [] (BarButton& b) { b.setFilledStyle(); }, 0.0f, 0xFF2D2D2D, true },
        { "filled hovered, no hover colour", [] (BarButton& b) { b.setFilledStyle(); }, 1.0f, 0xFF2D2D2D, true },
        { "filled hovered, always blend", [] (BarButton& b) { b.setFilledStyle(); b.setAlwaysBlendHover(); }, 1.0f, 0xFFD368AC, true },
        { "filled hovered, hoverARGB", [] (BarButton& b) { b.setFilledStyle(); b.getProperties().set ("hoverARGB", (int) 0xFF0000FFu); }, 1.0f, 0xFF0000FF, true },
        { "filled custom", [] (BarButton& b) { b.setFilledStyle(); b.setCustomColours (0xFFE6E7E8, 0xFF1C1C1C); }, 0.0f, 0xFFE6E7E8, false },
        { "filled custom, light text", [] (BarButton& b) { b.setFilledStyle(); b.setCustomColours (0xFFE6E7E8, 0xFF1C1C1C); b.setLightText (true); }, 0.0f, 0xFFE6E7E8, true },
        { "square corners", [] (BarButton& b) { b.setCornerRadius (0.0f); b.setMenuStyle(); }, 0.0f, 0xFF383838, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BarButton b ("MMMM", juce::Font (20.0f));
        wexLAB::ui::ScopedManualClock clock { 100 };
        b.setBounds (0, 0, 120, 30);
        b.setVisible (true);
        c.setup (b);
        // Each case settles its hover level in full with its own clock before the snapshot.
        b.animateHoverTo (c.hover);
        clock.advance (250);
        b.timerCallback();

        const auto image = b.createComponentSnapshot (b.getLocalBounds(), true, 1.0f);
        // Both sides are compared as hex strings so that a failure prints readable colours.
        EXPECT_EQ (juce::String::toHexString ((int) background (image)), juce::String::toHexString ((int) c.expectedBackground));

        const auto [darkest, lightest] = textExtremes (image);

        // Green above 0xD0 counts as light text and green below 0x30 as dark text.
        if (c.lightText)
            EXPECT_GT (lightest, 0xD0);
        else
            EXPECT_LT (darkest, 0x30);
    }
}

TEST_F (BarButtonFixture, OutlinesFollowTheStyle)
{
    // Plain style: a white hover ring at the hover level.
    EXPECT_EQ (paint().getPixelAt (0, 15).getARGB(), 0xFF4C4C4Cu & 0xFFFFFFFFu);
    button.animateHoverTo (1.0f);
    settleHover();
    // Pixel (0, 15) is the left edge at mid-height; at full hover in plain style it turns bright.
    const auto ring = paint().getPixelAt (0, 15);
    EXPECT_GT (ring.getGreen(), 0x90);

    // Menu style: no hover ring.
    button.setMenuStyle();
    // With hover still at 1, menu style leaves the edge at the same value the table gives for a
    // hovered menu background.
    EXPECT_EQ (paint().getPixelAt (0, 15).getARGB(), 0xFF4C4C4Cu);

    // The 2 px dark outline.
    button.setDrawOutline (true);
    // x = 1 lies within the 2 px outline, so it comes out dark.
    EXPECT_LT (paint().getPixelAt (1, 15).getGreen(), 0x30);
}

TEST_F (BarButtonFixture, PresetDisplayIgnoresJustificationAndIndent)
{
    const auto centred = paint();

    button.setTextJustification (juce::Justification::centredLeft);
    button.setTextIndent (16);
    const auto indented = paint();

    // As a preset display the button paints exactly as with centred text and no indent, whatever
    // justification and indent are set.
    button.getProperties().set ("isPresetDisplay", true);
    const auto display = paint();

    int differentFromCentred = 0, displayDiffers = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
        {
            differentFromCentred += indented.getPixelAt (x, y) != centred.getPixelAt (x, y) ? 1 : 0;
            displayDiffers += display.getPixelAt (x, y) != centred.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_GT (differentFromCentred, 0);
    EXPECT_EQ (displayDiffers, 0);
}

TEST_F (BarButtonFixture, IndentOverHalfTheWidthLeavesNoRoomForText)
{
    // An indent of 61 on a 120 px button leaves no room, so no text is drawn and both extremes
    // equal the background green 0x4C.
    button.setTextIndent (61);
    const auto [darkest, lightest] = textExtremes (paint());
    EXPECT_EQ (darkest, 0x4C);
    EXPECT_EQ (lightest, 0x4C);
}
