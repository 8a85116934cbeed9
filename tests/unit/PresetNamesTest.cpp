#include "presets/PresetNames.h"

#include <gtest/gtest.h>

using namespace pikfold;

TEST (PresetNames, SanitisedNames)
{
    const juce::String seventy = juce::String::repeatedString ("abcdefghij", 7);
    const juce::String cutAtSpace = juce::String::repeatedString ("x", 63) + " yz";   // 64th character is a space
    const juce::String cutAtDot = juce::String::repeatedString ("x", 62) + "..yz";    // 63rd and 64th are dots

    struct Case { juce::String typed, expected; };
    const Case cases[] = {
        // Blanks
        { "", "" }, { "   ", "" }, { "\t\n", "" },
        { "  My  Preset  ", "My Preset" },
        { "\tLead", "Lead" },
        { "Bass\tOne", "Bass One" }, { "Bass\r\nOne", "Bass One" },
        { "a\x01" "b", "a b" },
        // Path and reserved characters become spaces
        { "a/b:c", "a b c" }, { "a\\b", "a b" }, { "<x>|\"y\"?*", "x y" },
        // The extension and trailing dots
        { "Bass.WEX", "Bass" }, { "Bass.wex  ", "Bass" }, { ".wex", "" },
        // ... dropped again and again: a clean name never ends in the extension
        { "a.wex.wex", "a" }, { "Bass.wex.wex?", "Bass" }, { "Bass.WEX.wex.", "Bass" },
        { "  My  Preset.wex ", "My Preset" }, { "Bass.wex .WEX. ", "Bass" }, { "Bass. . .wex", "Bass" },
        { ".wex.WEX", "" }, { "com1.wex.wex", "" }, { "Bass.wexy", "Bass.wexy" }, { "Bass.wex/", "Bass" },
        { juce::String::repeatedString ("x", 60) + ".wexyyyyyy", juce::String::repeatedString ("x", 60) },   // the cut ends in ".wex"
        { "Name...", "Name" }, { "...", "" }, { ". .", "" }, { "..", "" },
        // Two dots inside survive (the id resolver refuses them later)
        { "a..b", "a..b" },
        // Device names are refused only exactly
        { "con", "" }, { "Com3", "" }, { "lpt9.txt", "" }, { "NUL.wex", "" }, { "prn", "" }, { "AUX.x.y", "" },
        { "COM0", "COM0" }, { "COM10", "COM10" }, { "CONSOLE", "CONSOLE" }, { "LPTX", "LPTX" },
        // 64 characters at most, trailing spaces and dots of the cut removed
        { seventy, seventy.substring (0, 64) },
        { cutAtSpace, juce::String::repeatedString ("x", 63) },
        { cutAtDot, juce::String::repeatedString ("x", 62) },
        { juce::String::repeatedString ("\xc3\xa9", 70), juce::String::repeatedString ("\xc3\xa9", 64) },
        // Other characters stay, in their letter case
        { juce::String (juce::CharPointer_UTF8 ("B\xc3\xa4ss \xe2\x99\xaa")), juce::String (juce::CharPointer_UTF8 ("B\xc3\xa4ss \xe2\x99\xaa")) },
        { "Kick 808 (v2) #1", "Kick 808 (v2) #1" }, { "~Deep", "~Deep" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.quoted().toStdString());
        EXPECT_EQ (sanitisePresetName (c.typed), c.expected);
    }

    EXPECT_EQ (sanitisePresetName (seventy).length(), 64);
}

TEST (PresetNames, NormalisedPaths)
{
    struct Case { juce::String path, expected; };
    const Case cases[] = {
        { "  \\Factory//A.wex  ", "Factory/A.wex" },
        { "a///b", "a/b" },
        { "///User/x.wex", "User/x.wex" },
        { "Factory\\Sub\\B.wex", "Factory/Sub/B.wex" },
        { "Factory/../x", "Factory/../x" },   // no other check here
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (normalisePresetPath (c.path), c.expected) << c.path;
}

TEST (PresetNames, CanonicalFolders)
{
    EXPECT_EQ (canonicalisePresetFolder ("user/x"), "User/x");
    EXPECT_EQ (canonicalisePresetFolder ("FACTORY/Kick"), "Factory/Kick");
    EXPECT_EQ (canonicalisePresetFolder ("Extra/x"), "Extra/x");
    EXPECT_EQ (canonicalisePresetFolder ("user"), "user");
    EXPECT_EQ (canonicalisePresetFolder ("Users/x"), "Users/x");
}
