#pragma once

#include <juce_graphics/juce_graphics.h>

/** The three colours of a coloured toggle button: fill, text and the colour
    its background blends to under the mouse (ARGB). */
struct ToggleColours
{
    juce::uint32 fill = 0;
    juce::uint32 text = 0;
    juce::uint32 hover = 0;

    bool operator== (const ToggleColours& other) const noexcept
    {
        return fill == other.fill && text == other.text && hover == other.hover;
    }
};

/** The links-panel look: pink when on (the SHORTCUTS switch). */
ToggleColours accentToggleColours (bool on);

/** The panel toggles: purple when on (TRAFO, PH, RESO, V3). */
ToggleColours purpleToggleColours (bool on);

/** The limiter mode button: 1 SAFE purple, 2 AGGRO white on purple text, anything else OFF. */
ToggleColours limiterModeColours (int mode);

/** A colour moved part of the way towards opaque white. */
juce::uint32 towardsWhite (juce::uint32 argb, float proportion);
