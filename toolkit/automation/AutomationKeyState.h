#pragma once

namespace wexAaxAutomation
{

/** The keys and mouse buttons that the automation click depends on, as the
    operating system sees them at this moment (not as the framework's event
    tracking last saw them). */
struct KeyState
{
    bool control = false;
    bool windows = false;     // either Windows key
    bool shift = false;
    bool leftButton = false;
    bool middleButton = false;
    bool rightButton = false;
};

/** The live key state.
    Windows: GetAsyncKeyState.
    Elsewhere: the framework's real-time modifiers; the Windows key is not
    tracked there and reads as not held, so the automation click never fires.
    A ScopedFakeKeyState in force replaces both. */
KeyState readKeyState();

/** Ctrl and a Windows key down, Shift up, neither the right nor the middle
    button down. Alt does not matter. */
constexpr bool isAutomationModifier (const KeyState& k) noexcept
{
    return k.control && k.windows && ! k.shift && ! k.rightButton && ! k.middleButton;
}

/** isAutomationModifier of the live key state. */
bool getAutomationModifier();

/** Makes readKeyState return a given state while it lives (tests, the
    gallery). Message thread only; scopes nest. */
class ScopedFakeKeyState
{
public:
    explicit ScopedFakeKeyState (const KeyState& initial);
    ~ScopedFakeKeyState();

    void set (const KeyState& newState) noexcept  { state = newState; }
    const KeyState& get() const noexcept           { return state; }

    ScopedFakeKeyState (const ScopedFakeKeyState&) = delete;
    ScopedFakeKeyState& operator= (const ScopedFakeKeyState&) = delete;

private:
    KeyState state;
    ScopedFakeKeyState* previous;
};

} // namespace wexAaxAutomation
