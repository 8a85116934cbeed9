#pragma once

#include <juce_core/juce_core.h>

/*  Text rules of the preset storage: preset ids, relative preset paths and
    typed preset names. Pure functions on strings; no file is touched.
*/
namespace pikfold
{

/** The preset file extension, always written in lower case. */
inline constexpr const char* presetExtension = ".wex";

/** Trims, turns '\' into '/', drops leading '/' and collapses every "//". */
juce::String normalisePresetPath (const juce::String& relativePath);

/** The name a typed preset name is saved under, or empty when it cannot be
    used: white space trimmed and collapsed, control and path characters made
    spaces, trailing dots, spaces and ".wex" endings (any letter case) dropped
    until none is left, so a clean name never ends in the extension, at most
    64 characters, and device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9)
    refused. */
juce::String sanitisePresetName (const juce::String& typedName);

/** The id with a first folder component of "Factory" or "User" in any letter
    case spelled exactly so: on a case-sensitive file system "user/x" would
    otherwise name another folder than "User/x". */
juce::String canonicalisePresetFolder (const juce::String& id);

} // namespace pikfold
