#pragma once

// What the test host needs from the X server directly: grabbing what is on
// the screen (a hosted plug-in's editor is an X window of its own, embedded
// in the host's, so the host's components cannot paint it) and synthesising
// mouse input as a user would (XTest). Kept free of JUCE: the X headers'
// macros would clash with it.

#include <cstdint>
#include <vector>

namespace pikfoldhost::xdisplay
{

/** JUCE installs a forgiving X error handler only in GUI applications; a
    console program needs its own, or the first harmless error of a bare X
    server without a window manager ends the process. */
void installForgivingErrorHandler();

/** True when the X display ($DISPLAY) can be opened. The framework's window
    embedding ends the process without one, so a command that shows a window
    asks first. */
bool canOpenDisplay();

/** The screen's pixels in a rectangle of the root window, as 0xAARRGGBB rows
    (alpha always 0xFF); empty when there is no display or the area is off
    the screen. */
std::vector<uint32_t> grabScreenArea (int x, int y, int width, int height);

/** The size of the default screen, or 0 x 0 without a display. */
void getScreenSize (int& width, int& height);

/** Synthesised mouse input at screen positions. Each call is flushed to the
    server at once; the caller runs its message loop to let it arrive. */
bool moveMouse (int x, int y);
bool pressLeftButton (bool down);

/** Presses and releases the key of an X keysym name ("b", "Right"), with
    Shift held around it when asked; sent to whichever window has the focus. */
bool typeKey (const char* keysymName, bool withShift);

/** Turns the mouse wheel by notches where the mouse is: up (away from the
    user) for positive counts, down for negative ones. */
bool turnWheel (int notches);

} // namespace pikfoldhost::xdisplay
