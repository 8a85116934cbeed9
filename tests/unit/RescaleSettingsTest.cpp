/*
 * Tests how the stored interface percent is kept in an XML properties file. It checks where the
 * file lives and that the framework's juce::PropertiesFile and these functions read each other's
 * files, including keys the functions do not own. An unchanged value is not rewritten. Malformed
 * or hostile files, a missing file, a folder or a pipe in its place all read as 100. Writes create
 * the folder, and they return false when they cannot succeed.
 */
#include "toolkit/rescale/SizeSettings.h"

#include "support/RescaleStandIns.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace wexRescale;
using testsupport::rescaleSettingsFile;

namespace
{
    // ASSERT inside a helper returns only from the helper, so the calling test goes on.
    void writeRaw (const juce::File& f, const juce::String& text)
    {
        ASSERT_TRUE (f.getParentDirectory().createDirectory());
        ASSERT_TRUE (f.replaceWithText (text, false, false, nullptr));
    }

    // Uses the same options as the code under test, so results match what the framework itself
    // reads.
    std::unique_ptr<juce::PropertiesFile> openWithFramework (const juce::File& f)
    {
        return std::make_unique<juce::PropertiesFile> (f, settingsOptions ("Rescale-pikFOLD"));
    }
}

TEST (RescaleSettings, FileSitsBesideTheShortcutsPreference)
{
    const auto options = settingsOptions ("Rescale-pikFOLD");
    EXPECT_EQ (options.applicationName, "Rescale-pikFOLD");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.folderName, "wexLAB");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);

    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("wexLAB/Rescale-pikFOLD.settings");
    EXPECT_EQ (settingsFileFor (options), expected);
    // The file used by these tests lies in a .config folder under HOME.
    EXPECT_EQ (rescaleSettingsFile().getParentDirectory().getParentDirectory().getFileName(), ".config");
    EXPECT_TRUE (rescaleSettingsFile().isAChildOf (juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}))));
}

TEST (RescaleSettings, WrittenFileIsTheFrameworksPropertiesFormatBothWays)
{
    const auto file = rescaleSettingsFile();

    // Ours, read by the framework.
    ASSERT_TRUE (writeStoredPercent (file, 150));
    // What the functions write is read back by the framework, with a PROPERTIES root.
    EXPECT_EQ (openWithFramework (file)->getIntValue ("percent", 0), 150);
    EXPECT_EQ (juce::parseXML (file)->getTagName(), "PROPERTIES");

    // The framework's, read by us, with a value of another key kept on writing.
    {
        // The scope destroys the PropertiesFile before the file is read again.
        auto props = openWithFramework (file);
        props->setValue ("percent", 75);
        // Characters that need escaping check that this key survives the functions' rewrite.
        props->setValue ("other", "kept & <quoted>");
        ASSERT_TRUE (props->save());
    }
    EXPECT_EQ (readStoredPercent (file), 75);

    ASSERT_TRUE (writeStoredPercent (file, 200));
    auto props = openWithFramework (file);
    EXPECT_EQ (props->getIntValue ("percent", 0), 200);
    EXPECT_EQ (props->getValue ("other"), "kept & <quoted>");
    // Rewriting keeps only the two keys and adds none.
    EXPECT_EQ (props->getAllProperties().size(), 2);
}

TEST (RescaleSettings, UnchangedValueIsNotWrittenAgain)
{
    const auto file = rescaleSettingsFile();
    const juce::String handWritten ("<PROPERTIES><VALUE name=\"percent\" val=\"150\"/></PROPERTIES>");
    writeRaw (file, handWritten);

    // The same value leaves the hand-written text byte for byte as it was.
    EXPECT_TRUE (writeStoredPercent (file, 150));
    EXPECT_EQ (file.loadFileAsString(), handWritten);

    EXPECT_TRUE (writeStoredPercent (file, 100));
    EXPECT_EQ (readStoredPercent (file), 100);
    EXPECT_NE (file.loadFileAsString(), handWritten);
}

