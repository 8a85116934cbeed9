/*
 * Picks a toggle button's fill, text and hover colours from an on flag or a limiter mode. The
 * palette colours are read once as ARGB words. When a toggle is on, its hover is its fill moved
 * towards white by towardsWhite.
 */
#include "ToggleColours.h"

#include "toolkit/lookandfeel/UiColours.h"

namespace
{
    const juce::uint32 darkGrey = UiColours::darkGrey.getARGB();
    const juce::uint32 pink     = UiColours::pink.getARGB();
    const juce::uint32 purple   = UiColours::purple.getARGB();
    constexpr juce::uint32 white    = 0xFFFFFFFFu;
    constexpr juce::uint32 offHover = 0xFF4C4C4Cu;
}

juce::uint32 towardsWhite (juce::uint32 argb, float proportion)
{
    // A proportion of 0 returns argb unchanged and 1 returns opaque white; for example, 0.18 keeps
    // 82% of the colour.
    return juce::Colour (argb).interpolatedWith (juce::Colour (white), proportion).getARGB();
}

ToggleColours accentToggleColours (bool on)
{
    if (on)
        return { pink, white, towardsWhite (pink, 0.18f) };

    return { darkGrey, white, pink };
}

ToggleColours purpleToggleColours (bool on)
{
    if (on)
        return { purple, white, towardsWhite (purple, 0.18f) };

    return { darkGrey, white, offHover };
}

ToggleColours limiterModeColours (int mode)
{
    switch (mode)
    {
        case 1:  return { purple, white, towardsWhite (purple, 0.18f) };
        case 2:  return { white, purple, towardsWhite (purple, 0.42f) };
        default: return { darkGrey, white, offHover };
    }
}
