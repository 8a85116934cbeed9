/*
 * Tests LEDBar, a two-column, nine-LED level meter that polls a LevelSource on each timer tick.
 * FakeLevels stands in for the processor, holding the last block's level per channel, a peak that
 * each take resets, a processed-block counter and a channel count. Meter wires one to a 48 by 272
 * bar and runs ticks through timerCallback. The tests cover brightness targets, attack and
 * release, peaks caught between ticks, the fixed fall per tick, stalls, mono, non-finite input,
 * layout, paint colours and allocation during ticks.
 */
#include "toolkit/widgets/LEDBar.h"
#include "toolkit/lookandfeel/UiColours.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    /** Levels set directly, or blocks pushed as the processor stores them
        (the last block's level, and the highest since the meter took it). */
    struct FakeLevels : LEDBar::LevelSource
    {
        // The channel is clamped to 0..1, so reads never leave the two-slot arrays.
        float getOutputLevelDb (int channel) const override  { return levels[(size_t) juce::jlimit (0, 1, channel)]; }
        uint32_t getProcessedBlockCount() const override      { return blocks; }
        int getNumOutputChannels() const override             { return channels; }

        // Returns the highest level since the last take, then resets it to -100 dB, the silence
        // floor used throughout, so each peak is seen by one tick only.
        float takeOutputPeakDb (int channel) override
        {
            auto& peak = peaks[(size_t) juce::jlimit (0, 1, channel)];
            const auto taken = peak;
            peak = -100.0f;
            return taken;
        }

        // Acts like one processed block: the level is replaced, peaks are only raised, and the
        // count advances.
        void pushBlock (float left, float right)
        {
            levels = { left, right };
            peaks = { std::max (peaks[0], left), std::max (peaks[1], right) };
            ++blocks;
        }

        std::array<float, 2> levels { -100.0f, -100.0f };
        std::array<float, 2> peaks { -100.0f, -100.0f };
        uint32_t blocks = 0;
        int channels = 2;
    };

    struct Meter
    {
        Meter()  { bar.setSize (48, 272); }

        /** n ticks, each with a new processed block unless stalled. */
        void run (int n, bool newBlocks = true)
        {
            // Bumps the counter without pushing, so peaks stay at -100 and the meter reads the
            // level from setLevels.
            for (int i = 0; i < n; ++i)
            {
                if (newBlocks)
                    ++levels.blocks;
                bar.timerCallback();
            }
        }

        void setLevels (float left, float right)  { levels.levels = { left, right }; }

        // Declared before bar, which takes levels in its constructor, so the source is built first
        // and outlives the bar.
        FakeLevels levels;
        LEDBar bar { levels };
    };

    // LED 6 between -12 and -7 dB at -10 dB: u = 0.4, s = 0.352.
    const float led6AtMinus10 = (0.352f - 0.08f) / 0.92f * 0.82f + 0.1f;
}

