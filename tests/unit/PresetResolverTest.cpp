/*
 * Tests how the preset manager turns typed text and preset ids into files under presetsRoot, and
 * how presetfs::isInsideFolder decides containment. resolvePresetFile normalises separators and
 * blanks, ends the name in .wex, maps a first folder of Factory or User in any letter case to the
 * real folder, and prefers an existing User preset for a bare name. It returns an empty File for
 * anything it refuses. presetIdToFile applies the same checks but accepts only ids under Factory
 * or User. OutsideLinks places symbolic links in User that point outside the presets folder, and
 * every resolution through them must come back empty.
 */
#include "PresetTestSupport.h"

#include <unistd.h>

using namespace presettest;

namespace
{
    /** A folder outside the presets folder, with a file in it, and two links
        into it from the User folder: User/outside (a folder) and User/evil.wex. */
    struct OutsideLinks
    {
        // symlink returns 0 on success, and the expectations make a failed link show up in the
        // results. User/evil.wex points at a .txt file, so the refusal cannot come from the
        // target's extension.
        OutsideLinks()
        {
            outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("outside");
            outside.createDirectory();
            outside.getChildFile ("x.wex").replaceWithText ("secret");
            outside.getChildFile ("secret.txt").replaceWithText ("secret");

            const auto user = presetsRoot().getChildFile ("User");
            EXPECT_EQ (symlink (outside.getFullPathName().toRawUTF8(), user.getChildFile ("outside").getFullPathName().toRawUTF8()), 0);
            EXPECT_EQ (symlink (outside.getChildFile ("secret.txt").getFullPathName().toRawUTF8(),
                                user.getChildFile ("evil.wex").getFullPathName().toRawUTF8()), 0);
        }

        juce::File outside;
    };
}

TEST (PresetResolver, ResolvesNamesAndIdsInsideThePresetsFolder)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto root = presetsRoot();

    // The manager must use the test's root, or comparing results against paths below root proves
    // nothing.
    ASSERT_EQ (manager.presetsRoot, root);
    writeText (root.getChildFile ("User/My Preset.wex"), paramsDocument (""));
    // The existing User file is what lets the bare name "~Lead" resolve to User rather than to the
    // presets folder itself.
    writeText (below (root, "User/~Lead.wex"), paramsDocument (""));
    const OutsideLinks links;

    struct Case { juce::String text; juce::String expected; };   // expected: path below root, or empty for refused
    const Case cases[] = {
        { "Factory/Default",              "Factory/Default.wex" },
        { "  Factory/Default.WEX  ",      "Factory/Default.wex" },
        { "\\Factory\\Default",           "Factory/Default.wex" },
        { "/Factory/Default",             "Factory/Default.wex" },
        { "///User/x",                    "User/x.wex" },
        { "Extra/Sub/Name",               "Extra/Sub/Name.wex" },
        { "Factory/Kick.wex.wex",         "Factory/Kick.wex.wex" },
        // First folder in any letter case is the real folder (case-sensitive file system)
        { "user/x",                       "User/x.wex" },
        { "FACTORY/x",                    "Factory/x.wex" },
        // Bare names: the user preset when it exists, else a file in the presets folder
        { "My Preset",                    "User/My Preset.wex" },
        { "Other",                        "Other.wex" },
        // A part beginning with '~' is an ordinary name, never a home folder
        { "~Lead",                        "User/~Lead.wex" },
        { "~x",                           "~x.wex" },
        { "~",                            "~.wex" },
        { "~/x",                          "~/x.wex" },
        { "/~root/x",                     "~root/x.wex" },
        { "User/~x",                      "User/~x.wex" },
        { "a~b/~c.WEX",                   "a~b/~c.wex" },
        // Refused
        { "",                             "" },
        { "   ",                          "" },
        { "/",                            "" },
        { "User/../x",                    "" },
        { "..",                           "" },
        { "User/a..b",                    "" },
        { "a..b",                         "" },
        { "~/../x",                       "" },
        { "C:/x",                         "" },
        { "a:b",                          "" },
        // A symbolic link cannot lead out of the folder
        { "User/outside/x",               "" },
        { "User/evil",                    "" },
        { "evil",                         "evil.wex" },   // not the linked user file
    };

    // A refused name must yield an empty File. The full path is printed on failure, so a wrong
    // match shows where it landed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.quoted().toStdString());
        const auto file = manager.resolvePresetFile (c.text);

        if (c.expected.isEmpty())
            EXPECT_EQ (file, juce::File()) << file.getFullPathName();
        else
            EXPECT_EQ (file, below (root, c.expected));
    }
}

