#pragma once

#include <juce_core/juce_core.h>

namespace pikfold
{

/** Value <-> text conversions for the host's generic parameter displays.
    Pure functions, safe on any thread. Value->text functions take the value in
    the parameter's own units and ignore the host's length limit; text->value
    functions return a value in the parameter's units (the parameter clamps). */

/** Reads a typed number with at most one unit suffix ("12 dB", "1.5 kHz",
    "50 %", "5ms", "2x"). Anything that is not a plain decimal number after the
    suffix is stripped gives 0. */
float parseParameterText (const juce::String& text);

juce::String decibelsToText (float value, int maximumLength);
float textToDecibels (const juce::String& text);

juce::String millisecondsToText (float value, int maximumLength);
float textToMilliseconds (const juce::String& text);

juce::String percentToText (float value, int maximumLength);
float textToPercent (const juce::String& text);

juce::String fractionToPercentText (float value, int maximumLength);
float percentTextToFraction (const juce::String& text);

juce::String hertzToText (float value, int maximumLength);
float textToHertz (const juce::String& text);

juce::String onOffToText (bool value, int maximumLength);
bool textToOnOff (const juce::String& text);

juce::String polarityToText (bool value, int maximumLength);
bool textToPolarity (const juce::String& text);

} // namespace pikfold
