#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

/** The value box of the phase delay (0 to 6 ms in 0.01 ms steps), shown as
    text such as "1.25ms". Vertical drag (750 px for the whole range, 6000 px
    with Shift held at the press), mouse wheel (one 0.01 ms step per notch),
    double-click or Alt-click to reset to 0.

    The control does not know the parameter: it reads and writes it through
    four callbacks, and polls it while idle so that automation shows.
    Every change is sent inside a begin/end gesture pair; gestures never
    overlap, and one still open when the control goes is ended: from the
    destructor, so the callbacks must not reach anything its owner destroys
    before it. parameterCallbacks makes callbacks that hold nothing but the
    parameter. */
class MsDelayForPhaseControl : public juce::Component,
                               public juce::Timer
{
public:
    MsDelayForPhaseControl();
    ~MsDelayForPhaseControl() override;

    void setCallbacks (std::function<float()> getValue,
                       std::function<void (float)> onChange,
                       std::function<void()> onDragStart,
                       std::function<void()> onDragEnd);

    /** The four callbacks as one set. */
    struct Callbacks
    {
        std::function<float()> getValue;
        std::function<void (float)> onChange;
        std::function<void()> onDragStart;
        std::function<void()> onDragEnd;
    };

    void setCallbacks (Callbacks callbacks);

    /** Callbacks on a parameter in milliseconds that hold only the parameter
        (which belongs to the processor and outlives every editor), so the
        gesture end of a control destroyed mid-drag reaches nothing else:
        the value is the parameter's, converted from 0..1 with its range; a
        change is clamped to 0..6 ms (one that is not finite is ignored),
        converted with the range and set with host notification; drag start and end begin and end its change
        gesture. With no parameter each does nothing and the value is 0. */
    static Callbacks parameterCallbacks (juce::RangedAudioParameter* parameter);

    /** Clamped to 0..6 and rounded to 0.01 (halves away from zero); a value
        that is not finite gives 0. */
    static float clampDelay (float ms) noexcept;

    /** "1.25ms": two decimals and "ms", no space. */
    static juce::String formatDelay (float ms);

    /** Shows a clamped value and reports it through onChange when it differs. */
    void setValueFromUser (float ms);

    void animateHoverTo (float level);

    float getDelay() const noexcept       { return value; }
    bool isDragging() const noexcept      { return dragging; }
    bool isWheelGestureOpen() const noexcept { return wheelGesture; }
    float getHoverLevel() const noexcept  { return hoverLevel; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    static constexpr int normalExtentPx = 750;
    static constexpr int fineExtentPx = 6000;
    static constexpr int wheelEndDelayMs = 250;
    static constexpr int pollIntervalMs = 32;
    static constexpr float hoverMs = 250.0f;

private:
    /** Run a callback on a copy; false when it deleted this control. */
    bool callAndSurvive (const std::function<void()>& callback);
    bool notifyDragStart();
    bool notifyDragEnd();

    std::function<float()> getValue;
    std::function<void (float)> onChange;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    float value = 0.0f;
    bool dragging = false;
    float hoverLevel = 0.0f;
    float hoverStart = 0.0f, hoverTarget = 0.0f;
    uint32_t hoverStartTime = 0;
    bool hoverAnimating = false;
    float dragStartValue = 0.0f;
    int32_t dragStartY = 0;
    int32_t dragExtent = normalExtentPx;
    bool wheelGesture = false;
    uint32_t lastWheelTime = 0;
    int32_t wheelExtent = normalExtentPx;
    uint32_t lastPollTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsDelayForPhaseControl)
};
