#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  The per-user interface-size settings file: one integer key, "percent", in
    the framework's XML properties format ("<PROPERTIES><VALUE name="percent"
    val="150"/></PROPERTIES>"), shared by every module of a product. Message
    thread only; failures are never reported. */
namespace wexRescale
{

/** The options of the settings file of `settingsName` ("Rescale-<product>"). */
juce::PropertiesFile::Options settingsOptions (const juce::String& settingsName);

/** "<applicationName>.<filenameSuffix>" in the options' folder of the per-user
    application-data folder: ~/.config/wexLAB on Linux, %APPDATA%\wexLAB on
    Windows, beside the shortcuts preference. */
juce::File settingsFileFor (const juce::PropertiesFile::Options&);

/** The stored percentage: "percent" read as its leading decimal digits; 100
    when the key is absent, not a number or not a table size, and when the
    file is missing, unreadable or not a plain settings document. */
int readStoredPercent (const juce::File&);

/** Sets "percent" and writes the file when that changes it, keeping any other
    value; a file that could not be read is replaced. Returns whether the
    file holds the percentage afterwards. */
bool writeStoredPercent (const juce::File&, int percent);

/** A stored value's leading decimal digits as a table size; 100 when they
    are missing or name no table size. */
int percentFromStoredText (const juce::String&);

} // namespace wexRescale
