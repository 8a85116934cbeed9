/*
 * Builds mouse events and button sets for tests that call a component's mouse callbacks directly,
 * in the component's own coordinates, without a window or peer.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

/** A mouse event for calling a component's mouse callbacks directly (no
    window needed). Position in the component's own coordinates. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::ModifierKeys mods = {}, int clicks = 1,
                                    juce::Point<float> downPosition = { -1.0f, -1.0f })
{
    const auto now = juce::Time::getCurrentTime();

    // A negative x means the caller gave no press point, so the press lies where the event does;
    // the event then counts as not dragged.
    if (downPosition.x < 0.0f)
        downPosition = position;

    // The press time and the event time are both now. The last argument marks a drag whenever the
    // event lies away from the press point.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, downPosition, now, clicks, position != downPosition);
}

inline const juce::ModifierKeys leftButton  { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys shiftLeft   { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

} // namespace testsupport
