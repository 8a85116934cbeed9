#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

/** Sends mouse events through a desktop window's peer, the road a real click
    takes: hit tests, the component under the mouse, mouse-down and -up. */
class WindowMouse
{
public:
    explicit WindowMouse (juce::Component& windowContent) : window (windowContent) {}

    void press (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        send (p, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        send (p, keys.withoutMouseButtons());
    }

    void click (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        release (p, keys);   // a move there first, no button
        press (p, keys);
        release (p, keys);
    }

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        time += 100;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace testsupport
