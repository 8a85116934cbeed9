#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A click-through shape that fades in and out over other components: the
    editor's bypass dimmer and the flashes of pressed buttons and the preset
    display. Its strength is the component's own alpha, set by a 16 ms timer
    that advances a fixed 1/60 s per tick.

    Owners write the public settings directly (then repaint): colour, shape,
    and the bounds over the target. A flash is then started with startFlash. */
class EphemeralOverlay : public juce::Component,
                         public juce::Timer
{
public:
    enum class Mode { flash = 0, show = 1, hide = 2 };

    EphemeralOverlay();
    ~EphemeralOverlay() override;

    /** Fades to target (0..1) over 250 ms and holds it. Showing the target
        it already shows (or rises toward) changes nothing. */
    void show (float newTarget);

    /** Fades out over 250 ms and hides; at once when (nearly) invisible. */
    void hide();

    /** Starts a flash: from alpha 0 up to the strength (clamped to 0..1) in
        fadeInMs, down to 0 in fadeOutMs, `repeats` times, then hidden. The
        overlay is made visible and brought to the front without focus. */
    void startFlash (float strength, int repeats = 1, int fadeInMs = 60, int fadeOutMs = 260);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    Mode mode = Mode::flash;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float target = 0.2f;
    float startLevel = 0.0f;
    float elapsed = 0.0f;       // seconds into the current rise or fall
    int falling = 0;            // 0 rising, 1 falling
    int repeats = 0;            // flash cycles still to run
    float cornerRadius = 12.0f;
    bool roundTopLeft = true, roundTopRight = true, roundBottomLeft = true, roundBottomRight = true;
    bool panelStyle = false;
    juce::Colour colour { 0x33ffffffu };

    static constexpr float tickSeconds = 1.0f / 60.0f;

private:
    void applyAlpha (float alpha);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