TEST (PresetResolver, IdToFileTakesOnlyFactoryAndUserIds)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto root = presetsRoot();
    const OutsideLinks links;

    struct Case { juce::String id; juce::String expected; };
    // Unlike resolvePresetFile, this refuses bare names and first folders such as Extra.
    // Separators, blanks, the extension and letter case of the first folder are still normalised.
    const Case cases[] = {
        { "User/x",                   "User/x.wex" },
        { "user/x",                   "User/x.wex" },
        { "FACTORY/x",                "Factory/x.wex" },
        { " Factory/Default.wex ",    "Factory/Default.wex" },
        { "\\User\\x",                "User/x.wex" },
        { "//User/x",                 "User/x.wex" },
        { "Extra/x",                  "" },
        { "x",                        "" },
        { "",                         "" },
        { "User/../Factory/Default",  "" },
        { "User/a..b",                "" },
        { "User/a:b",                 "" },
        { "User/~x",                  "User/~x.wex" },
        { "~x",                       "" },
        { "User/outside/x",           "" },
        { "User/evil",                "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.quoted().toStdString());
        const auto file = manager.presetIdToFile (c.id);

        if (c.expected.isEmpty())
            EXPECT_EQ (file, juce::File()) << file.getFullPathName();
        else
            EXPECT_EQ (file, below (root, c.expected));
    }
}

// Containment is decided on resolved paths, not text. A link to the folder counts as the folder,
// and a link inside it leading out does not. ".." is resolved rather than matched, and a shared
// prefix such as folderX is not containment. The folder itself is not inside itself, and missing
// intermediate folders are allowed.
TEST (PresetResolver, ContainmentComparesResolvedPaths)
{
    using pikfold::presetfs::isInsideFolder;

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto folder = home.getChildFile ("folder");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory().wasOk());
    // folder/up links back to home, so folder/up/x.wex resolves to home/x.wex, which lies outside
    // folder.
    ASSERT_EQ (symlink (home.getFullPathName().toRawUTF8(), folder.getChildFile ("up").getFullPathName().toRawUTF8()), 0);

    // The folder reached through a link of its own counts as the folder.
    const auto alias = home.getChildFile ("alias");
    // alias is a second path to folder. Both directions of the comparison below must treat them as
    // the same folder.
    ASSERT_EQ (symlink (folder.getFullPathName().toRawUTF8(), alias.getFullPathName().toRawUTF8()), 0);

    EXPECT_TRUE (isInsideFolder (folder.getChildFile ("sub/x.wex"), folder));
    EXPECT_TRUE (isInsideFolder (folder.getChildFile ("missing/deeper/x.wex"), folder));
    EXPECT_TRUE (isInsideFolder (alias.getChildFile ("x.wex"), folder));
    EXPECT_TRUE (isInsideFolder (folder.getChildFile ("x.wex"), alias));

    EXPECT_FALSE (isInsideFolder (folder, folder));
    EXPECT_FALSE (isInsideFolder (folder.getChildFile ("up/x.wex"), folder));
    EXPECT_FALSE (isInsideFolder (juce::File (folder.getFullPathName() + "/sub/../../x.wex"), folder));
    EXPECT_FALSE (isInsideFolder (home.getChildFile ("folderX/x.wex"), folder));
    EXPECT_FALSE (isInsideFolder (juce::File(), folder));
}
