/*
 * Keeps the per-product shortcut choice in a two-byte text file and mirrors it into the shared
 * flags word, reading with a strict format check and writing through a temporary file so that a
 * cut-off write never replaces the old file.
 */
#include "ShortcutPreference.h"

namespace wexUiShortcuts
{

juce::File getPreferenceFile (const juce::String& productName)
{
    // Same place on every system: JUCE's own default for a properties file on
    // Linux would be ~/wexLAB, away from the presets.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("wexLAB")
               .getChildFile ("Rescale-" + productName + "-Shortcuts.pref");
}

bool readPreference (ShortcutFlags* flags, const juce::String& productName)
{
    juce::FileInputStream in (getPreferenceFile (productName));

    if (! in.openedOk())
        return false;

    char bytes[3] = {};
    // Asking for three bytes lets a longer file be told apart: a third byte makes numRead 3 and
    // the file is rejected.
    const auto numRead = in.read (bytes, (int) sizeof (bytes));

    if (numRead != 2 || bytes[1] != '\n' || (bytes[0] != '0' && bytes[0] != '1'))
        return false;

    if (flags != nullptr)
        flags->store (flagsFor (bytes[0] == '1'));

    return true;
}

bool writePreference (ShortcutFlags* flags, const juce::File& file, bool enabled)
{
    // Stored before any disk work, so the running state follows the choice even when the write
    // fails.
    if (flags != nullptr)
        flags->store (flagsFor (enabled));

    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (file);

    {
        // The stream lives in its own scope so it is closed before the temporary replaces the
        // target.
        juce::FileOutputStream out (temp.getFile(), 16384);

        if (! out.openedOk())
            return false;

        const char bytes[2] = { enabled ? '1' : '0', '\n' };

        if (! out.write (bytes, sizeof (bytes)))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}

} // namespace wexUiShortcuts
