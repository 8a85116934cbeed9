/*
 * Checks how the embedded factory presets are installed into the presets folder, triggered either
 * by constructing PikFOLDAudioProcessor or by calling installShippedPresets directly. The
 * expectations show that a run writes shipped files whose bytes differ, writes a record of the
 * shipped relative paths, removes Factory files named in an old record but no longer shipped, and
 * reports missing data, failures and failed deletions while raising a global failure flag. Moves
 * of a temporary file over its target go through presetfs hooks, which MoveCounter and
 * ScopedFileHooks replace to count or refuse them.
 */
#include "PresetTestSupport.h"

#include "presets/EmbeddedResources.h"
#include "presets/ShippedPresets.h"

#include <thread>

#include <unistd.h>

using namespace presettest;
using pikfold::installShippedPresets;
using pikfold::getShippedPresets;

namespace
{
    // The record sits directly in the presets folder, not under Factory.
    juce::File record()
    {
        return presetsRoot().getChildFile (pikfold::shippedPresetsRecordName);
    }

    juce::StringArray recordLines()
    {
        juce::StringArray lines;
        // removeEmptyStrings drops the blank piece after the final LF, so the count equals the
        // number of paths.
        lines.addLines (record().loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::StringArray shippedFiles()
    {
        juce::StringArray files;

        for (const auto& preset : getShippedPresets())
            files.add (preset.relativePath);

        // sort (false) sorts case-sensitively so the list can be compared as a whole with a full
        // listing.
        files.sort (false);
        return files;
    }

    juce::MemoryBlock embedded (const juce::String& fileName)
    {
        // Looks the file up by its source name rather than its resource identifier and returns an
        // empty block when absent, which the size check in the first test turns into a failure.
        for (int i = 0; i < BinaryData::namedResourceCount; ++i)
            if (fileName == BinaryData::sourceFileNameTable[i])
            {
                int size = 0;
                const auto* data = BinaryData::getNamedResource (BinaryData::resourceNameTable[i], size);
                return { data, (size_t) size };
            }

        return {};
    }

    /** Counts the writes that reach their target. */
    struct MoveCounter
    {
        // Each move records the target path relative to the presets folder and then performs the
        // move itself, so installation still succeeds while targets lists every attempted write.
        MoveCounter()
        {
            pikfold::presetfs::Hooks hooks;
            hooks.moveOverTarget = [this] (const juce::File& temporary, const juce::File& target)
            {
                targets.add (target.getRelativePathFrom (presetsRoot()));
                return temporary.moveFileTo (target);
            };
            pikfold::presetfs::setHooks (hooks);
        }

        // Clearing in the destructor returns later code to the default file operations.
        ~MoveCounter() { pikfold::presetfs::clearHooks(); }

        juce::StringArray targets;
    };

    void expectCleanInstallation()
    {
        // The 27 presets and the record; no temporary file left anywhere.
        auto expected = shippedFiles();
        expected.add (pikfold::shippedPresetsRecordName);
        expected.sort (false);
        // Comparing the whole listing also catches stray temporary files and extra files, not just
        // missing presets.
        EXPECT_EQ (allFilesBelow (presetsRoot()), expected);

        for (const auto& preset : getShippedPresets())
            EXPECT_EQ (bytesOf (presetsRoot().getChildFile (preset.relativePath)), embedded (preset.fileName)) << preset.fileName;
    }
}

TEST (ShippedPresets, TheShippedListMatchesTheEmbeddedPresets)
{
    const auto shipped = getShippedPresets();
    ASSERT_EQ (shipped.size(), 27);
    EXPECT_EQ (shipped.getFirst().fileName, "808 Transition.wex");
    EXPECT_EQ (shipped[2].relativePath, "Factory/Default.wex");
    EXPECT_EQ (shipped.getLast().fileName, "Vox Warmer N Brighter.wex");

    for (const auto& preset : shipped)
    {
        // Every entry's path is its file name directly under Factory, and each must have non-empty
        // embedded data.
        EXPECT_EQ (preset.relativePath, "Factory/" + preset.fileName);
        EXPECT_GT (embedded (preset.fileName).getSize(), 0u) << preset.fileName;
    }
}

TEST (ShippedPresets, ACleanProfileGetsEveryPresetAndASortedRecord)
{
    // Constructing the processor is what installs the presets into the fresh profile.
    PikFOLDAudioProcessor processor;

    expectCleanInstallation();
    EXPECT_FALSE (pikfold::shippedPresetsInstallFailed.load());

    const auto text = record().loadFileAsString();
    EXPECT_TRUE (text.endsWith ("\n"));
    EXPECT_FALSE (text.contains ("\r"));
    // Splitting on LF gives one token per line plus an empty one after the final LF, hence 28 for
    // 27 lines.
    EXPECT_EQ (juce::StringArray::fromTokens (text, "\n", "").size(), 28);   // 27 lines, each ended by LF

    const auto lines = recordLines();
    ASSERT_EQ (lines.size(), 27);
    EXPECT_EQ (lines[0], "Factory/808 Transition.wex");
    EXPECT_EQ (lines[26], "Factory/Vox Warmer N Brighter.wex");

    auto sorted = lines;
    sorted.sortNatural();
    EXPECT_EQ (lines, sorted);

    // A second run writes nothing at all.
    const MoveCounter counter;
    // With the counter active, unchanged files are not moved again, yet the record still counts as
    // written.
    const auto report = installShippedPresets (presetsRoot(), getShippedPresets());
    EXPECT_EQ (counter.targets, juce::StringArray());
    EXPECT_EQ (report.missingCount + report.failureCount + report.deleteFailureCount, 0);
    EXPECT_TRUE (report.recordWritten);
}

TEST (ShippedPresets, AFactoryFolderThatIsALinkIsInstalledInto)
{
    // A synced Factory folder: the installation writes through the link, and
    // the record sits in the presets folder as always.
    const auto synced = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Synced/Factory");
    ASSERT_TRUE (synced.createDirectory().wasOk());
    ASSERT_TRUE (presetsRoot().createDirectory().wasOk());
    // POSIX symlink returns 0 on success; Factory becomes a link to the synced folder before the
    // processor runs.
    ASSERT_EQ (symlink (synced.getFullPathName().toRawUTF8(), presetsRoot().getChildFile ("Factory").getFullPathName().toRawUTF8()), 0);

    PikFOLDAudioProcessor processor;

    EXPECT_FALSE (pikfold::shippedPresetsInstallFailed.load());
    EXPECT_EQ (recordLines().size(), 27);

    // Checking the files at the link's target shows the writes went through the link instead of
    // replacing it.
    for (const auto& preset : getShippedPresets())
        EXPECT_EQ (bytesOf (synced.getChildFile (preset.fileName)), embedded (preset.fileName)) << preset.fileName;
}

TEST (ShippedPresets, AChangedOrDeletedFactoryFileIsRestored)
{
    PikFOLDAudioProcessor first;
    const auto kick = presetsRoot().getChildFile ("Factory/Kick Drum Huge.wex");
    const auto snare = presetsRoot().getChildFile ("Factory/Snare Big Thump.wex");

    writeText (kick, "edited by the user");
    ASSERT_TRUE (snare.deleteFile());

    const MoveCounter counter;
    // Only the edited and the deleted file are moved into place; an untouched preset such as Vox
    // Pop Push is not rewritten.
    PikFOLDAudioProcessor second;

    expectCleanInstallation();
    EXPECT_TRUE (counter.targets.contains ("Factory/Kick Drum Huge.wex"));
    EXPECT_TRUE (counter.targets.contains ("Factory/Snare Big Thump.wex"));
    EXPECT_FALSE (counter.targets.contains ("Factory/Vox Pop Push.wex"));
    EXPECT_FALSE (pikfold::shippedPresetsInstallFailed.load());
}

TEST (ShippedPresets, StaleEntriesAreRemovedAndBadLinesIgnored)
{
    PikFOLDAudioProcessor first;
    const auto root = presetsRoot();

    // Files that a bad record line could name.
    const juce::StringArray keep { "User/Mine.wex", "Factory/Sub/Deep.wex", "Extra/x.wex", "Factory/notes.txt",
                                   "Factory/.hidden.wex", "Loose.wex" };

    for (auto& path : keep)
        writeText (root.getChildFile (path), "keep");

    writeText (root.getChildFile ("Factory/Old.wex"), "formerly shipped");
    writeText (root.getChildFile ("Factory/Older.WEX"), "formerly shipped");

    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("outside.wex");
    writeText (outside, "not ours");

    auto lines = recordLines();
    // The appended lines cover backslashes, traversal, letter case, empty and absolute paths,
    // other folders and non-.wex names; joining with CR LF shows that such line endings still let
    // Factory/Old.wex be recognised.
    lines.addArray ({ "Factory/Old.wex", "\\Factory\\Older.WEX", "User/Mine.wex", "Factory/../User/Mine.wex",
                      "", "Factory/", "Factory/Sub/Deep.wex", "Extra/x.wex", "Factory/notes.txt",
                      "Factory/.hidden.wex", "Loose.wex", "factory/Old.wex", "Factory/~x.wex", "C:/x.wex",
                      outside.getFullPathName(), "Factory/../../../outside.wex" });
    writeText (record(), lines.joinIntoString ("\r\n"));

    PikFOLDAudioProcessor second;

    // Only the two formerly shipped files go; every file in keep and the file outside the presets
    // folder survive although record lines name them.
    EXPECT_FALSE (root.getChildFile ("Factory/Old.wex").exists());
    EXPECT_FALSE (root.getChildFile ("Factory/Older.WEX").exists());

    for (auto& path : keep)
        EXPECT_TRUE (root.getChildFile (path).existsAsFile()) << path;

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_EQ (recordLines().size(), 27);
    EXPECT_FALSE (recordLines().contains ("Factory/Old.wex"));
    EXPECT_FALSE (pikfold::shippedPresetsInstallFailed.load());
}

TEST (ShippedPresets, FailuresRaiseTheFlagAndKeepTheRecord)
{
    PikFOLDAudioProcessor first;
    const auto root = presetsRoot();
    const auto recordBefore = bytesOf (record());

    // A factory file that cannot be written: no deletion, no record.
    writeText (root.getChildFile ("Factory/Old.wex"), "formerly shipped");
    writeText (record(), "Factory/Old.wex\n");
    const auto kick = root.getChildFile ("Factory/Kick Drum Huge.wex");
    writeText (kick, "edited");

    {
        pikfold::presetfs::Hooks hooks;
        // Refuses only the move over the edited kick file, so exactly one write fails.
        hooks.moveOverTarget = [kick] (const juce::File& temporary, const juce::File& target)
        {
            return target != kick && temporary.moveFileTo (target);
        };
        const ScopedFileHooks scoped (hooks);

        const auto report = installShippedPresets (root, getShippedPresets());
        // One failure stops stale removal and the record rewrite, so Old.wex and the old record
        // stay and the kick file keeps its edit.
        EXPECT_EQ (report.failureCount, 1);
        EXPECT_EQ (report.missingCount, 0);
        EXPECT_FALSE (report.recordWritten);
        EXPECT_TRUE (pikfold::shippedPresetsInstallFailed.load());
        EXPECT_TRUE (root.getChildFile ("Factory/Old.wex").existsAsFile());
        EXPECT_EQ (record().loadFileAsString(), "Factory/Old.wex\n");
        EXPECT_EQ (kick.loadFileAsString(), "edited");
    }

    // The next good run clears the flag.
    installShippedPresets (root, getShippedPresets());
    EXPECT_FALSE (pikfold::shippedPresetsInstallFailed.load());
    // The rewritten record is byte-identical to the one from the first clean run.
    EXPECT_EQ (bytesOf (record()), recordBefore);

    // An unwritable presets folder: nothing is done.
    {
        // With the root read-only the whole run counts as one failure, not one per preset.
        const ScopedFileHooks scoped (readOnly ({ root }));
        const auto report = installShippedPresets (root, getShippedPresets());
        EXPECT_EQ (report.failureCount, 1);
        EXPECT_FALSE (report.recordWritten);
        EXPECT_TRUE (pikfold::shippedPresetsInstallFailed.load());
    }

    // A presets folder that cannot be created.
    writeText (root.getChildFile ("blocker"), "a file");
    // A plain file named blocker makes the root impossible to create; again exactly one failure,
    // nothing missing or deleted.
    const auto report = installShippedPresets (root.getChildFile ("blocker/Presets"), getShippedPresets());
    EXPECT_EQ (report.missingCount, 0);
    EXPECT_EQ (report.failureCount, 1);
    EXPECT_EQ (report.deleteFailureCount, 0);
    EXPECT_FALSE (report.recordWritten);
    EXPECT_TRUE (pikfold::shippedPresetsInstallFailed.load());

    // Entries without data or with a path outside the rules.
    auto shipped = getShippedPresets();
    // An entry without embedded data counts as missing; one whose path is outside Factory counts
    // as a failure and is not written; together they keep the record from being written.
    shipped.add ({ "Not Shipped.wex", "Factory/Not Shipped.wex" });
    shipped.add ({ "Default.wex", "User/Default.wex" });
    const auto mixed = installShippedPresets (root, shipped);
    EXPECT_EQ (mixed.missingCount, 1);
    EXPECT_EQ (mixed.failureCount, 1);
    EXPECT_FALSE (mixed.recordWritten);
    EXPECT_FALSE (root.getChildFile ("User/Default.wex").exists());
}

TEST (ShippedPresets, TwoInstancesConstructedAtOnceLeaveExactlyTheShippedFiles)
{
    std::unique_ptr<PikFOLDAudioProcessor> a, b;

    // Two processors built on separate threads install concurrently; the result must still be
    // exactly the shipped files plus the record.
    std::thread first ([&a] { a = std::make_unique<PikFOLDAudioProcessor>(); });
    std::thread second ([&b] { b = std::make_unique<PikFOLDAudioProcessor>(); });
    first.join();
    second.join();

    expectCleanInstallation();
    EXPECT_EQ (recordLines().size(), 27);

    a.reset();
    b.reset();
}

TEST (ShippedPresets, FileHelpers)
{
    const auto folder = presetsRoot().getChildFile ("helpers");
    const auto file = folder.getChildFile ("new/x.bin");
    const char data[] = "abc";

    EXPECT_FALSE (pikfold::fileEqualsBytes (file, data, 3));
    // writeBytesToFile creates the missing parent folder new.
    EXPECT_TRUE (pikfold::writeBytesToFile (file, data, 3));
    EXPECT_TRUE (pikfold::fileEqualsBytes (file, data, 3));
    EXPECT_FALSE (pikfold::fileEqualsBytes (file, "abd", 3));
    // A length shorter than the file is a mismatch, so the whole file is compared, not a prefix.
    EXPECT_FALSE (pikfold::fileEqualsBytes (file, data, 2));
    EXPECT_FALSE (pikfold::fileEqualsBytes (file, nullptr, 3));
    EXPECT_FALSE (pikfold::fileEqualsBytes (juce::File(), data, 3));
    EXPECT_FALSE (pikfold::writeBytesToFile (file, data, 0));
    EXPECT_FALSE (pikfold::writeBytesToFile (file, nullptr, 3));
    // Zero length and null data created nothing, so only the one written file exists.
    EXPECT_EQ (allFilesBelow (folder), juce::StringArray { "new/x.bin" });
}
