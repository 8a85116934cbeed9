/*
 * Installs the factory presets embedded in the module under a presets root and keeps a record file
 * of what it installed. getShippedPresets builds the list, and installShippedPresets checks each
 * entry's path, finds its embedded bytes and writes only the files whose contents differ, reading
 * each write back with fileEqualsBytes. Only when every entry was found and written does it delete
 * files that the old record names and the new list lacks, and then rewrite the record. finish
 * turns any counted problem, or a record left unwritten, into the shared failure flag.
 */
#include "ShippedPresets.h"

#include "EmbeddedResources.h"
#include "PresetFileSystem.h"
#include "PresetNames.h"

namespace pikfold
{

std::atomic<bool> shippedPresetsInstallFailed { false };

namespace
{
   // The preset list macro expands each entry to its file name, so the array holds the file names
   // in the list's order.
   #define PIKFOLD_PRESET_FILE_NAME(name, fileName) fileName,
    const char* const factoryPresetFileNames[] = { PIKFOLD_FACTORY_PRESETS (PIKFOLD_PRESET_FILE_NAME) };
   #undef PIKFOLD_PRESET_FILE_NAME

    /** The embedded bytes of a shipped preset: by resource name first, then by
        source file name through the name tables. */
    const char* findEmbeddedPreset (const juce::String& fileName, int& size)
    {
        // The exact resource name is tried first; only then are the source file names compared,
        // ignoring letter case.
        if (auto* data = BinaryData::getNamedResource (fileName.toRawUTF8(), size))
            return data;

        for (int i = 0; i < BinaryData::namedResourceCount; ++i)
        {
            const auto* source = BinaryData::sourceFileNameTable[i];

            if (source != nullptr && fileName.equalsIgnoreCase (source))
                return BinaryData::getNamedResource (BinaryData::resourceNameTable[i], size);
        }

        // A miss also resets size, so callers that test size alone still see nothing found.
        size = 0;
        return nullptr;
    }

    bool ensureWritableFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return presetfs::hasWriteAccess (folder);

        // A missing folder is created, and it must then also be writable.
        return folder.createDirectory().wasOk() && presetfs::hasWriteAccess (folder);
    }

    juce::StringArray readRecord (const juce::File& record)
    {
        juce::StringArray lines;
        juce::String text;

        // A missing or unreadable record gives an empty list, so no earlier file is treated as
        // stale and deleted.
        if (record.existsAsFile() && presetfs::readTextFile (record, presetfs::maxPresetFileBytes, text))
            lines.addLines (text);   // LF, CR LF and a lone CR all end a line

        return lines;
    }

    ShippedInstallReport finish (const ShippedInstallReport& report)
    {
        // When any entry is missing or fails, the record step is skipped and recordWritten stays
        // false, so the flag is set on that path too.
        shippedPresetsInstallFailed.store (report.missingCount > 0 || report.failureCount > 0
                                               || report.deleteFailureCount > 0 || ! report.recordWritten);
        return report;
    }
}

juce::Array<ShippedPreset> getShippedPresets()
{
    juce::Array<ShippedPreset> list;

    for (auto* fileName : factoryPresetFileNames)
        list.add ({ fileName, juce::String ("Factory/") + fileName });

    return list;
}

bool isShippedPresetPath (const juce::String& path)
{
    if (! path.startsWith ("Factory/"))
        return false;

    // For "Factory/Kick.wex" this gives "Kick.wex"; the checks below then apply to that single
    // component.
    const auto name = path.fromFirstOccurrenceOf ("/", false, false);

    return name.isNotEmpty()
        && ! name.containsChar ('/')
        && ! name.startsWithChar ('.')
        && ! name.startsWithChar ('~')
        && ! name.contains ("..")
        && ! name.containsChar (':')
        && name.endsWithIgnoreCase (presetExtension)
        && name.length() > juce::String (presetExtension).length();
}

