#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The strict grammar of what a user types on the host's command line. The
    plug-in reads parameter text leniently (hosts hand it text that way); the
    host reads it strictly first, so that a typo is refused instead of turning
    into another sound. */
namespace pikfoldhost
{

/** A unit a number may be typed with, and what it multiplies the number by. */
struct TypedUnit
{
    juce::String text; // matched in any letter case
    double factor = 1.0;
};

/** A plain decimal number: an optional sign, digits with at most one point,
    at least one digit ("-6", "+7", ".5", "5."). Leading and trailing spaces
    are ignored. No exponent, no comma, no "nan" or "inf". */
std::optional<double> readPlainNumber (const juce::String& text);

/** A plain number, optionally followed (with or without a space) by one of
    the given units; the result is multiplied by that unit's factor. */
std::optional<double> readNumberWithUnit (const juce::String& text, const std::vector<TypedUnit>& units);

/** on, off, true, false, 1 or 0, in any letter case. */
std::optional<bool> readSwitchWord (const juce::String& text);

/** The index of the choice the text names in any letter case, or -1. */
int findChoice (const juce::String& text, const juce::StringArray& choices);

} // namespace pikfoldhost
