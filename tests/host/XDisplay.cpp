/*
 * Talks to the X server over a single connection that display() opens on first use and keeps for
 * the process. Every function returns false, an empty result or zero when that connection is null.
 * Screen grabs read the root window and repack each pixel into 0xAARRGGBB using the image's colour
 * masks. Input functions send XTest events and flush each call at once.
 */
#include "XDisplay.h"

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace pikfoldhost::xdisplay
{

namespace
{
    /** The test host's own connection, opened on first use, kept for the process. */
    Display* display()
    {
        // A static local: XOpenDisplay runs on the first call only, and a failed open is kept, so
        // there is no retry.
        static Display* const d = XOpenDisplay (nullptr);
        return d;
    }

    // Returning 0 lets the process continue past every X error.
    int ignoreError (Display*, XErrorEvent*)  { return 0; }
}

void installForgivingErrorHandler()
{
    XSetErrorHandler (ignoreError);
}

bool canOpenDisplay()
{
    return display() != nullptr;
}

void getScreenSize (int& width, int& height)
{
    width = height = 0;

    if (auto* d = display())
    {
        width = DisplayWidth (d, DefaultScreen (d));
        height = DisplayHeight (d, DefaultScreen (d));
    }
}

std::vector<uint32_t> grabScreenArea (int x, int y, int width, int height)
{
    auto* d = display();
    int screenWidth = 0, screenHeight = 0;
    getScreenSize (screenWidth, screenHeight);

    // A rectangle that is not wholly on the screen is refused before any request reaches the
    // server.
    if (d == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0
        || x + width > screenWidth || y + height > screenHeight)
        return {};

    XImage* image = XGetImage (d, DefaultRootWindow (d), x, y, (unsigned int) width, (unsigned int) height,
                               AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    std::vector<uint32_t> pixels ((size_t) width * (size_t) height);

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const auto p = XGetPixel (image, column, row);
            // Each mask is shifted down by its lowest set bit: masks 0xFF0000, 0xFF00 and 0xFF
            // turn pixel 0x123456 into 0xFF123456.
            const auto red   = (uint32_t) ((p & image->red_mask) >> __builtin_ctzl (image->red_mask));
            const auto green = (uint32_t) ((p & image->green_mask) >> __builtin_ctzl (image->green_mask));
            const auto blue  = (uint32_t) ((p & image->blue_mask) >> __builtin_ctzl (image->blue_mask));
            pixels[(size_t) row * (size_t) width + (size_t) column] = 0xFF000000u | (red << 16) | (green << 8) | blue;
        }

    XDestroyImage (image);
    return pixels;
}

bool moveMouse (int x, int y)
{
    auto* d = display();

    // XTest calls return zero on failure.
    if (d == nullptr || ! XTestFakeMotionEvent (d, DefaultScreen (d), x, y, CurrentTime))
        return false;

    XFlush (d);
    return true;
}

bool pressLeftButton (bool down)
{
    auto* d = display();

    if (d == nullptr || ! XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime))
        return false;

    XFlush (d);
    return true;
}

bool turnWheel (int notches)
{
    auto* d = display();

    if (d == nullptr)
        return false;

    // Buttons 4 and 5 are the wheel's notches up and down.
    const unsigned int button = notches > 0 ? 4 : 5;

    // Each notch is one press and one release of the same button.
    for (int i = 0; i < std::abs (notches); ++i)
        if (! XTestFakeButtonEvent (d, button, True, CurrentTime) || ! XTestFakeButtonEvent (d, button, False, CurrentTime))
            return false;

    XFlush (d);
    return true;
}

bool typeKey (const char* keysymName, bool withShift)
{
    auto* d = display();

    if (d == nullptr)
        return false;

    const auto sym = XStringToKeysym (keysymName);
    // Keycode 0 means the keysym is unknown or not on the keyboard.
    const auto code = sym != NoSymbol ? XKeysymToKeycode (d, sym) : 0;
    const auto shift = XKeysymToKeycode (d, XK_Shift_L);

    if (code == 0 || (withShift && shift == 0))
        return false;

    // Shift goes down before the key and comes up after it, so the key is read as shifted.
    if (withShift)
        XTestFakeKeyEvent (d, shift, True, CurrentTime);

    XTestFakeKeyEvent (d, code, True, CurrentTime);
    XTestFakeKeyEvent (d, code, False, CurrentTime);

    if (withShift)
        XTestFakeKeyEvent (d, shift, False, CurrentTime);

    XFlush (d);
    return true;
}

} // namespace pikfoldhost::xdisplay