ShippedInstallReport installShippedPresets (const juce::File& presetsRoot,
                                            const juce::Array<ShippedPreset>& shipped)
{
    ShippedInstallReport report;

    // A default File or an unusable root counts as one failure, and nothing is written.
    if (presetsRoot == juce::File() || ! ensureWritableFolder (presetsRoot))
    {
        report.failureCount = 1;
        return finish (report);
    }

    const auto record = presetsRoot.getChildFile (shippedPresetsRecordName);
    const auto oldList = readRecord (record);
    juce::StringArray installed;

    for (const auto& entry : shipped)
    {
        const auto path = normalisePresetPath (entry.relativePath);

        if (! isShippedPresetPath (path))
        {
            ++report.failureCount;
            continue;
        }

        // Every path with a valid form is listed, even when its data turns out to be missing, so
        // the new record still names it.
        installed.addIfNotAlreadyThere (path);

        int size = 0;
        const auto* data = findEmbeddedPreset (entry.fileName, size);

        if (data == nullptr || size < 1)
        {
            ++report.missingCount;
            continue;
        }

        const auto target = presetsRoot.getChildFile (path);

        // This is a second check that the target lies under the root, in addition to the path
        // form.
        if (! presetfs::isInsidePresetsFolder (target, presetsRoot))
        {
            ++report.failureCount;
            continue;
        }

        // A file that already holds these bytes is left alone, so a repeat run writes nothing.
        if (fileEqualsBytes (target, data, (size_t) size))
            continue;

        // A write counts only when reading the file back gives the same bytes.
        if (! writeBytesToFile (target, data, (size_t) size) || ! fileEqualsBytes (target, data, (size_t) size))
            ++report.failureCount;
    }

    // Deleting and rewriting the record need a fully successful run, so a partial run never
    // removes files or drops them from the record.
    if (report.missingCount == 0 && report.failureCount == 0)
    {
        const auto factoryFolder = presetsRoot.getChildFile ("Factory");

        for (const auto& line : oldList)
        {
            const auto path = normalisePresetPath (line);

            // Only record lines of the shipped form that the current list does not name are
            // treated as stale.
            if (! isShippedPresetPath (path) || installed.contains (path))
                continue;

            const auto stale = presetsRoot.getChildFile (path);

            // A stale file that is already gone is not an error; only a failed delete counts.
            if (presetfs::isInsideFolder (stale, factoryFolder) && stale.existsAsFile() && ! stale.deleteFile())
                ++report.deleteFailureCount;
        }

        if (report.deleteFailureCount == 0)
        {
            // Sorting makes the record text independent of the shipping order, so an unchanged set
            // compares equal to the existing file.
            installed.sortNatural();   // natural order, letter case ignored

            auto text = installed.joinIntoString ("\n");

            if (text.isNotEmpty())
                text << "\n";

            // An unchanged record is left alone: a run with nothing to do writes nothing.
            const auto* bytes = text.toRawUTF8();
            const auto numBytes = text.getNumBytesAsUTF8();
            // When the comparison succeeds, no write is attempted.
            report.recordWritten = fileEqualsBytes (record, bytes, numBytes) || writeBytesToFile (record, bytes, numBytes);

            if (! report.recordWritten)
                ++report.failureCount;
        }
    }

    return finish (report);
}

bool fileEqualsBytes (const juce::File& file, const void* data, size_t numBytes)
{
    // An empty byte range never counts as equal, even to an empty file.
    if (file == juce::File() || ! file.existsAsFile() || data == nullptr || numBytes == 0)
        return false;

    const auto size = file.getSize();

    if (size != (juce::int64) numBytes)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    juce::MemoryBlock contents;
    const auto bytesRead = in.readIntoMemoryBlock (contents);

    // Both the file's size and the caller's length must match what was read, which guards against
    // the file changing between getSize and the read.
    if ((juce::int64) bytesRead != size || bytesRead != numBytes)
        return false;

    return std::memcmp (contents.getData(), data, numBytes) == 0;
}

bool writeBytesToFile (const juce::File& file, const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    // The parent folder is created when it is missing.
    if (! ensureWritableFolder (file.getParentDirectory()))
        return false;

    const auto outcome = presetfs::writeThroughTemporary (file, [data, numBytes] (juce::OutputStream& out)
    {
        return out.write (data, numBytes);
    });

    // The file must also have the expected size afterwards.
    return outcome == presetfs::WriteOutcome::written && file.getSize() == (juce::int64) numBytes;
}

} // namespace pikfold
