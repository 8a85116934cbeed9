#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace testsupport
{

/** A mouse event for calling a component's mouse handlers directly (no window
    needed). position and mouseDownPosition are in the component's coordinates. */
inline juce::MouseEvent mouseEventFor (juce::Component& c, juce::Point<float> position,
                                       juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                       int numClicks = 1,
                                       std::optional<juce::Point<float>> mouseDownPosition = std::nullopt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &c, &c, now, mouseDownPosition.value_or (position), now,
                             numClicks, false);
}

inline juce::MouseWheelDetails wheel (float deltaY, bool reversed = false, bool smooth = false, float deltaX = 0.0f)
{
    juce::MouseWheelDetails w;
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    w.isReversed = reversed;
    w.isSmooth = smooth;
    w.isInertial = false;
    return w;
}

} // namespace testsupport
