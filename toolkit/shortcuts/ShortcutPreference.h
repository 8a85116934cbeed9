#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace wexUiShortcuts
{

/** The processor's shortcut flags word: bit 0 = shortcuts on, bit 1 = the value
    came from the preference file or from the user (the host-state restore then
    leaves it alone). The state chunk reads and writes the same word on host
    threads, so it is only ever touched as a whole atomic word. */
using ShortcutFlags = std::atomic<int32_t>;

/** The word this module stores for a choice: 3 (on) or 2 (off). */
constexpr int32_t flagsFor (bool enabled) noexcept   { return enabled ? 3 : 2; }

/** "Rescale-<product>-Shortcuts.pref" in the "wexLAB" folder of the per-user
    application-data folder (~/.config/wexLAB on Linux, %APPDATA%\wexLAB on
    Windows), beside the presets and the interface-size settings. */
juce::File getPreferenceFile (const juce::String& productName);

/** Reads the product's preference file. The file holds exactly "1\n" or "0\n";
    anything else (missing, unreadable, other bytes) is ignored. When valid,
    stores flagsFor (value) into flags and returns true; otherwise leaves the
    flags untouched and returns false. */
bool readPreference (ShortcutFlags* flags, const juce::String& productName);

/** Stores flagsFor (enabled) into flags at once, then writes "1\n" or "0\n" to
    file through a temporary file beside it that replaces the target only after
    a complete write. Returns whether the file was written; a failure leaves an
    existing file as it was and is not reported any further. */
bool writePreference (ShortcutFlags* flags, const juce::File& file, bool enabled);

} // namespace wexUiShortcuts
