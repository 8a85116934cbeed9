/*
 * Drives a two-column LED output meter from a LevelSource polled by a 16 ms timer. Each tick takes
 * the peaks and combines each peak with the last block's level into a displayed dB level per
 * column; that level rises at once and falls by fallPerTick per tick. Each LED gets a target
 * brightness from that level, and the stored brightness eases toward it; paint draws an unlit disc
 * and then the coloured disc at that alpha. A block count frozen for staleTicksToSilence ticks
 * forces silence. A resize recomputes the LED rectangles, resets levels and brightness, and drains
 * the peaks.
 */
#include "LEDBar.h"

#include "toolkit/lookandfeel/UiColours.h"

#include <cmath>

namespace
{
    /** What a meter handed no source reads: silence, no blocks. */
    struct SilentSource final : LEDBar::LevelSource
    {
        float getOutputLevelDb (int) const override         { return -100.0f; }
        float takeOutputPeakDb (int) override                { return -100.0f; }
        uint32_t getProcessedBlockCount() const override     { return 0; }
        int getNumOutputChannels() const override            { return 2; }
    };

    // Function-local static, so one shared instance is built on first use and lasts for the
    // program; the owning constructor binds source to it when handed null.
    LEDBar::LevelSource& silentSource()
    {
        static SilentSource silent;
        return silent;
    }

    // NaN and infinities from a source become the -100 dB floor, so the comparisons and jmax calls
    // below never see NaN.
    float finiteOrSilent (float db) noexcept
    {
        return std::isfinite (db) ? db : -100.0f;
    }
}

//==============================================================================
LEDBar::LEDBar (std::unique_ptr<LevelSource> sourceToOwn)
    : ownedSource (std::move (sourceToOwn)),
      source (ownedSource != nullptr ? *ownedSource : silentSource()),
      lowColour (UiColours::lightGrey),
      middleColour (UiColours::purple),
      topColour (0xffbe1e2d)
{
    // Binds lastBlockCount to the source's current count and drains old peaks before the first
    // tick.
    resetLevels();
    startTimer (16);
}

LEDBar::LEDBar (LevelSource& levelSource)
    : source (levelSource),
      lowColour (UiColours::lightGrey),
      middleColour (UiColours::purple),
      topColour (0xffbe1e2d)
{
    resetLevels();
    startTimer (16);
}

LEDBar::~LEDBar()
{
    stopTimer();
}

//==============================================================================
void LEDBar::timerCallback()
{
    // The highest level since the last tick; while blocks stall the peak is
    // empty and the last block's level stands.
    const auto peakLeft = source.takeOutputPeakDb (0);
    const auto peakRight = source.takeOutputPeakDb (1);   // taken in mono too, so nothing old waits in it

    // The louder of the last block and the peak since the last tick: last block -20 dB and peak -6
    // dB give -6. With one channel the right column copies the left.
    auto left = juce::jmax (finiteOrSilent (source.getOutputLevelDb (0)), finiteOrSilent (peakLeft));
    auto right = source.getNumOutputChannels() > 1
                     ? juce::jmax (finiteOrSilent (source.getOutputLevelDb (1)), finiteOrSilent (peakRight))
                     : left;

    const auto count = source.getProcessedBlockCount();

    // An unchanged count means no block arrived since the previous tick; after 6 such ticks (about
    // 96 ms at 16 ms) both inputs drop to -100, so the meter decays to dark.
    if (count == lastBlockCount)
    {
        if (++staleTicks >= staleTicksToSilence)
        {
            staleTicks = staleTicksToSilence;   // stays stale, never overflows
            left = right = -100.0f;
        }
    }
    else
    {
        lastBlockCount = count;
        staleTicks = 0;
    }

    left = finiteOrSilent (left);
    right = finiteOrSilent (right);

    // Instant attack, linear fall: shown 0 dB and a new -20 dB input give -1.3125 on this tick,
    // not -20.
    const auto follow = [] (float& displayed, float x)
    {
        displayed = x >= displayed ? x : juce::jmax (displayed - fallPerTick, x);
    };

    follow (leftLevel, left);
    follow (rightLevel, right);

    // Both are computed before the test so each column advances every tick; a short-circuit would
    // freeze the right one.
    const bool leftChanged = updateBrightness (leftBrightness, leftLevel);
    const bool rightChanged = updateBrightness (rightBrightness, rightLevel);

    if (leftChanged || rightChanged)
        repaint();
}

