#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

#include <dlfcn.h>

namespace testsupport
{

/** JUCE installs its forgiving X error handler only in standalone
    applications; in a test executable Xlib's default handler would end the
    process on the first harmless error (a bare Xvfb lacks some atoms JUCE
    sets). Installs a handler that ignores errors, as JUCE's does. */
inline void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
        if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}

/** A real top-level window (needs a display: run under xvfb-run) holding one
    content component, with helpers that feed mouse and key events through the
    window's peer, as the system would. */
class TestWindow : public juce::Component
{
public:
    explicit TestWindow (int width = 400, int height = 300)
    {
        ignoreXErrors();
        setOpaque (true);
        setBounds (100, 100, width, height);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
        pumpUntil ([this] { return isShowing(); }, 2000);
        pumpMessages (50);
    }

    ~TestWindow() override
    {
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    /** Mouse press and release at a point of this window, `clicks` times in a row. */
    void click (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        beginGesture();

        for (int i = 0; i < clicks; ++i)
        {
            mouse (position, juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags()));
            mouse (position, juce::ModifierKeys::currentModifiers.withoutMouseButtons());
        }

        dispatchPendingMessages();
    }

    void move (juce::Point<int> position)
    {
        beginGesture();
        mouse (position, juce::ModifierKeys::currentModifiers.withoutMouseButtons());
        dispatchPendingMessages();
    }

    /** A key press delivered to the focused component, as the window would. */
    bool key (const juce::KeyPress& k)
    {
        const bool used = getPeer()->handleKeyPress (k);
        dispatchPendingMessages();
        return used;
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress (0, {}, c));
    }

private:
    /** The mouse events' own time stamps: 1 ms apart within one call, so a
        double click is one and a click is never a long press, however long
        the call takes; separate calls lie further apart than a double click
        may, so they never merge into one, however quickly they follow. */
    void beginGesture()
    {
        eventTimeMs = std::max (juce::Time::currentTimeMillis(), eventTimeMs + juce::MouseEvent::getDoubleClickTimeout() + 1);
    }

    void mouse (juce::Point<int> position, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                                     juce::MouseInputSource::defaultPressure, 0.0f, eventTimeMs++);
    }

    juce::int64 eventTimeMs = 0;
};

} // namespace testsupport
