/*
 * Drives a click-through overlay whose strength is the component's own alpha. show and hide fade
 * from the current alpha, and startFlash runs rise-and-fall cycles from zero. Each 16 ms timer
 * tick adds a fixed 1/60 s to elapsed and recomputes alpha; the falling flag chooses the rise or
 * fall formula.
 */
#include "EphemeralOverlay.h"

#include "toolkit/lookandfeel/StyledPanel.h"

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::show (float newTarget)
{
    const auto x = juce::jlimit (0.0f, 1.0f, newTarget);

    // Calling show again with the same target while already showing leaves the running rise alone
    // instead of restarting it.
    if (isVisible() && mode == Mode::show && x == target)
        return;

    mode = Mode::show;
    fadeInMs = 250;
    fadeOutMs = 0;
    startLevel = getAlpha();
    target = x;
    elapsed = 0.0f;
    falling = 0;
    setVisible (true);
    toFront (false);
    startTimer (16);
}

void EphemeralOverlay::hide()
{
    fadeOutMs = 250;
    startLevel = getAlpha();

    // startLevel is taken first so that the fall runs from the current alpha down to 0.
    if (! isVisible() || getAlpha() <= 0.001f)
    {
        stopTimer();
        setAlpha (0.0f);
        setVisible (false);
        return;
    }

    mode = Mode::hide;
    elapsed = 0.0f;
    falling = 1;
    startTimer (16);
}

void EphemeralOverlay::startFlash (float strength, int flashRepeats, int riseMs, int fallMs)
{
    mode = Mode::flash;
    fadeInMs = riseMs;
    fadeOutMs = fallMs;
    target = juce::jlimit (0.0f, 1.0f, strength);
    repeats = flashRepeats;
    startLevel = 0.0f;
    elapsed = 0.0f;
    falling = 0;
    setAlpha (0.0f);
    setVisible (true);
    toFront (false);
    startTimer (16);
}

void EphemeralOverlay::applyAlpha (float alpha)
{
    // Rounds to 1/255 steps; for example, 0.2 becomes 51/255.
    setAlpha ((float) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)) / 255.0f);
}

void EphemeralOverlay::timerCallback()
{
    elapsed += tickSeconds;

    const auto progress = [this] (int durationMs)
    {
        // A duration below 1 ms counts as 1 ms. With fadeInMs 60, t reaches 1 on the fourth tick,
        // because 4/60 s is at least 0.06 s.
        return juce::jlimit (0.0f, 1.0f, elapsed / ((float) juce::jmax (durationMs, 1) / 1000.0f));
    };

    float alpha = getAlpha();

    if (falling == 0)
    {
        const auto t = progress (fadeInMs);
        alpha = startLevel + (target - startLevel) * t;

        if (t >= 1.0f)
        {
            if (mode != Mode::flash)
            {
                stopTimer();
            }
            else
            {
                // A flash turns into a fall from target at its peak, while show just holds the
                // level.
                startLevel = target;
                falling = 1;
                elapsed = 0.0f;
            }
        }
    }
    else
    {
        const auto t = progress (fadeOutMs);
        alpha = (1.0f - t) * startLevel;

        if (t >= 1.0f)
        {
            const auto r = repeats;
            repeats = r - 1;

            // r is the count before this cycle, so a flash started with 0 or 1 repeats ends after
            // one cycle; a hide always ends here.
            if (mode != Mode::flash || r <= 1)
            {
                stopTimer();
                setVisible (false);
            }
            else
            {
                elapsed = 0.0f;
                falling = 0;
                startLevel = 0.0f;
                alpha = 0.0f;
                setVisible (true);
            }
        }
    }

    applyAlpha (alpha);
    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const bool allRounded = roundTopLeft && roundTopRight && roundBottomLeft && roundBottomRight;
    const bool anyRounded = roundTopLeft || roundTopRight || roundBottomLeft || roundBottomRight;

    // The panel style is used only when every corner is rounded. Otherwise the flat colour is
    // filled using the chosen corners.
    if (panelStyle && cornerRadius > 0.0f && allRounded)
    {
        auto style = defaultPanelStyle();
        style.cornerRadius = cornerRadius;
        drawStyledPanel (g, bounds, style);
        return;
    }

    g.setColour (colour);

    if (cornerRadius > 0.0f && anyRounded)
    {
        juce::Path p;
        p.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                               cornerRadius, cornerRadius,
                               roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
        g.fillPath (p);
    }
    else
    {
        g.fillRect (bounds);
    }
}
