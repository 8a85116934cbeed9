/*
 * Tests the fading overlay by calling timerCallback by hand, so no message loop or real clock is
 * needed. Each tick is taken as 1/60 s. show fades to a target level and stays, hide fades out and
 * hides, and startFlash rises from zero to a clamped peak, then falls and hides, once per repeat.
 * Shape fields (colour, corner radius, per-corner rounding, panel style) are set directly and
 * compared pixel by pixel against a bar button or a styled panel. The last test checks the info
 * panel's painted radius.
 */
#include "toolkit/widgets/EphemeralOverlay.h"
#include "toolkit/widgets/BarButton.h"
#include "toolkit/widgets/InfoPanel.h"
#include "toolkit/lookandfeel/StyledPanel.h"

#include <gtest/gtest.h>

namespace
{
    /** Ticks until the overlay's timer stops (at most limit); returns the count. */
    int runToEnd (EphemeralOverlay& o, int limit = 200)
    {
        // The limit keeps a timer that never stops from hanging the test; hitting it shows up as a
        // wrong count.
        int ticks = 0;
        while (o.isTimerRunning() && ticks < limit)
        {
            o.timerCallback();
            ++ticks;
        }
        return ticks;
    }

    juce::Image render (juce::Component& c, std::function<void (juce::Graphics&)> paint)
    {
        // A cleared ARGB image the size of the component, so unpainted pixels read as alpha 0.
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    /** Image pixels are premultiplied: colours come back within a step or two. */
    ::testing::AssertionResult closeTo (juce::Colour actual, juce::Colour expected)
    {
        // Alpha may differ by 1 and each colour channel by 3. The pixels are stored premultiplied,
        // so a half-transparent colour loses precision on the round trip.
        const auto d = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };
        if (d (actual.getAlpha(), expected.getAlpha()) <= 1 && d (actual.getRed(), expected.getRed()) <= 3
            && d (actual.getGreen(), expected.getGreen()) <= 3 && d (actual.getBlue(), expected.getBlue()) <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
    }

    bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        // Compares exact ARGB values and assumes b is at least as large as a. Every call here
        // renders both images from components of the same size.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
}

TEST (EphemeralOverlay, StartsHiddenAndLetsClicksThrough)
{
    EphemeralOverlay o;
    EXPECT_FALSE (o.isVisible());
    EXPECT_EQ (o.getAlpha(), 0.0f);

    bool self = true, children = true;
    // Both flags false: the overlay ignores the mouse for itself and its children, so clicks reach
    // whatever lies underneath.
    o.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (EphemeralOverlay, FadeLengthsInFixedTicks)
{
    struct Case
    {
        const char* name;
        std::function<void (EphemeralOverlay&)> start;
        int ticks;
        float endAlpha;
        bool endVisible;
    };

    // Worked lengths at 1/60 s per tick. A show or hide takes 15 ticks, and alpha ends quantised
    // to 1/255, so 0.8 lands on 204/255. A flash takes 20 ticks per repeat, and a repeat count of
    // 0 runs like 1. The 50/300 ms flash takes 3 + 18 = 21 ticks. A flash after a finished show
    // still takes the full 20.
    const Case cases[] = {
        { "show 0.8",        [] (EphemeralOverlay& o) { o.show (0.8f); },                                  15, 204.0f / 255.0f, true },
        { "show clamps",     [] (EphemeralOverlay& o) { o.show (3.0f); },                                  15, 1.0f, true },
        { "hide after show", [] (EphemeralOverlay& o) { o.show (0.8f); runToEnd (o); o.hide(); },          15, 0.0f, false },
        { "flash once",      [] (EphemeralOverlay& o) { o.startFlash (1.0f, 1); },                        20, 0.0f, false },
        { "flash twice",     [] (EphemeralOverlay& o) { o.startFlash (1.0f, 2); },                        40, 0.0f, false },
        { "flash, repeats 0",[] (EphemeralOverlay& o) { o.startFlash (0.5f, 0); },                        20, 0.0f, false },
        { "flash 50/300 ms", [] (EphemeralOverlay& o) { o.startFlash (0.4f, 1, 50, 300); },               21, 0.0f, false },
        { "flash from a show", [] (EphemeralOverlay& o) { o.show (0.8f); runToEnd (o); o.startFlash (0.4f); }, 20, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        EphemeralOverlay o;
        // A parent is needed because show and flash bring the overlay to the front of its
        // siblings.
        parent.addChildComponent (o);
        o.setSize (40, 20);

        c.start (o);
        EXPECT_EQ (runToEnd (o), c.ticks);
        EXPECT_FLOAT_EQ (o.getAlpha(), c.endAlpha);
        EXPECT_EQ (o.isVisible(), c.endVisible);
    }
}

TEST (EphemeralOverlay, FlashRisesInFourTicksAndFallsInSixteen)
{
    EphemeralOverlay o;
    o.startFlash (1.0f, 1);

    std::vector<int> alphas;
    while (o.isTimerRunning())
    {
        o.timerCallback();
        // Alpha is recorded in 1/255 steps, matching how the component stores it.
        alphas.push_back (juce::roundToInt (o.getAlpha() * 255.0f));
    }

    // A 60 ms rise is 3.6 ticks and so ends on the 4th tick. A 260 ms fall is 15.6 ticks, rounded
    // up to 16. Together they make 20.
    ASSERT_EQ (alphas.size(), 20u);
    EXPECT_EQ (alphas[0], juce::roundToInt (255.0f / 3.6f));   // 1/60 s of a 60 ms rise
    EXPECT_EQ (alphas[3], 255);                                // top reached on the 4th tick
    EXPECT_EQ (alphas[4], juce::roundToInt (255.0f * (1.0f - 1.0f / 15.6f)));
    EXPECT_EQ (alphas[19], 0);

    // From the peak onwards alpha must never rise again.
    for (size_t i = 4; i < alphas.size(); ++i)
        EXPECT_LE (alphas[i], alphas[i - 1]);
}

TEST (EphemeralOverlay, AFlashStartsFromZeroAndPeaksAtItsClampedStrength)
{
    // A 60 ms rise peaks on tick 4 and a 50 ms rise on tick 3. Strength is clamped to the range
    // 0..1, so 3 peaks at 1 and -1 stays at 0.
    struct Case { const char* name; float strength; int fadeInMs; int ticksToPeak; float peak; };
    const Case cases[] = {
        { "press flash 0.4",     0.4f, 60, 4, 0.4f },
        { "display flash 0.4",   0.4f, 50, 3, 0.4f },
        { "strength above 1",    3.0f, 60, 4, 1.0f },
        { "strength below 0",   -1.0f, 60, 4, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent, later;
        EphemeralOverlay o;
        parent.addChildComponent (o);
        parent.addAndMakeVisible (later);

        // Restarted while it was half faded in from a show.
        o.show (1.0f);
        for (int i = 0; i < 5; ++i)
            o.timerCallback();

        o.startFlash (c.strength, 1, c.fadeInMs, 260);
        // A flash restarts from zero even though the interrupted show had already raised alpha.
        EXPECT_EQ (o.getAlpha(), 0.0f);
        EXPECT_TRUE (o.isVisible());
        // Child index 1 is the top of the two siblings, so the flash has moved the overlay in
        // front of the later sibling.
        EXPECT_EQ (parent.getChildComponent (1), &o);
        EXPECT_EQ (o.mode, EphemeralOverlay::Mode::flash);

        float highest = 0.0f;
        int ticksToHighest = 0;
        for (int tick = 1; o.isTimerRunning(); ++tick)
        {
            o.timerCallback();
            if (o.getAlpha() > highest)
            {
                highest = o.getAlpha();
                ticksToHighest = tick;
            }
        }

        EXPECT_FLOAT_EQ (highest, (float) juce::roundToInt (c.peak * 255.0f) / 255.0f);
        // With a peak of 0, alpha never rises above its start, so there is no peak tick to check.
        if (c.peak > 0.0f)
            EXPECT_EQ (ticksToHighest, c.ticksToPeak);
        EXPECT_FALSE (o.isVisible());
    }
}

TEST (EphemeralOverlay, AFlashOverABarButtonTakesItsShape)
{
    struct Case { const char* name; float radius; bool corners[4]; };
    const Case cases[] = {
        { "all rounded 12",        12.0f, { true, true, true, true } },
        { "left corners 8",         8.0f, { true, false, true, false } },
        { "top right only 10",     10.0f, { false, true, false, false } },
        { "bottom corners 6",       6.0f, { false, false, true, true } },
        { "square",                 0.0f, { true, true, true, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BarButton button ("A", juce::Font (14.0f));
        button.setSize (48, 32);
        button.setFilledStyle();
        // White on white with the text cleared, so only the button's outline and corners reach the
        // image.
        button.setCustomColours (0xffffffffu, 0xffffffffu);
        button.setButtonText ({});
        button.setCornerRadius (c.radius);
        button.setRoundedCorners (c.corners[0], c.corners[1], c.corners[2], c.corners[3]);

        // What the editor's press flash does with a bar button.
        EphemeralOverlay o;
        o.setSize (48, 32);
        o.colour = juce::Colours::white;
        // The overlay copies the button's radius and its four corner flags. With them it paints
        // exactly the button's shape, which sameImages then checks pixel for pixel.
        o.cornerRadius = button.getCornerRadius();
        button.getCorners (o.roundTopLeft, o.roundTopRight, o.roundBottomLeft, o.roundBottomRight);

        const auto buttonImage = render (button, [&] (juce::Graphics& g) { button.paintButton (g, false, false); });
        const auto flashImage = render (o, [&] (juce::Graphics& g) { o.paint (g); });
        EXPECT_TRUE (sameImages (buttonImage, flashImage));
    }
}

TEST (EphemeralOverlay, ShowTwiceKeepsTheFadeAndANewTargetStartsFromTheCurrentAlpha)
{
    EphemeralOverlay o;
    o.show (0.8f);
    for (int i = 0; i < 5; ++i)
        o.timerCallback();

    const auto elapsed = o.elapsed;
    const auto alpha = o.getAlpha();
    // Five of the 15 ticks give a third of the target: 0.8 / 3 × 255 ≈ 68, stored as 68/255.
    EXPECT_FLOAT_EQ (alpha, (float) juce::roundToInt (0.8f / 3.0f * 255.0f) / 255.0f);

    o.show (0.8f);
    // Showing the same target again leaves the fade running where it was.
    EXPECT_EQ (o.elapsed, elapsed);

    o.show (0.2f);                 // falls from where it was
    EXPECT_EQ (o.elapsed, 0.0f);
    // A different target restarts the clock and starts from the current alpha. One tick here plus
    // the 14 counted afterwards make the full 15.
    EXPECT_EQ (o.startLevel, alpha);
    o.timerCallback();
    EXPECT_LT (o.getAlpha(), alpha);
    EXPECT_EQ (runToEnd (o), 14);
    EXPECT_FLOAT_EQ (o.getAlpha(), (float) juce::roundToInt (0.2f * 255.0f) / 255.0f);
    // A show to a lower level still leaves the overlay visible at that level.
    EXPECT_TRUE (o.isVisible());
}

TEST (EphemeralOverlay, HideOfAnInvisibleOrFadedOverlayIsImmediate)
{
    EphemeralOverlay o;
    o.hide();
    EXPECT_FALSE (o.isTimerRunning());
    EXPECT_FALSE (o.isVisible());

    o.setVisible (true);
    // An overlay that is visible but effectively at alpha 0 counts as already faded, so hide
    // finishes at once with no timer.
    o.setAlpha (0.001f);
    o.hide();
    EXPECT_FALSE (o.isTimerRunning());
    EXPECT_FALSE (o.isVisible());
    EXPECT_EQ (o.getAlpha(), 0.0f);

    // Hide halfway through a show falls from the current alpha.
    o.show (1.0f);
    for (int i = 0; i < 6; ++i)
        o.timerCallback();
    const auto alpha = o.getAlpha();
    o.hide();
    EXPECT_EQ (o.mode, EphemeralOverlay::Mode::hide);
    EXPECT_EQ (o.startLevel, alpha);
    // A hide always takes 15 ticks, whatever level it starts from.
    EXPECT_EQ (runToEnd (o), 15);
    EXPECT_FALSE (o.isVisible());
}

TEST (EphemeralOverlay, ShowAndFlashBringTheOverlayToTheFront)
{
    juce::Component parent, later;
    EphemeralOverlay o;
    parent.addChildComponent (o);
    parent.addAndMakeVisible (later);

    o.show (0.5f);
    EXPECT_EQ (parent.getChildComponent (1), &o);
}

TEST (EphemeralOverlay, PaintsFlatRoundedOrPanelShapes)
{
    EphemeralOverlay o;
    o.setSize (60, 40);
    // Half-transparent white (alpha 0x80), so the closeTo tolerance applies.
    o.colour = juce::Colour (0x80ffffffu);

    const auto paint = [&] { return render (o, [&] (juce::Graphics& g) { o.paint (g); }); };

    o.cornerRadius = 0.0f;
    auto flat = paint();
    EXPECT_TRUE (closeTo (flat.getPixelAt (0, 0), o.colour));
    EXPECT_TRUE (closeTo (flat.getPixelAt (59, 39), o.colour));

    o.cornerRadius = 12.0f;
    auto rounded = paint();
    // With a radius of 12, the corner pixels fall outside the rounding and stay empty while the
    // centre is filled.
    EXPECT_EQ (rounded.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (rounded.getPixelAt (59, 39).getAlpha(), 0);
    EXPECT_TRUE (closeTo (rounded.getPixelAt (30, 20), o.colour));

    o.roundTopLeft = o.roundTopRight = o.roundBottomLeft = false;
    auto oneCorner = paint();
    // Only the bottom-right corner is still rounded, so only that pixel stays empty.
    EXPECT_TRUE (closeTo (oneCorner.getPixelAt (0, 0), o.colour));
    EXPECT_EQ (oneCorner.getPixelAt (59, 39).getAlpha(), 0);

    // Panel style needs all four corners rounded; otherwise the flat colour.
    o.panelStyle = true;
    EXPECT_TRUE (sameImages (paint(), oneCorner));

    o.roundTopLeft = o.roundTopRight = o.roundBottomLeft = true;
    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    // With all four corners rounded, the panel style must match drawStyledPanel using the
    // overlay's own radius of 12 in place of the style default.
    const auto expected = render (o, [&] (juce::Graphics& g) { drawStyledPanel (g, { 0.0f, 0.0f, 60.0f, 40.0f }, style); });
    EXPECT_TRUE (sameImages (paint(), expected));
}

TEST (InfoPanel, PaintsTheStyledPanelWithRadius12)
{
    InfoPanel panel;
    panel.setSize (120, 80);

    auto style = defaultPanelStyle();
    const auto painted = render (panel, [&] (juce::Graphics& g) { panel.paint (g); });
    const auto defaultRadius = render (panel, [&] (juce::Graphics& g) { drawStyledPanel (g, { 0.0f, 0.0f, 120.0f, 80.0f }, style); });
    style.cornerRadius = 12.0f;
    const auto radius12 = render (panel, [&] (juce::Graphics& g) { drawStyledPanel (g, { 0.0f, 0.0f, 120.0f, 80.0f }, style); });

    EXPECT_TRUE (sameImages (painted, radius12));
    // Differing from the default-style render shows that the default radius is not 12.
    EXPECT_FALSE (sameImages (painted, defaultRadius));
    EXPECT_GT (painted.getPixelAt (60, 40).getAlpha(), 0);
    EXPECT_EQ (painted.getPixelAt (0, 0).getAlpha(), 0);
}
