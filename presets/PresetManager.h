#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Result of a preset write: code 0 is success (empty message); other codes
    carry the message the editor shows. */
struct PresetWriteResult
{
    int code = 0;
    juce::String message;
};

/** The preset storage of one processor.

    Per-user folder: <application data>/wexLAB/<product>/Presets with the
    subfolders "Factory" (installed from the module) and "User" (saved by the
    user), shared by every instance of both plug-in modules. A preset id is the
    path of a ".wex" file below that folder with '/' separators and without the
    extension ("Factory/Default", "User/My Bass").

    Construction creates the folders, makes sure a default preset exists and
    installs the factory presets, synchronously, on the constructing thread.
    The other operations run on the caller's thread (the message thread for
    the editor); the manager has no lock of its own.
*/
class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& state, const juce::String& productName);

    //==============================================================================
    // Ids and files. Every resolver returns an empty file rather than one
    // outside the presets folder.

    /** A preset id or name: "Factory/Default", "Factory/Default.WEX", "\Factory\Default".
        The file the id names exactly wins when it exists (an extension in other
        letter case included); otherwise a first folder "User" or "Factory" in
        any letter case is that folder, and a bare name is the user preset of
        that name when it exists, else a file directly in the presets folder. */
    juce::File resolvePresetFile (const juce::String& nameOrId) const;

    /** The file of a "Factory/..." or "User/..." id (any letter case of the
        folder, the exactly named existing file first); empty otherwise. */
    juce::File presetIdToFile (const juce::String& id) const;

    //==============================================================================
    // Loading

    /** Reads and checks the file and sets every parameter but the bypass from
        it, each with host notification. False (nothing changed) for a missing,
        malformed or rejected file. */
    bool loadPresetFile (const juce::File& file);

    /** Sets the live parameters from the PARAM trees of `tree` with host
        notification; the bypass is never set. True when a value was applied. */
    bool applyParamValues (const juce::ValueTree& tree);

    /** Run once per manager at construction: the first manager of the process
        writes the embedded presets that are missing (and Default.wex always),
        then every first pass writes the live state as Default.wex. True when
        Factory/Default.wex exists at the end. */
    bool ensureDefaultPreset();

    //==============================================================================
    // Writing

    /** Code 0 when the target's folder exists (created when needed) and the
        target, or a new target's folder, is writable; else 2 or 3. */
    static PresetWriteResult checkPresetTarget (const juce::File& target);

    /** Writes the live parameter state to the target (temporary file, move,
        check); codes 0 and 2 to 7. An existing target stays as it was unless
        the new content arrived whole. */
    PresetWriteResult writePresetFile (const juce::File& target) const;

    /** The user preset file of a typed name, or an empty file when the name
        cannot be used. */
    juce::File getUserPresetFile (const juce::String& typedName) const;

    /** Saves the live state as a user preset; an existing one of the same
        clean name is replaced. `outId` and `outFile` are set only on success. */
    PresetWriteResult saveUserPreset (const juce::String& typedName, juce::String& outId, juce::File& outFile) const;

    /** Deletes the file of a "User/..." id: the file that loading the id
        reads (the exactly named one first), when it lies inside the User
        folder of its own letter case ("user/Bass" deletes user/Bass.wex).
        Factory presets and anything outside that User folder are never
        deleted. */
    bool deleteUserPreset (const juce::String& id) const;

    //==============================================================================
    juce::AudioProcessorValueTreeState& state;
    const juce::File presetsRoot;

private:
    /** The existing file of a relative id ("User/Bass": User/Bass.wex, or a
        file whose extension differs only in letter case), inside the presets
        folder; empty when there is none. */
    juce::File existingPresetFile (const juce::String& relativeId) const;

    /** presetsRoot / (relative id + ".wex") when inside the presets folder. */
    juce::File insidePresetsFolder (const juce::String& relativeId) const;

    /** True when the file lies inside a Factory folder (its name in any
        letter case) of the presets folder, wherever that folder leads. */
    bool isInsideFactoryFolder (const juce::File& file) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

namespace pikfold
{
    /** The writer behind PresetManager::writePresetFile, for tools that have a
        parameter state but no preset folders. */
    PresetWriteResult writePresetFile (juce::AudioProcessorValueTreeState& state, const juce::File& target);

    /** Set by the first ensureDefaultPreset of the process; the plug-in never
        clears it (the tests do, before each case). */
    extern std::atomic<bool> defaultPassDone;
}
