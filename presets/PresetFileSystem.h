#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/*  The file operations under the preset storage: writes that never leave a
    half-written target, bounded reads of preset text, and the test whether a
    file lies inside a folder.

    The presets folder is shared by every instance of both plug-in modules
    without locking; each single write goes through its own temporary file in
    the target's folder, which is then moved over the target.
*/
namespace pikfold::presetfs
{

/** The two file-system answers that depend on who runs the process: whether
    a file or folder may be written, and moving a finished temporary file over
    its target. Empty members use the real file system. Tests replace them to
    reach the failure paths, which a process running as root never sees
    (every permission check passes for root). Process-wide. */
struct Hooks
{
    std::function<bool (const juce::File&)> hasWriteAccess;
    std::function<bool (const juce::File& temporary, const juce::File& target)> moveOverTarget;
};

void setHooks (Hooks hooks);
void clearHooks();

bool hasWriteAccess (const juce::File& fileOrFolder);

enum class WriteOutcome
{
    written,            // the target now holds exactly the new bytes' count
    openFailed,         // the temporary file could not be opened
    writeFailed,        // writing or flushing the temporary file failed
    moveFailed,         // the temporary file could not be moved over the target
    missingAfterMove    // after the move the target is missing or of another size
};

/** Writes through a hidden temporary file beside the target
    (".<name>.<process>-<count>.tmp", never taken for a preset) and moves it over the target. The target is never
    truncated before the new content is complete, and the temporary file is
    gone when this returns, whatever the outcome. `writeContent` writes the
    content and returns false when it could not.

    The temporary file must hold every byte written before it is moved; after
    the move a target that is there and not empty counts as written, since
    another instance saving the same target at once may move its own file
    over it right after (the last move wins). */
WriteOutcome writeThroughTemporary (const juce::File& target,
                                    const std::function<bool (juce::OutputStream&)>& writeContent);

/** The longest preset file or record that is read. */
inline constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;

/** Reads a whole file as UTF-8 text (a leading byte-order mark dropped) or as
    UTF-16 with a byte-order mark; false when it is missing, unreadable, longer
    than `maxBytes` or not valid UTF-8. A file of only a mark is empty text. */
bool readTextFile (const juce::File& file, juce::int64 maxBytes, juce::String& text);

/** True when `file` lies below `folder` (at any depth) once both paths are
    resolved: symbolic links are followed as far as the paths exist and "."
    and ".." are taken out, so a link cannot lead out of the folder. */
bool isInsideFolder (const juce::File& file, const juce::File& folder);

/** True when `file` lies inside the presets folder: below `presetsRoot` by
    its path, and resolved inside the resolved presets folder or, below the
    User or Factory folder (its name in any letter case), inside that folder's
    resolved location. So a User or Factory folder that is itself a link (a
    synced folder) works, while a link anywhere below that leads elsewhere is
    refused. */
bool isInsidePresetsFolder (const juce::File& file, const juce::File& presetsRoot);

/** The User or Factory folder (its name in any letter case, as it stands on
    disk) that `file` lies below by its path, or an empty File when it lies
    below neither. */
juce::File baseFolderOf (const juce::File& file, const juce::File& presetsRoot);

/** The file at `relativePath` ('/' separators) below `folder`. Unlike the
    framework's getChildFile, a path that begins with '~' or '/' stays below
    the folder ("~Deep.wex" is not a home folder). ".." is not checked here:
    callers refuse it and check containment of what they get. */
juce::File fileBelow (const juce::File& folder, const juce::String& relativePath);

} // namespace pikfold::presetfs
