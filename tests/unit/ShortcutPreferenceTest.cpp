/*
 * Checks the per-product shortcut preference: its file under the user configuration folder, a
 * reader that accepts only a single 0 or 1 followed by LF, and a writer that stores those two
 * bytes without leaving a temporary file. Both act on a ShortcutFlags value, which a valid read or
 * any write sets to 3 for on and 2 for off, while a rejected read leaves it unchanged.
 */
#include "toolkit/shortcuts/ShortcutPreference.h"

#include <gtest/gtest.h>

using namespace wexUiShortcuts;

namespace
{
    // All reads below use product pikFOLD, so this is the file they see.
    juce::File preferenceFile()  { return getPreferenceFile ("pikFOLD"); }

    void writeRaw (const juce::File& f, const void* data, size_t size)
    {
        // An ASSERT in a void helper returns only from the helper; the calling test continues.
        ASSERT_TRUE (f.getParentDirectory().createDirectory());
        ASSERT_TRUE (f.replaceWithData (data, size));
    }

    juce::MemoryBlock contentOf (const juce::File& f)
    {
        juce::MemoryBlock mb;
        f.loadFileAsData (mb);
        return mb;
    }
}

TEST (ShortcutPreference, FileSitsInTheMakersFolderOfTheUserConfig)
{
    // The product name sits between Rescale- and -Shortcuts.pref inside a wexLAB folder.
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("wexLAB/Rescale-pikFOLD-Shortcuts.pref");
    EXPECT_EQ (preferenceFile(), expected);

    // Under the test's temporary home, never the real one.
    EXPECT_TRUE (preferenceFile().isAChildOf (juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}))));
    // On Linux the user application data folder is ~/.config, so the file's grandparent is named
    // .config.
    EXPECT_EQ (preferenceFile().getParentDirectory().getParentDirectory().getFileName(), ".config");
}

TEST (ShortcutPreference, OnlyExactlyOneDigitAndALineFeedCounts)
{
    struct Case { const char* name; std::string bytes; bool valid; int32_t flagsAfter; };
    // Only 1 or 0 followed by a single LF is valid; CR LF, a NUL, an extra LF, other digits or
    // words return false and leave the sentinel 7 in place.
    const Case cases[] = {
        { "on",                   "1\n",    true,  3 },
        { "off",                  "0\n",    true,  2 },
        { "no line feed",         "1",      false, 7 },
        { "CR LF",                "1\r\n",  false, 7 },
        { "two line feeds",       "1\n\n",  false, 7 },
        { "word",                 "yes\n",  false, 7 },
        { "other digit",          "2\n",    false, 7 },
        { "empty",                "",       false, 7 },
        { "line feed first",      "\n1",    false, 7 },
        { "NUL after digit",      std::string ("1\0", 2), false, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeRaw (preferenceFile(), c.bytes.data(), c.bytes.size());

        ShortcutFlags flags { 7 };  // a sentinel that no valid read produces
        EXPECT_EQ (readPreference (&flags, "pikFOLD"), c.valid);
        EXPECT_EQ (flags.load(), c.flagsAfter);
    }
}

TEST (ShortcutPreference, MissingFileOrFolderInItsPlaceIsIgnored)
{
    ShortcutFlags flags { 1 };
    // No file gives false with flags untouched; a folder with the file's name behaves the same.
    EXPECT_FALSE (readPreference (&flags, "pikFOLD"));
    EXPECT_EQ (flags.load(), 1);

    ASSERT_TRUE (preferenceFile().createDirectory());
    EXPECT_FALSE (readPreference (&flags, "pikFOLD"));
    EXPECT_EQ (flags.load(), 1);
}

TEST (ShortcutPreference, EachProductReadsItsOwnFile)
{
    // Another product's file does not affect the pikFOLD read, and its own read succeeds.
    writeRaw (getPreferenceFile ("otherProduct"), "0\n", 2);

    ShortcutFlags flags { 1 };
    EXPECT_FALSE (readPreference (&flags, "pikFOLD"));
    EXPECT_TRUE (readPreference (&flags, "otherProduct"));
    EXPECT_EQ (flags.load(), 2);
}

TEST (ShortcutPreference, WriteStoresFlagsAndExactlyTwoBytesThatReadBack)
{
    for (const bool enabled : { true, false, true })
    {
        // Flags start at the opposite value, so the result shows the write replaced them: 3 for
        // on, 2 for off.
        ShortcutFlags flags { enabled ? 0 : 1 };
        EXPECT_TRUE (writePreference (&flags, preferenceFile(), enabled));
        EXPECT_EQ (flags.load(), enabled ? 3 : 2);

        const auto bytes = contentOf (preferenceFile());
        EXPECT_EQ (bytes.toString(), enabled ? "1\n" : "0\n");

        ShortcutFlags reread { 0 };
        EXPECT_TRUE (readPreference (&reread, "pikFOLD"));
        EXPECT_EQ (reread.load(), enabled ? 3 : 2);
    }

    // No temporary file is left beside the target.
    EXPECT_EQ (preferenceFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (ShortcutPreference, FolderThatCannotBeCreatedStillSetsTheFlags)
{
    // A plain file where the "wexLAB" folder should be.
    const auto folder = preferenceFile().getParentDirectory();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));

    ShortcutFlags flags { 3 };
    // The write fails because the folder cannot be made, yet the flags still change to 2 and the
    // blocking file stays intact.
    EXPECT_FALSE (writePreference (&flags, preferenceFile(), false));
    EXPECT_EQ (flags.load(), 2);
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
}

TEST (ShortcutPreference, FailedWriteLeavesTheOldFileAsItWas)
{
    writeRaw (preferenceFile(), "1\n", 2);

    // A folder in the target's place: the temporary file is written, but it
    // cannot replace the target.
    const auto target = preferenceFile().getSiblingFile ("blocked.pref");
    ASSERT_TRUE (target.createDirectory());
    ASSERT_TRUE (target.getChildFile ("inside").replaceWithText ("x"));

    ShortcutFlags flags { 3 };
    // The flags change although the write fails, and the real preference file keeps its earlier
    // content.
    EXPECT_FALSE (writePreference (&flags, target, false));
    EXPECT_EQ (flags.load(), 2);
    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ (contentOf (preferenceFile()).toString(), "1\n");

    // Only the target, the blocked folder: no temporary file left over.
    EXPECT_EQ (preferenceFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}
