#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/*  Installation of the factory presets that travel inside the module.

    Every preset manager runs it once (so every processor instance, also during
    a host's plug-in scan): each shipped preset whose file is missing or differs
    from the shipped bytes is written, files that an earlier version shipped and
    this one no longer does are deleted, and the record of what was installed is
    rewritten when it changed. Problems surface only through shippedPresetsInstallFailed, which
    the preset call-out reads to show its warning.
*/
namespace pikfold
{

struct ShippedPreset
{
    juce::String fileName;       // "Kick Drum Huge.wex"
    juce::String relativePath;   // "Factory/Kick Drum Huge.wex"
};

struct ShippedInstallReport
{
    int missingCount = 0;        // shipped entries without embedded data
    int failureCount = 0;        // invalid entries, failed writes and checks, failed record write, unwritable folder
    int deleteFailureCount = 0;  // formerly shipped files that could not be deleted
    bool recordWritten = false;
};

/** The record of installed factory presets, directly in the presets folder. */
inline constexpr const char* shippedPresetsRecordName = ".wexLAB-shipped-presets-v1.txt";

/** True when the last installation run in this module reported any problem.
    Written by every run (any thread that constructs a processor), read by the
    editor on the message thread. */
extern std::atomic<bool> shippedPresetsInstallFailed;

/** The 27 factory presets, in shipping order. */
juce::Array<ShippedPreset> getShippedPresets();

/** True for a path (already normalised) that the installation may write,
    list in its record or delete: exactly "Factory/<name>.wex", with a name
    that is a single component, not hidden, not beginning with '~', without
    ".." or ':'. The record is a user-writable file: nothing it names outside
    this form is ever touched. */
bool isShippedPresetPath (const juce::String& path);

ShippedInstallReport installShippedPresets (const juce::File& presetsRoot,
                                            const juce::Array<ShippedPreset>& shipped);

/** True when the file exists and holds exactly these bytes. */
bool fileEqualsBytes (const juce::File& file, const void* data, size_t numBytes);

/** Writes the bytes through a temporary file in the file's folder (created
    when missing) and moves it over the file; true when the file then holds
    that many bytes. */
bool writeBytesToFile (const juce::File& file, const void* data, size_t numBytes);

} // namespace pikfold
