/*
 * A transparent layer that takes mouse presses itself but not for its children, never grabs
 * keyboard focus, and runs onClick on each press when it is set.
 */
#include "LinksPanelClickAwayOverlay.h"

LinksPanelClickAwayOverlay::LinksPanelClickAwayOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (true, false);
    setMouseClickGrabsKeyboardFocus (false);
}

void LinksPanelClickAwayOverlay::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
