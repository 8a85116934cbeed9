/*
 * Implements the phase-delay value box. Drag, wheel, double-click and Alt-click become clamped
 * millisecond values sent through onChange, each inside an onDragStart/onDragEnd pair. A 16 ms
 * timer runs the hover fade and closes a wheel gesture 250 ms after its last notch. While no
 * gesture is open, the timer polls getValue every 32 ms so outside changes show. Change and
 * gesture callbacks run on copies and are followed by SafePointer checks, because any of them may
 * delete the control; after a deletion the method returns without touching members.
 */
#include "MsDelayForPhaseControl.h"

#include "AnimationClock.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"

#include <cmath>

using wexLAB::ui::AnimationClock;

MsDelayForPhaseControl::MsDelayForPhaseControl()
{
    setOpaque (false);
    // The box never takes keyboard focus, so clicking it leaves focus where it was.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    startTimer (16);
}

MsDelayForPhaseControl::~MsDelayForPhaseControl()
{
    stopTimer();

    // A gesture still open (window closed during a drag or within the quiet
    // time after a wheel) is ended, or the host would think the control is
    // still being held.
    if ((dragging || wheelGesture) && onDragEnd)
    {
        // Flags are cleared before the call, and the copy keeps the callback alive while it runs.
        dragging = wheelGesture = false;
        auto end = onDragEnd;
        end();
    }

    getValue = nullptr;
    onChange = nullptr;
    onDragStart = nullptr;
    onDragEnd = nullptr;
}

void MsDelayForPhaseControl::setCallbacks (std::function<float()> newGetValue,
                                           std::function<void (float)> newOnChange,
                                           std::function<void()> newOnDragStart,
                                           std::function<void()> newOnDragEnd)
{
    getValue = std::move (newGetValue);
    onChange = std::move (newOnChange);
    onDragStart = std::move (newOnDragStart);
    onDragEnd = std::move (newOnDragEnd);

    // Reads the current value at once instead of waiting for the first poll.
    if (getValue)
        value = clampDelay (getValue());

    repaint();
}

void MsDelayForPhaseControl::setCallbacks (Callbacks callbacks)
{
    setCallbacks (std::move (callbacks.getValue), std::move (callbacks.onChange),
                  std::move (callbacks.onDragStart), std::move (callbacks.onDragEnd));
}

MsDelayForPhaseControl::Callbacks MsDelayForPhaseControl::parameterCallbacks (juce::RangedAudioParameter* parameter)
{
    Callbacks c;

    c.getValue = [parameter]
    {
        // Maps the normalised parameter value to milliseconds through the parameter's range.
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
    };

    c.onChange = [parameter] (float ms)
    {
        // Non-finite input is dropped; finite input is clamped to 0..6 before normalising.
        if (parameter != nullptr && std::isfinite (ms))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jlimit (0.0f, 6.0f, ms)));
    };

    c.onDragStart = [parameter]
    {
        if (parameter != nullptr)
            parameter->beginChangeGesture();
    };

    c.onDragEnd = [parameter]
    {
        if (parameter != nullptr)
            parameter->endChangeGesture();
    };

    return c;
}

float MsDelayForPhaseControl::clampDelay (float ms) noexcept
{
    if (! std::isfinite (ms))
        return 0.0f;

    // 1.234 gives 123.4, rounded to 123, so 1.23; 7.5 clamps to 6; -1 clamps to 0.
    const auto r = std::round (juce::jlimit (0.0f, 6.0f, ms) * 100.0f) * 0.01f;

    // -0 would show as "-0.00ms".
    return std::isfinite (r) && r != 0.0f ? r : 0.0f;
}

juce::String MsDelayForPhaseControl::formatDelay (float ms)
{
    // Rounds to hundredths and folds tiny values and -0 into 0, so -0.004 shows as "0.00ms".
    auto shown = std::round (ms * 100.0f) * 0.01f;

    if (std::abs (shown) <= 0.000001f)
        shown = 0.0f;

    return juce::String (shown, 2) + "ms";
}

