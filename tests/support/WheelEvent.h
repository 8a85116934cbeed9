/*
 * Builds wheel details for tests that call mouseWheelMove directly.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

/** Wheel details for calling mouseWheelMove directly. */
inline juce::MouseWheelDetails wheel (float deltaY, bool reversed = false, bool smooth = false, float deltaX = 0.0f)
{
    juce::MouseWheelDetails w;
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    w.isReversed = reversed;
    w.isSmooth = smooth;
    // Never inertial, so only the deltas and flags the test gives reach the component.
    w.isInertial = false;
    return w;
}

} // namespace testsupport
