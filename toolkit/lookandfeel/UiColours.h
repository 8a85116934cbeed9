#pragma once

#include <juce_graphics/juce_graphics.h>

/** The constant colours of the interface. */
namespace UiColours
{
    inline const juce::Colour purple    = juce::Colour::fromString ("FF821782");   // middle LEDs, toggles, labels
    inline const juce::Colour pink      = juce::Colour::fromString ("FFD366AC");   // accents
    inline const juce::Colour darkGrey  = juce::Colour::fromString ("FF2D2D2D");   // knobs and panels
    inline const juce::Colour lightGrey = juce::Colour::fromString ("FFE6E7E8");   // lower LEDs, text
}
