// The links panel's hit area: its hover shade grows and shrinks over 250 ms
// (smoothstep) and is drawn only above a level of 0.001.

#include "editor/LinksPanelToggleButton.h"
#include "editor/WexLABHitboxLNF.h"
#include "support/SyntheticMouse.h"
#include "toolkit/widgets/AnimationClock.h"

#include <gtest/gtest.h>

namespace
{
    // Owns the clock, look-and-feel and button for one test. Members are built in declaration
    // order, so the clock exists before the button and is destroyed after it.
    struct HitArea
    {
        HitArea()
        {
            button.setLookAndFeel (&lookAndFeel);
            button.setSize (128, 64);
        }

        // Detaches the look-and-feel before any member is torn down, so the button never points at
        // a destroyed look-and-feel.
        ~HitArea()  { button.setLookAndFeel (nullptr); }

        // Drives the animation by hand: advance the clock, then run the button's timer callback
        // directly instead of waiting for a real timer.
        void tickAfter (double milliseconds)
        {
            clock.advance (milliseconds);
            button.timerCallback();
        }

        juce::Image paint()
        {
            // The image is cleared, so any pixel with alpha above zero was drawn by the button.
            juce::Image image (juce::Image::ARGB, 128, 64, true);
            juce::Graphics g (image);
            button.paintEntireComponent (g, true);
            return image;
        }

        wexLAB::ui::ScopedManualClock clock;
        WexLABHitboxLNF lookAndFeel;
        LinksPanelToggleButton button;
    };
}

TEST (LinksPanelHitArea, HoverShadeFollowsASmoothstepOver250Ms)
{
    HitArea area;
    area.button.mouseEnter (testsupport::mouseEvent (area.button, { 10.0f, 10.0f }));

    struct Step { double afterMs; float level; };
    // Times add up: 50, 125 and 250 ms after entry, t = 0.2, 0.5 and 1 of 250 ms. Smoothstep 3t² −
    // 2t³ at 0.2 gives 0.12 − 0.016 = 0.104.
    for (const auto s : { Step { 50.0, 0.104f }, Step { 75.0, 0.5f }, Step { 125.0, 1.0f } })
    {
        area.tickAfter (s.afterMs);
        EXPECT_NEAR (area.button.hoverLevel, s.level, 1.0e-5f) << s.afterMs;
    }

    EXPECT_FALSE (area.button.isTimerRunning());

    // (200, 10) lies outside the 128 px width. Shrinking follows the same curve back: 0.5 halfway,
    // exactly 0 at 250 ms.
    area.button.mouseExit (testsupport::mouseEvent (area.button, { 200.0f, 10.0f }));
    area.tickAfter (125.0);
    EXPECT_NEAR (area.button.hoverLevel, 0.5f, 1.0e-5f);
    area.tickAfter (125.0);
    EXPECT_EQ (area.button.hoverLevel, 0.0f);
}

TEST (LinksPanelHitArea, TheShadeIsDarkGreyAtUpToFourFifthsAndNothingNearZero)
{
    HitArea area;

    struct Case { float level; int alpha; };
    // Alpha grows with the level up to 204 at full, four fifths of 255; 0.5 gives 102. A level of
    // 0.001 draws nothing, since only levels above it are drawn.
    for (const auto c : { Case { 0.0f, 0 }, Case { 0.001f, 0 }, Case { 0.5f, 102 }, Case { 1.0f, 204 } })
    {
        SCOPED_TRACE (c.level);
        area.button.hoverLevel = c.level;
        const auto pixel = area.paint().getPixelAt (64, 32);

        EXPECT_NEAR (pixel.getAlpha(), c.alpha, 1);

        // Red is checked only where something is drawn; a fully transparent pixel's colour says
        // nothing.
        if (c.alpha > 0)
            EXPECT_NEAR (pixel.getRed(), 0x1C, 2);
    }

    // Corners are rounded (radius 12): the very corner stays clear.
    area.button.hoverLevel = 1.0f;
    EXPECT_EQ (area.paint().getPixelAt (0, 0).getAlpha(), 0);

    // No text is ever drawn: the background image shows through.
    area.button.setButtonText ("LINKS");
    area.button.hoverLevel = 0.0f;
    const auto image = area.paint();
    for (int x = 0; x < 128; x += 4)
        EXPECT_EQ (image.getPixelAt (x, 32).getAlpha(), 0);
}