TEST (LEDBar, SteadyLevelsSettleAtTheirBrightness)
{
    struct Case { const char* name; float db; std::array<float, 9> expected; };
    const Case cases[] = {
        { "-10 dB",   -10.0f,  { 1, 1, 1, 1, 1, 1, led6AtMinus10, 0, 0 } },
        { "silence",  -100.0f, { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "0 dB",     0.0f,    { 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
        { "-0.5 dB",  -0.5f,   { 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
        { "-50 dB",   -50.0f,  { 1, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "just under -50", -50.01f, { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        // Lowest 8 % of the smoothed ramp between -40 and -30: dark.
        { "-39.5 dB", -39.5f,  { 1, 1, 0, 0, 0, 0, 0, 0, 0 } },
        { "-30.01 dB", -30.01f, { 1, 1, LEDBar::targetBrightness (2, -30.01f), 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Meter m;
        m.setLevels (c.db, c.db);
        m.run (60);

        for (int column = 0; column < 2; ++column)
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR (m.bar.getBrightness (column, i), c.expected[(size_t) i], 0.0025) << "column " << column << " LED " << i;
    }

    EXPECT_NEAR (led6AtMinus10, 0.342f, 0.001f);
    EXPECT_NEAR (LEDBar::targetBrightness (2, -30.01f), 0.92f, 0.001f);  // capped below full
}

// The peak is taken once per tick, so a single -1 dB block shows as -1 wherever it falls in the
// tick. In mono, column 1 shows the same value. LED 7 rises from dark by exactly one attack step.
TEST (LEDBar, ALoudBlockBetweenTwoTicksLightsTheMeter)
{
    // 64-sample blocks at 48 kHz: 12 blocks per 16 ms tick, one of them loud.
    constexpr int blocksPerTick = 12;
    struct Case { const char* name; int loudBlock; int channels; float shown; };
    const Case cases[] = {
        { "first block of the tick",  0,  2, -1.0f },
        { "middle block",             5,  2, -1.0f },
        { "last block",               11, 2, -1.0f },
        { "none loud",                -1, 2, -40.0f },
        { "mono, middle block",       5,  1, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Meter m;
        m.levels.channels = c.channels;

        const auto tick = [&] (int loud)
        {
            for (int b = 0; b < blocksPerTick; ++b)
                m.levels.pushBlock (b == loud ? -1.0f : -40.0f, -40.0f);
            m.bar.timerCallback();
        };

        // Thirty quiet ticks settle both columns at -40 before the tested tick.
        for (int i = 0; i < 30; ++i)
            tick (-1);

        tick (c.loudBlock);
        EXPECT_EQ (m.bar.getDisplayedLevel (0), c.shown);
        EXPECT_EQ (m.bar.getDisplayedLevel (1), c.channels == 1 ? c.shown : -40.0f);
        EXPECT_FLOAT_EQ (m.bar.getBrightness (0, 7), c.loudBlock >= 0 ? LEDBar::attack : 0.0f);   // -3 dB LED rising

        // The peak was taken: the next quiet tick falls from it at the fixed rate.
        tick (-1);
        EXPECT_FLOAT_EQ (m.bar.getDisplayedLevel (0), c.loudBlock >= 0 ? -1.0f - LEDBar::fallPerTick : -40.0f);
    }
}

// A peak pushed before a resize, or before the meter is built, is discarded; only the later -40
// block shows.
TEST (LEDBar, PeaksFromBeforeAStartAreNotShown)
{
    Meter m;
    m.levels.pushBlock (-1.0f, -1.0f);   // before the resize restarts the meter
    m.bar.setSize (48, 200);

    m.levels.pushBlock (-40.0f, -40.0f);
    m.bar.timerCallback();
    EXPECT_EQ (m.bar.getDisplayedLevel (0), -40.0f);
    EXPECT_EQ (m.bar.getDisplayedLevel (1), -40.0f);

    FakeLevels levels;
    levels.pushBlock (-1.0f, -1.0f);     // before the meter exists
    LEDBar bar (levels);
    levels.pushBlock (-40.0f, -40.0f);
    bar.timerCallback();
    EXPECT_EQ (bar.getDisplayedLevel (0), -40.0f);
}

// A rising level shows at once, and brightness covers 0.45 of the gap toward its target each tick.
// A falling level drops 1.3125 dB per tick, so -6 reaches -12.5625 after five ticks. A smaller
// drop is taken whole: -20 becomes -20.5.
TEST (LEDBar, AttackIsInstantAndFallIsFixedPerTick)
{
    Meter m;
    m.setLevels (-6.0f, -20.0f);
    m.run (1);
    EXPECT_EQ (m.bar.getDisplayedLevel (0), -6.0f);
    EXPECT_EQ (m.bar.getDisplayedLevel (1), -20.0f);

    // Brightness rises with the attack coefficient: 0.45 of the way per tick.
    EXPECT_FLOAT_EQ (m.bar.getBrightness (0, 0), 0.45f);

    m.setLevels (-100.0f, -20.5f);
    for (int tick = 1; tick <= 5; ++tick)
    {
        m.run (1);
        EXPECT_FLOAT_EQ (m.bar.getDisplayedLevel (0), -6.0f - 1.3125f * (float) tick);
    }
    EXPECT_EQ (m.bar.getDisplayedLevel (1), -20.5f);   // a smaller drop is taken at once
}

TEST (LEDBar, FallFromFullScaleAndReleaseOfALitLed)
{
    Meter m;
    m.setLevels (0.0f, 0.0f);
    m.run (60);
    m.setLevels (-100.0f, -100.0f);

    int ticks = 0;
    // At 1.3125 dB per tick, 38 ticks leave -49.875, still at or above -50; the 39th reaches about
    // -51.19.
    while (m.bar.getDisplayedLevel (0) >= -50.0f)
    {
        m.run (1);
        ++ticks;
    }
    EXPECT_EQ (ticks, 39);

    // Released with 0.15 per tick: a fully lit LED is dark after 39 ticks.
    LEDBar::Column column;
    column.fill (1.0f);
    for (int n = 1; n <= 39; ++n)
    {
        // Release multiplies by 0.85. Since 0.85^38 is about 0.0021 and still above zero, but the
        // 39th step gives exactly 0, small remainders are snapped to zero.
        LEDBar::updateBrightness (column, -100.0f);
        if (n == 38)
        {
            EXPECT_GT (column[0], 0.0f);
        }
    }
    EXPECT_EQ (column[0], 0.0f);
    EXPECT_FALSE (LEDBar::updateBrightness (column, -100.0f));   // nothing left to repaint
}

// With the block count unchanged, five ticks hold the last level. The sixth counts as silence and
// falls 1.3125 dB to -11.3125, then -12.625, which is below LED 6's lower edge of -12.
TEST (LEDBar, StalledProcessingCountsAsSilenceFromTheSixthTick)
{
    Meter m;
    m.setLevels (-10.0f, -10.0f);
    m.run (30);

    // No new blocks, the levels stay where the last block left them.
    for (int tick = 1; tick <= 5; ++tick)
    {
        m.run (1, false);
        EXPECT_EQ (m.bar.getDisplayedLevel (0), -10.0f) << tick;
    }

    m.run (1, false);
    EXPECT_FLOAT_EQ (m.bar.getDisplayedLevel (0), -11.3125f);
    EXPECT_FLOAT_EQ (m.bar.getDisplayedLevel (1), -11.3125f);
    m.run (1, false);
    EXPECT_FLOAT_EQ (m.bar.getDisplayedLevel (0), -12.625f);

    // LED 6 is below its range now and dims with the release coefficient.
    const auto before = m.bar.getBrightness (0, 6);
    m.run (1, false);
    EXPECT_NEAR (m.bar.getBrightness (0, 6), before * 0.85f, 1e-6);

    // A new block brings the level straight back.
    m.run (1, true);
    // A new block ends the stall, and the rise is instant.
    EXPECT_EQ (m.bar.getDisplayedLevel (0), -10.0f);
}

TEST (LEDBar, MonoReadsChannelZeroForBothColumns)
{
    Meter m;
    m.levels.channels = 1;
    // With one channel, column 1 reads channel 0 and ignores the 0 dB on channel 1.
    m.setLevels (-10.0f, 0.0f);
    m.run (60);

    EXPECT_EQ (m.bar.getDisplayedLevel (1), -10.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (m.bar.getBrightness (1, i), m.bar.getBrightness (0, i));
}

TEST (LEDBar, NonFiniteLevelsCountAsSilence)
{
    // NaN and both infinities on channel 0 read as -100 without touching channel 1. After a real
    // -10, a bad value falls 1.3125 dB like silence.
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        Meter m;
        m.setLevels (bad, -10.0f);
        m.run (60);
        EXPECT_EQ (m.bar.getDisplayedLevel (0), -100.0f);
        EXPECT_EQ (m.bar.getBrightness (0, 0), 0.0f);
        EXPECT_EQ (m.bar.getDisplayedLevel (1), -10.0f);

        // After a real level the display falls again rather than sticking.
        m.setLevels (-10.0f, -10.0f);
        m.run (1);
        m.setLevels (bad, bad);
        m.run (1);
        EXPECT_FLOAT_EQ (m.bar.getDisplayedLevel (0), -11.3125f);
    }
}

TEST (LEDBar, LayoutScalesDownAndStaysCentred)
{
    Meter m;

    // The editor's meter: 48 by 272.
    EXPECT_EQ (m.bar.getLedBounds (0, 0), juce::Rectangle<float> (6.25f, 201.5f, 17.0f, 17.0f));
    EXPECT_EQ (m.bar.getLedBounds (0, 8), juce::Rectangle<float> (6.25f, 53.5f, 17.0f, 17.0f));
    EXPECT_EQ (m.bar.getLedBounds (1, 0).getX(), 24.75f);

    struct Case { int h; float size; };
    // Full size needs 167 px, that is 165 plus 1 px each side. A height of 84 leaves 82, which
    // scales the LEDs by 82/165; heights of 2 and 0 leave nothing.
    for (const auto& c : { Case { 167, 17.0f }, Case { 500, 17.0f }, Case { 84, 17.0f * 82.0f / 165.0f },
                           Case { 2, 0.0f }, Case { 0, 0.0f } })
    {
        SCOPED_TRACE (c.h);
        m.bar.setSize (48, c.h);
        EXPECT_FLOAT_EQ (m.bar.getLedBounds (0, 3).getWidth(), c.size);
        EXPECT_FLOAT_EQ (m.bar.getLedBounds (1, 3).getHeight(), c.size);

        const auto top = m.bar.getLedBounds (0, 8).getY();
        const auto bottom = m.bar.getLedBounds (0, 0).getBottom();
        // The gap above equals the gap below inside the 1 px inset: at 272, 53.5 - 1 = 52.5 = 270
        // - 217.5.
        EXPECT_NEAR (top - 1.0f, (float) juce::jmax (c.h - 2, 0) - (bottom - 1.0f), 1e-3);
    }
}

TEST (LEDBar, ResizeRestartsFromDark)
{
    Meter m;
    m.setLevels (0.0f, 0.0f);
    m.run (30);
    // The resize resets the levels and brightness to dark, and the block count is sampled there.
    // Five stalled ticks still show 0 dB; the sixth falls to -1.3125.
    m.bar.setSize (48, 200);
    EXPECT_EQ (m.bar.getDisplayedLevel (0), -100.0f);
    EXPECT_EQ (m.bar.getBrightness (1, 8), 0.0f);

    // The block count is taken as it stands: ticks without a new block right
    // after the resize count as stale.
    m.run (5, false);
    EXPECT_EQ (m.bar.getDisplayedLevel (0), 0.0f);
    m.run (1, false);
    EXPECT_EQ (m.bar.getDisplayedLevel (0), -1.3125f);
}

// Paints into an image and samples LED centres. Fully lit LEDs show their colour, and unlit ones
// show grey at alpha 0xe6. LED 6 shows purple at alpha 0.342 × 255, about 87, over that grey. The
// top LED at 0 dB has its own colour.
TEST (LEDBar, PaintsLitAndUnlitLedsInTheirColours)
{
    Meter m;
    m.setLevels (-10.0f, -100.0f);
    m.run (60);

    juce::Image image (juce::Image::ARGB, 48, 272, true);
    {
        juce::Graphics g (image);
        m.bar.paint (g);
    }

    const auto centre = [&] (int column, int led) { return image.getPixelAt ((int) m.bar.getLedBounds (column, led).getCentreX(),
                                                                             (int) m.bar.getLedBounds (column, led).getCentreY()); };

    EXPECT_EQ (centre (0, 0), UiColours::lightGrey);
    EXPECT_EQ (centre (0, 5), UiColours::purple);

    const auto unlit = centre (1, 0);
    EXPECT_EQ (unlit.getAlpha(), 0xe6);
    EXPECT_NEAR (unlit.getRed(), 0x4c, 1);

    // LED 6 at about a third of its colour over the unlit grey.
    const auto partly = centre (0, 6);
    const auto expected = juce::Colour (0xff4c4c4c).withAlpha ((juce::uint8) 0xe6)
                              .overlaidWith (UiColours::purple.withAlpha ((juce::uint8) juce::roundToInt (led6AtMinus10 * 255.0f)));
    EXPECT_NEAR (partly.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (partly.getBlue(), expected.getBlue(), 2);

    // The top LED has its own colour.
    m.setLevels (0.0f, 0.0f);
    m.run (60);
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        m.bar.paint (g);
    }
    EXPECT_EQ (centre (1, 8), juce::Colour (0xffbe1e2d));
}

TEST (LEDBar, TickAllocatesNothing)
{
    Meter m;
    m.setLevels (-10.0f, -3.0f);
    // Two ticks run before the check so first-tick work is excluded; both fresh and stalled ticks
    // are then counted.
    m.run (2);

    testsupport::RealtimeCheck check;
    m.run (30);
    m.run (10, false);
    EXPECT_TRUE (check.counts().clean());
}

TEST (LEDBar, AMeterHandedNoSourceStaysDark)
{
    // Built from an empty unique_ptr; ticks must leave it at -100 and dark.
    LEDBar bar (std::unique_ptr<LEDBar::LevelSource> {});
    bar.setSize (48, 272);

    for (int i = 0; i < 20; ++i)
        bar.timerCallback();

    EXPECT_EQ (bar.getDisplayedLevel (0), -100.0f);
    EXPECT_EQ (bar.getBrightness (1, 0), 0.0f);
}