void MsDelayForPhaseControl::setValueFromUser (float ms)
{
    const auto a = clampDelay (ms);

    // Nothing is reported when the clamped value is unchanged, so dragging beyond 6 ms sends no
    // further changes.
    if (std::abs (a - value) <= 0.000001f)
        return;

    value = a;
    // The pointer goes null if onChange deletes this control, so repaint runs only on a live one.
    juce::Component::SafePointer<MsDelayForPhaseControl> self (this);

    if (onChange)
    {
        auto change = onChange;
        change (a);
    }

    if (self != nullptr)
        repaint();
}

bool MsDelayForPhaseControl::callAndSurvive (const std::function<void()>& callback)
{
    if (! callback)
        return true;

    juce::Component::SafePointer<MsDelayForPhaseControl> self (this);
    // The copy stays alive even if the call replaces or destroys the stored callback.
    auto call = callback;
    call();
    return self != nullptr;
}

bool MsDelayForPhaseControl::notifyDragStart() { return callAndSurvive (onDragStart); }
bool MsDelayForPhaseControl::notifyDragEnd()   { return callAndSurvive (onDragEnd); }

void MsDelayForPhaseControl::animateHoverTo (float level)
{
    // Starting from the current level lets a reversed hover continue from where it is.
    hoverStart = hoverLevel;
    hoverTarget = juce::jlimit (0.0f, 1.0f, level);
    hoverStartTime = AnimationClock::nowMs();
    hoverAnimating = true;
}

//==============================================================================
void MsDelayForPhaseControl::mouseEnter (const juce::MouseEvent&)  { animateHoverTo (1.0f); }
void MsDelayForPhaseControl::mouseExit (const juce::MouseEvent&)   { animateHoverTo (0.0f); }

void MsDelayForPhaseControl::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<MsDelayForPhaseControl> self (this);

    // A press first ends an open wheel gesture, so the gesture that follows never overlaps it.
    if (wheelGesture)
    {
        wheelGesture = false;

        if (! notifyDragEnd())
            return;
    }

    // The drag starts from the parameter's current value, not from a possibly stale poll.
    if (getValue)
        value = clampDelay (getValue());

    // Alt-click resets to 0 inside its own gesture and never starts a drag; it does nothing
    // without onChange.
    if (e.mods.isAltDown())
    {
        if (onChange)
        {
            if (! notifyDragStart())
                return;

            setValueFromUser (0.0f);

            if (self == nullptr)
                return;

            notifyDragEnd();
        }

        return;
    }

    dragStartValue = value;
    dragStartY = e.y;
    // Shift is read only at the press, so pressing it mid-drag does not change the scale.
    dragExtent = e.mods.isShiftDown() ? fineExtentPx : normalExtentPx;
    dragging = true;

    if (! notifyDragStart())
        return;

    repaint();
}

void MsDelayForPhaseControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Moving up is positive: 125 px up from 2.00 with 750 px gives 3.00; with Shift's 6000 px it
    // gives 2.125, rounded to 2.13.
    setValueFromUser (dragStartValue + (float) (dragStartY - e.y) * 6.0f / (float) dragExtent);
}

void MsDelayForPhaseControl::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;
    juce::Component::SafePointer<MsDelayForPhaseControl> self (this);

    // The final value is sent once more before the gesture ends, even if it is unchanged.
    if (onChange)
    {
        auto change = onChange;
        change (clampDelay (value));

        if (self == nullptr)
            return;
    }

    if (! notifyDragEnd())
        return;

    repaint();
}

void MsDelayForPhaseControl::mouseDoubleClick (const juce::MouseEvent&)
{
    // Ignored mid-drag so a second gesture never interleaves with the drag's.
    if (! onChange || dragging)
        return;

    juce::Component::SafePointer<MsDelayForPhaseControl> self (this);

    if (! notifyDragStart())
        return;

    setValueFromUser (0.0f);

    if (self != nullptr)
        notifyDragEnd();
}

void MsDelayForPhaseControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // During a drag the drag's gesture is open: a wheel gesture would overlap it.
    if (! onChange || dragging)
        return;

    // Only the sign of deltaY counts: each event adds 6 / 750 = 0.008, which clampDelay rounds to
    // one 0.01 step, e.g. 1.00 becomes 1.01.
    auto direction = wheel.deltaY >= 0.0f ? 1.0f : -1.0f;

    if (wheel.isReversed)
        direction = -direction;

    // The first notch of a burst opens the gesture; later notches within 250 ms reuse it, and
    // Shift is read only at that first notch.
    if (! wheelGesture)
    {
        wheelGesture = true;
        wheelExtent = e.mods.isShiftDown() ? fineExtentPx : normalExtentPx;

        if (! notifyDragStart())
            return;
    }

    // Each notch pushes back the timer's deadline for ending the gesture.
    lastWheelTime = AnimationClock::nowMs();
    setValueFromUser (value + 6.0f / (float) wheelExtent * direction);
}

bool MsDelayForPhaseControl::hitTest (int x, int y)
{
    // The hit area is the whole rectangle, including the rounded corners.
    return x >= 0 && x < getWidth() && y >= 0 && y < getHeight();
}

void MsDelayForPhaseControl::timerCallback()
{
    const auto now = AnimationClock::nowMs();

    if (hoverAnimating)
    {
        // The unsigned difference keeps elapsed time right across a clock wrap; smoothstep eases
        // the 250 ms fade.
        const auto t = juce::jlimit (0.0f, 1.0f, (float) (uint32_t) (now - hoverStartTime) / hoverMs);
        hoverLevel = hoverStart + (hoverTarget - hoverStart) * t * t * (3.0f - 2.0f * t);

        if (t >= 1.0f)
        {
            hoverLevel = hoverTarget;
            hoverAnimating = false;
        }

        repaint();
    }

    // Closes the wheel gesture after 250 ms with no notch; the end callback may delete the
    // control.
    if (wheelGesture && (uint32_t) (now - lastWheelTime) > (uint32_t) wheelEndDelayMs)
    {
        wheelGesture = false;

        if (! notifyDragEnd())
            return;
    }

    // No polling during a gesture, so a late parameter read can't overwrite the user's value.
    if (dragging || wheelGesture)
        return;

    if (getValue && (uint32_t) (now - lastPollTime) > (uint32_t) pollIntervalMs)
    {
        lastPollTime = now;
        const auto v = clampDelay (getValue());

        // Differences under 0.0005 are float noise, not a new value.
        if (std::abs (v - value) > 0.0005f)
        {
            value = v;
            repaint();
        }
    }
}

void MsDelayForPhaseControl::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Zero is judged on the shown hundredths, matching the text.
    const auto shown = std::round (value * 100.0f) * 0.01f;
    const bool zero = std::abs (shown) <= 0.000001f;
    const auto hover = juce::jlimit (0.0f, 1.0f, hoverLevel);

    juce::Colour background;

    // Dragging shows dark grey; at zero a dark box lightens to grey on hover; otherwise a light
    // box brightens to white. The text is white on the dark states and black on the light one.
    if (dragging)
        background = juce::Colour (0xff4c4c4c);
    else if (zero)
        background = juce::Colour (0xff2d2d2d).interpolatedWith (juce::Colour (0xff4c4c4c), hover);
    else
        background = juce::Colour (0xffe6e7e8).interpolatedWith (juce::Colours::white, hover);

    g.setColour (background);
    g.fillRoundedRectangle (bounds, 12.0f);

    EmbeddedFonts::preloadTypefaces();
    g.setColour (dragging || zero ? juce::Colours::white : juce::Colours::black);
    g.setFont (EmbeddedFonts::montserratMediumStrict (15.0f));
    g.drawText (formatDelay (value), bounds, juce::Justification::centred, false);
}
