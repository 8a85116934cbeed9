/*
 * Reads the keys and buttons that the automation click depends on. On Windows they come from the
 * operating system; elsewhere they come from the framework's real-time modifiers. While a
 * ScopedFakeKeyState lives, the newest one replaces both sources. Fakes form a stack through
 * currentFake, and each one restores the one below it when it ends.
 */
#include "AutomationKeyState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#endif

namespace wexAaxAutomation
{

namespace
{
    // Top of the stack of fake scopes; null means the live state is read.
    ScopedFakeKeyState* currentFake = nullptr;

    KeyState readPlatformKeyState()
    {
        KeyState k;

       #if JUCE_WINDOWS
        // The high bit tells whether the key is down at this moment.
        const auto down = [] (int key) { return (::GetAsyncKeyState (key) & 0x8000) != 0; };

        k.control      = down (VK_CONTROL);
        k.windows      = down (VK_LWIN) || down (VK_RWIN);
        k.shift        = down (VK_SHIFT);
        k.leftButton   = down (VK_LBUTTON);
        k.middleButton = down (VK_MBUTTON);
        k.rightButton  = down (VK_RBUTTON);
       #else
        const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();

        k.control      = mods.isCtrlDown();
        // The framework's modifiers carry no Windows key, so windows stays false off Windows
        // unless a fake sets it.
        k.windows      = false;
        k.shift        = mods.isShiftDown();
        k.leftButton   = mods.isLeftButtonDown();
        k.middleButton = mods.isMiddleButtonDown();
        k.rightButton  = mods.isRightButtonDown();
       #endif

        return k;
    }
}

KeyState readKeyState()
{
    if (currentFake != nullptr)
        return currentFake->get();

    return readPlatformKeyState();
}

bool getAutomationModifier()
{
    return isAutomationModifier (readKeyState());
}

ScopedFakeKeyState::ScopedFakeKeyState (const KeyState& initial)
    : state (initial), previous (currentFake)
{
    currentFake = this;
}

ScopedFakeKeyState::~ScopedFakeKeyState()
{
    currentFake = previous;
}

} // namespace wexAaxAutomation