TEST (RescaleSettings, ForeignOrHostileFilesReadAs100AndAreReplacedOnWriting)
{
    const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const juce::String value150 ("<VALUE name=\"percent\" val=\"150\"/>");

    struct Case { const char* name; juce::String text; int percent; };
    const Case cases[] = {
        { "plain",                    header + "<PROPERTIES>" + value150 + "</PROPERTIES>", 150 },
        { "with a UTF-8 mark",        juce::String::fromUTF8 ("\xef\xbb\xbf") + "<PROPERTIES>" + value150 + "</PROPERTIES>", 150 },
        { "later value wins",         "<PROPERTIES><VALUE name=\"percent\" val=\"75\"/>" + value150 + "</PROPERTIES>", 150 },
        { "125",                      "<PROPERTIES><VALUE name=\"percent\" val=\"125\"/></PROPERTIES>", 100 },
        { "not a number",             "<PROPERTIES><VALUE name=\"percent\" val=\"big\"/></PROPERTIES>", 100 },
        { "key in other case",        "<PROPERTIES><VALUE name=\"Percent\" val=\"150\"/></PROPERTIES>", 100 },
        { "value as an element",      "<PROPERTIES><VALUE name=\"percent\"><X/></VALUE></PROPERTIES>", 100 },
        { "other root",               "<SETTINGS>" + value150 + "</SETTINGS>", 100 },
        { "not XML",                  "percent=150", 100 },
        { "cut off",                  "<PROPERTIES><VALUE name=\"percent\" val=\"150\"", 100 },
        { "empty",                    "", 100 },
        { "external entity",          "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES>&x;" + value150 + "</PROPERTIES>", 100 },
        { "entity expansion",         "<!DOCTYPE P [<!ENTITY a \"&a;&a;\">]><PROPERTIES>&a;" + value150 + "</PROPERTIES>", 100 },
        { "instruction in an element", "<PROPERTIES><?x?>text" + value150 + "</PROPERTIES>", 100 },
        { "cut-off reference",        "<PROPERTIES>" + value150 + "&am", 100 },
        { "character reference",      "<PROPERTIES>&#65;" + value150 + "</PROPERTIES>", 100 },
        { "non-ASCII",                juce::String::fromUTF8 ("<PROPERTIES>\xc3\xa9") + value150 + "</PROPERTIES>", 100 },
        { "non-ASCII after &",        juce::String::fromUTF8 ("<PROPERTIES>&\xc3\xa9;") + value150 + "</PROPERTIES>", 100 },
        { "far too large",            "<PROPERTIES>" + value150 + juce::String::repeatedString (" ", 20000) + "</PROPERTIES>", 100 },
        { "deep nesting",             "<PROPERTIES>" + juce::String::repeatedString ("<a>", 200) + value150 + "</PROPERTIES>", 100 },
    };

    const auto file = rescaleSettingsFile();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeRaw (file, c.text);

        // Where the framework's assertions are compiled in (a Debug build), a
        // failed one is written to stderr; no file may trip one.
        ::testing::internal::CaptureStderr();
        // The read is checked while stderr is captured, so a framework assertion shows in the
        // captured text.
        EXPECT_EQ (readStoredPercent (file), c.percent);
        EXPECT_FALSE (juce::String (::testing::internal::GetCapturedStderr()).contains ("JUCE Assertion failure"));

        // Writing always leaves a file that both we and the framework read.
        ASSERT_TRUE (writeStoredPercent (file, 75));
        EXPECT_EQ (readStoredPercent (file), 75);
        EXPECT_EQ (openWithFramework (file)->getIntValue ("percent", 0), 75);
    }
}

TEST (RescaleSettings, MissingFileFolderOrPipeInItsPlaceReads100)
{
    const auto file = rescaleSettingsFile();
    EXPECT_EQ (readStoredPercent (file), 100);

    // A folder with something in it stays as it is.
    ASSERT_TRUE (file.getChildFile ("keep").create());
    EXPECT_EQ (readStoredPercent (file), 100);
    EXPECT_FALSE (writeStoredPercent (file, 150));   // not reported further
    EXPECT_TRUE (file.getChildFile ("keep").existsAsFile());
    ASSERT_TRUE (file.deleteRecursively());

    // A pipe with no writer would block an open for ever.
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (readStoredPercent (file), 100);
}

TEST (RescaleSettings, WritingCreatesTheFolderAndFailsQuietlyWhereItCannot)
{
    const auto file = rescaleSettingsFile();
    // The folder must not exist beforehand, so the write has to create it.
    ASSERT_FALSE (file.getParentDirectory().exists());
    EXPECT_TRUE (writeStoredPercent (file, 200));
    EXPECT_EQ (readStoredPercent (file), 200);

    // A file in place of the maker's folder.
    const auto otherProduct = rescaleSettingsFile ("other");
    ASSERT_TRUE (file.getParentDirectory().deleteRecursively());
    // A plain file where the shared folder should be makes any product's write return false and
    // its read give 100.
    ASSERT_TRUE (file.getParentDirectory().replaceWithText ("not a folder"));
    EXPECT_FALSE (writeStoredPercent (otherProduct, 150));
    EXPECT_EQ (readStoredPercent (otherProduct), 100);
}