float LEDBar::targetBrightness (int i, float x) noexcept
{
    // Full brightness at or above the LED's threshold; LED 0 has no lower band, so below it is
    // dark. In between, the position u passes through smoothstep, values under knee are dark and
    // the rest map from rampMinimum to rampMaximum. LED 1 at -45 dB: u 0.5, s 0.5, (0.42 / 0.92) *
    // 0.82 + 0.1 ≈ 0.474.
    const auto t = thresholds[(size_t) i];

    if (x >= t)
        return 1.0f;

    if (i == 0)
        return 0.0f;

    const auto below = thresholds[(size_t) i - 1];

    if (x <= below)
        return 0.0f;

    const auto u = juce::jlimit (0.0f, 1.0f, (x - below) / juce::jmax (t - below, 0.001f));
    const auto s = u * u * (3.0f - 2.0f * u);

    if (s < knee)
        return 0.0f;

    return juce::jmin (rampMaximum, juce::jmax (0.0f, (s - knee) / (1.0f - knee) * (rampMaximum - rampMinimum) + rampMinimum));
}

bool LEDBar::updateBrightness (Column& brightness, float x) noexcept
{
    bool changed = false;

    for (int i = 0; i < numLeds; ++i)
    {
        const auto old = brightness[(size_t) i];
        const auto target = targetBrightness (i, x);
        // Eases 45% of the gap per tick when rising and 15% when falling; from 0 toward 1 the
        // first tick gives 0.45.
        auto b = old + (target - old) * (target > old ? attack : release);

        // Snapping the last 0.002 makes the easing land exactly on the target.
        if (std::abs (b - target) < snap)
            b = target;

        b = juce::jlimit (0.0f, 1.0f, b);
        brightness[(size_t) i] = b;

        // Moves under 0.003 don't count, so a settling meter stops repainting.
        if (std::abs (b - old) > repaintThreshold)
            changed = true;
    }

    return changed;
}

//==============================================================================
void LEDBar::layoutLeds()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();

    const auto h = juce::jmax (H - 2.0f, 0.0f);
    // Scales a 165 px design (nine 17 px LEDs, eight 1.5 px gaps) to the height inside a 1 px
    // margin, never enlarging it; height 85 gives h 83, s ≈ 0.503, LEDs ≈ 8.55 px.
    const auto s = juce::jmin (h / 165.0f, 1.0f);
    const auto e = 17.0f * s;
    const auto g = 1.5f * s;
    const auto p = e + g;

    // Centres the two columns across the width and the stack down the height.
    const auto leftX = (juce::jmax (W - 2.0f, 0.0f) - (2.0f * e + g)) * 0.5f + 1.0f;
    const auto rightX = leftX + e + g;
    const auto top = (h - (8.0f * g + 9.0f * e)) * 0.5f + 1.0f;

    for (int i = 0; i < numLeds; ++i)
    {
        // Index 0 is the bottom LED, so row 8 - i counts from the top.
        const auto y = top + p * (float) (8 - i);
        leftRects[(size_t) i] = { leftX, y, e, e };
        rightRects[(size_t) i] = { rightX, y, e, e };
    }

    // Until the first layout, paint computes the rectangles itself.
    layoutValid = true;
}

void LEDBar::resetLevels()
{
    leftLevel = rightLevel = -100.0f;
    leftBrightness.fill (0.0f);
    rightBrightness.fill (0.0f);
    // The stale run counts from the present block count, not from blocks seen before the reset.
    lastBlockCount = source.getProcessedBlockCount();
    staleTicks = 0;

    // Peaks from before this start are not shown.
    source.takeOutputPeakDb (0);
    source.takeOutputPeakDb (1);
}

void LEDBar::resized()
{
    layoutLeds();
    // A resize restarts the meter from silence, so LEDs return through their attack.
    resetLevels();
    repaint();
}

void LEDBar::paint (juce::Graphics& g)
{
    if (! layoutValid)
        layoutLeds();

    const auto unlit = juce::Colour (0xff4c4c4c).withAlpha ((juce::uint8) 0xe6);

    for (int i = 0; i < numLeds; ++i)
    {
        // Colour by index: 0 to 4 low, 5 to 7 middle, 8 top.
        const auto colour = i == 8 ? topColour : (i <= 4 ? lowColour : middleColour);

        for (int column = 0; column < 2; ++column)
        {
            const auto r = column == 0 ? leftRects[(size_t) i] : rightRects[(size_t) i];
            // Inset 0.08 px on each side, clamped to zero size for tiny layouts.
            const juce::Rectangle<float> led (r.getX() + 0.08f, r.getY() + 0.08f,
                                              juce::jmax (r.getWidth() - 0.16f, 0.0f),
                                              juce::jmax (r.getHeight() - 0.16f, 0.0f));

            g.setColour (unlit);
            g.fillEllipse (led);

            const auto b = juce::jlimit (0.0f, 1.0f, (column == 0 ? leftBrightness : rightBrightness)[(size_t) i]);

            // Near-dark LEDs skip the second fill and show only the unlit disc.
            if (b > 0.001f)
            {
                g.setColour (colour.withAlpha ((juce::uint8) juce::roundToInt (b * 255.0f)));
                g.fillEllipse (led);
            }
        }
    }
}
