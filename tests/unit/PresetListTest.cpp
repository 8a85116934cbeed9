/*
 * Tests for the preset list, from scanning the presets folder on disk down to the rows of the
 * preset menu. The first test sets up a folder with links, twin folders that differ only in case,
 * odd extensions and temporary files, then checks one chain: makePresetList, then
 * groupPresetEntries, then resolving, loading, saving and deleting through the processor's preset
 * manager. The second test covers scan and grouping edge cases. The third covers the id, ordering
 * and menu-row helpers on their own. Each preset stores a distinct outputGain, so a load shows
 * which file was read.
 */
#include "PresetTestSupport.h"

#include "editor/PresetList.h"
#include "presets/ShippedPresets.h"

#include <algorithm>
#include <set>

using namespace presettest;

namespace
{
    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    /** A preset whose outputGain tells which file was read. */
    void writePreset (const juce::File& file, float outputGain)
    {
        // The gain is written as text, and plainValue later reads it back as the loaded parameter
        // value.
        writeText (file, paramsDocument (param ("outputGain", juce::String (outputGain))));
    }

    // Keeps list order, so vector comparisons below check order as well as content.
    std::vector<juce::String> idsOf (const std::vector<PresetListEntry>& entries)
    {
        std::vector<juce::String> ids;
        for (const auto& e : entries)
            ids.push_back (e.id);
        return ids;
    }

    std::vector<juce::String> namesOf (const std::vector<PresetListEntry>& entries)
    {
        std::vector<juce::String> names;
        for (const auto& e : entries)
            names.push_back (e.name);
        return names;
    }

    // Collecting into a set makes the comparison ignore scan order and drop duplicate ids.
    std::set<juce::String> scannedIds (const juce::File& folder)
    {
        std::vector<juce::String> ids;
        scanPresetFiles (folder, ids);
        return { ids.begin(), ids.end() };
    }
}

/** The presets folder as users leave it: a User folder that is a link to a
    synced folder, a second folder "user", files with the extension in
    capitals, a writer's temporary file, links that loop or lead out. */
TEST (PresetList, ListsWhatIsBelowThePresetsFolderAndEveryIdNamesTheFileShown)
{
    PikFOLDAudioProcessor processor;   // installs the factory presets
    auto& manager = *processor.presetManager;
    const auto root = presetsRoot();

    // User is a link to a synced folder.
    const auto synced = home().getChildFile ("Synced/pikFOLD User");
    // The real User folder must be gone before a link can take its name.
    ASSERT_TRUE (root.getChildFile ("User").deleteRecursively());
    ASSERT_TRUE (synced.createDirectory().wasOk());
    link (synced, root.getChildFile ("User"));

    // A folder outside the presets root; the links into it must be neither listed nor resolved.
    const auto outside = home().getChildFile ("outside");
    writePreset (outside.getChildFile ("secret.wex"), 13.0f);

    writePreset (synced.getChildFile ("Kick 2.wex"), 1.0f);
    writePreset (synced.getChildFile ("Kick 10.wex"), 2.0f);
    writePreset (synced.getChildFile ("Sub/Deep/X.wex"), 3.0f);
    writePreset (synced.getChildFile ("A.WEX"), 4.0f);
    writePreset (synced.getChildFile ("Bass.wex"), 5.0f);
    writePreset (synced.getChildFile ("Loose.wex"), 6.0f);
    // This file is absent from the expected set because its name does not end in the preset
    // extension.
    writePreset (synced.getChildFile (".Bass.wex.1f2e-3.tmp"), 7.0f);             // a save under way
    link (synced, synced.getChildFile ("Loop"));                                   // loops back to User
    link (root, root.getChildFile ("Round"));                                      // loops back to the presets folder
    link (outside.getChildFile ("secret.wex"), synced.getChildFile ("Escape.wex")); // leads out
    link (outside, synced.getChildFile ("Away"));                                  // leads out
    writePreset (root.getChildFile ("user/Bass.wex"), 8.0f);                       // "user" beside "User"
    writePreset (root.getChildFile ("Loose.wex"), 9.0f);
    writePreset (root.getChildFile ("Default.wex"), 10.0f);
    writePreset (below (synced, "~Lead.wex"), 11.0f);                              // '~' is an ordinary character
    writePreset (below (root, "~Loose.wex"), 12.0f);

    const auto list = makePresetList (getPresetsFolder (&manager));

    // Neither Escape, Away, Loop, Round nor the temporary file appears here. A.WEX is listed as
    // User/A, so the extension match ignores case.
    std::set<juce::String> expected { "Default", "Loose", "User/A", "User/Bass", "User/Kick 2", "User/Kick 10",
                                      "User/Loose", "User/Sub/Deep/X", "user/Bass", "User/~Lead", "~Loose" };

    for (const auto& shipped : pikfold::getShippedPresets())
        expected.insert ("Factory/" + shipped.fileName.upToLastOccurrenceOf (".wex", false, true));

    const auto ids = idsOf (list);
    EXPECT_EQ (std::set<juce::String> (ids.begin(), ids.end()), expected);
    // A duplicate id would leave the set equal but make the vector longer, which is what walking a
    // loop link would produce.
    EXPECT_EQ (ids.size(), expected.size()) << "each file once: no loop walked round";
    EXPECT_TRUE (std::is_sorted (list.begin(), list.end(), comparePresetIds));

    // Index of an id in the flat list; a missing id gives ids.size(), which makes the order checks
    // fail.
    const auto at = [&ids] (const char* id) { return std::find (ids.begin(), ids.end(), juce::String (id)) - ids.begin(); };
    // Natural order: the number 2 comes before 10, unlike a plain text compare.
    EXPECT_LT (at ("User/Kick 2"), at ("User/Kick 10"));
    EXPECT_LT (at ("Factory/808 Transition"), at ("Factory/Default"));
    EXPECT_LT (at ("Default"), at ("Factory/808 Transition"));
    // The case twins must be adjacent, with User before user, so the order stays the same from one
    // run to the next.
    EXPECT_EQ (at ("User/Bass") + 1, at ("user/Bass"));   // twins side by side, always in this order

    for (const auto& entry : list)
    {
        // In the flat list the display name is the full id; only grouping shortens names.
        EXPECT_EQ (entry.name, entry.id);
        EXPECT_EQ (entry.isFactory, entry.id.startsWith ("Factory/")) << entry.id;
    }

    // Grouped as the menu shows it.
    const auto grouped = groupPresetEntries (list);
    // User, user and Factory. Sub/Deep stays inside User, where its preset shows by its last path
    // part, "X".
    ASSERT_EQ (grouped.folders.size(), 3u);
    EXPECT_EQ (namesOf (grouped.folders.at ("User")),
               (std::vector<juce::String> { "~Lead", "A", "Bass", "Kick 2", "Kick 10", "Loose", "X" }));
    EXPECT_EQ (idsOf (grouped.folders.at ("user")), (std::vector<juce::String> { "user/Bass" }));
    EXPECT_EQ (grouped.folders.at ("Factory").size(), (size_t) pikfold::getShippedPresets().size());
    // Factory/Default leads its folder, although in the flat list Factory/808 Transition sorts
    // before it.
    EXPECT_EQ (grouped.folders.at ("Factory").front().id, "Factory/Default");
    // '~' sorts before letters here, as it does for "~Lead" at the head of the User folder.
    EXPECT_EQ (idsOf (grouped.rootEntries), (std::vector<juce::String> { "~Loose", "Default", "Loose" }));

    // Every id resolves to the file the list showed; loading it reads that file.
    struct Resolved { const char* id; juce::File file; float outputGain; };
    // Paths go through root/User rather than the synced target, so resolving keeps the linked
    // path.
    const Resolved resolved[] = {
        { "User/Kick 2", root.getChildFile ("User/Kick 2.wex"), 1.0f },
        { "User/Kick 10", root.getChildFile ("User/Kick 10.wex"), 2.0f },
        { "User/Sub/Deep/X", root.getChildFile ("User/Sub/Deep/X.wex"), 3.0f },
        { "User/A", root.getChildFile ("User/A.WEX"), 4.0f },
        { "User/Bass", root.getChildFile ("User/Bass.wex"), 5.0f },
        { "User/Loose", root.getChildFile ("User/Loose.wex"), 6.0f },
        { "user/Bass", root.getChildFile ("user/Bass.wex"), 8.0f },   // not User/Bass
        { "Loose", root.getChildFile ("Loose.wex"), 9.0f },           // not User/Loose
        { "Default", root.getChildFile ("Default.wex"), 10.0f },      // not Factory/Default
        { "User/~Lead", below (root, "User/~Lead.wex"), 11.0f },
        { "~Loose", below (root, "~Loose.wex"), 12.0f },              // not a file in the home folder
    };

    for (const auto& r : resolved)
    {
        SCOPED_TRACE (r.id);
        // Each twin and each root file must map to its own file and not to a look-alike in another
        // folder.
        const auto file = manager.resolvePresetFile (r.id);
        EXPECT_EQ (file, r.file);
        EXPECT_TRUE (manager.loadPresetFile (file));
        EXPECT_FLOAT_EQ (plainValue (processor, "outputGain"), r.outputGain);
    }

    // Without an exact file the fallbacks still apply: the folder in any
    // letter case, a bare name that is a user preset.
    EXPECT_EQ (manager.resolvePresetFile ("USER/Kick 2"), root.getChildFile ("User/Kick 2.wex"));
    // A bare name with no root file of that name falls back to the User folder.
    EXPECT_EQ (manager.resolvePresetFile ("Kick 10"), root.getChildFile ("User/Kick 10.wex"));
    EXPECT_EQ (manager.resolvePresetFile ("factory/Default"), root.getChildFile ("Factory/Default.wex"));

    // What leads out is neither listed nor resolved.
    EXPECT_EQ (manager.resolvePresetFile ("User/Escape"), juce::File());
    EXPECT_EQ (manager.resolvePresetFile ("User/Away/secret"), juce::File());

    // A save goes into the linked User folder; deleting "user/Bass" deletes
    // user/Bass.wex, never User/Bass, and "User/A" deletes the file listed as
    // User/A.
    juce::String savedId;
    juce::File savedFile;
    // A code of 0 means the save succeeded; the file lands in the synced folder through the User
    // link.
    EXPECT_EQ (manager.saveUserPreset ("New", savedId, savedFile).code, 0);
    EXPECT_EQ (savedId, "User/New");
    EXPECT_TRUE (synced.getChildFile ("New.wex").existsAsFile());
    // "a" gives a new path while "A" finds A.WEX: the stem must match exactly, the extension only
    // ignoring case.
    EXPECT_EQ (manager.getUserPresetFile ("a"), root.getChildFile ("User/a.wex"));
    EXPECT_EQ (manager.getUserPresetFile ("A"), root.getChildFile ("User/A.WEX"));   // the file a save of "A" replaces

    // Deleting the lower-case twin must leave User/Bass.wex untouched.
    EXPECT_TRUE (manager.deleteUserPreset ("user/Bass"));
    EXPECT_TRUE (synced.getChildFile ("Bass.wex").existsAsFile());
    EXPECT_FALSE (root.getChildFile ("user/Bass.wex").exists());
    EXPECT_TRUE (manager.deleteUserPreset ("User/A"));
    EXPECT_FALSE (synced.getChildFile ("A.WEX").exists());
    // Deleting through the links must never reach the file outside the root.
    EXPECT_TRUE (outside.getChildFile ("secret.wex").existsAsFile());
}

TEST (PresetList, ScanAndGroupingEdgeCases)
{
    // Not created yet, so the first calls see a missing folder.
    const auto folder = home().getChildFile ("Presets");

    // Missing or empty: nothing listed, the grouped view holds the placeholder.
    EXPECT_TRUE (makePresetList (folder).empty());
    EXPECT_TRUE (makePresetList (juce::File()).empty());
    ASSERT_TRUE (folder.createDirectory().wasOk());
    EXPECT_TRUE (makePresetList (folder).empty());

    // An empty list still groups to a single factory Default entry, so the menu always has one
    // row.
    const auto placeholder = groupPresetEntries ({});
    EXPECT_TRUE (placeholder.folders.empty());
    ASSERT_EQ (placeholder.rootEntries.size(), 1u);
    EXPECT_EQ (placeholder.rootEntries[0].id, "Default");
    EXPECT_EQ (placeholder.rootEntries[0].name, "Default");
    EXPECT_TRUE (placeholder.rootEntries[0].isFactory);

    // With no manager there is no folder; an empty File is returned.
    EXPECT_EQ (getPresetsFolder (nullptr), juce::File());

    for (auto* path : { "Factory/Default.wex", "Factory/808 Transition.wex", "Sub/Deep/X.wex", "Loose.wex", "default.WEX",
                        "Zeta/z.wex", "Alpha/a.wex", "User/k.Wex", "User/notes.txt", "User/wex", "User/.hidden.wex" })
        writePreset (folder.getChildFile (path), 0.0f);

    // .Wex and .WEX count as presets, and so does the dot-file .hidden.wex. notes.txt and the file
    // named just "wex" do not.
    EXPECT_EQ (scannedIds (folder), (std::set<juce::String> { "Factory/Default", "Factory/808 Transition", "Sub/Deep/X", "Loose",
                                                              "default", "Zeta/z", "Alpha/a", "User/k", "User/.hidden" }));

    const auto list = makePresetList (folder);
    const auto grouped = groupPresetEntries (list);
    EXPECT_EQ (idsOf (grouped.folders.at ("Factory")), (std::vector<juce::String> { "Factory/Default", "Factory/808 Transition" }));
    EXPECT_EQ (namesOf (grouped.folders.at ("Sub")), (std::vector<juce::String> { "X" }));
    // default.WEX stays a separate root entry beside the factory Default.
    EXPECT_EQ (idsOf (grouped.rootEntries), (std::vector<juce::String> { "default", "Loose" }));
    EXPECT_FALSE (grouped.rootEntries[1].isFactory);

    // A loose file named like a factory preset leaves the menu, not the list.
    auto roots = grouped.rootEntries;
    juce::StringArray factoryNames;
    for (const auto& e : grouped.folders.at ("Factory"))
        factoryNames.add (e.name);
    // Used in the erase-remove form. "default" goes because it matches the factory name "Default"
    // ignoring case.
    roots.erase (removeFactoryNamedEntries (roots.begin(), roots.end(), factoryNames), roots.end());
    EXPECT_EQ (idsOf (roots), (std::vector<juce::String> { "Loose" }));
    const auto listed = idsOf (list);
    // Only the menu view drops it; the flat list still holds "default".
    EXPECT_NE (std::find (listed.begin(), listed.end(), "default"), listed.end());

    // Folders in natural order; headers upper-cased.
    std::vector<juce::String> folders;
    for (const auto& [name, entries] : grouped.folders)
        folders.push_back (name);
    // Folder names sort the same way on their own, not by map key order.
    std::sort (folders.begin(), folders.end(), compareFolderNames);
    EXPECT_EQ (folders, (std::vector<juce::String> { "Alpha", "Factory", "Sub", "User", "Zeta" }));

    std::vector<PresetMenuRow> headers;
    // Each call appends one header row of kind 0.
    for (auto* name : { "Factory", "Alpha", "User", "user", "Zeta" })
        makeFolderHeaderRow (headers, name);
    std::vector<juce::String> labels;
    for (const auto& row : headers)
    {
        EXPECT_EQ (row.kind, 0);
        labels.push_back (row.label);
    }
    EXPECT_EQ (labels, (std::vector<juce::String> { "FACTORY", "ALPHA", "USER", "USER", "ZETA" }));
    // The label is upper-cased, but the id keeps the folder's own case, so the twins stay
    // distinct.
    EXPECT_EQ (headers[3].id, "user");
}

TEST (PresetList, IdsOrdersAndRows)
{
    struct IdCase { const char* id; bool factory; bool splits; const char* folder; const char* name; };
    // Any id with a folder other than User is factory, as are "/x" and "x/" though they do not
    // split. Bare names, User ids and the empty id are not factory. On a split, the folder is the
    // first part and the name the last, so "user/Live/Bass" gives user and Bass.
    const IdCase idCases[] = {
        { "Factory/x", true, true, "Factory", "x" },
        { "Extra/x", true, true, "Extra", "x" },
        { "User/x", false, true, "User", "x" },
        { "user/Live/Bass", false, true, "user", "Bass" },
        { " \\Factory\\x ", true, false, "", "" },
        { "x", false, false, "", "" },
        { "/x", true, false, "", "" },
        { "x/", true, false, "", "" },
        { "", false, false, "", "" },
    };

    for (const auto& c : idCases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (isFactoryPresetId (c.id), c.factory);
        juce::String folder, name;
        EXPECT_EQ (splitPresetId (c.id, folder, name), c.splits);

        if (c.splits)
        {
            EXPECT_EQ (folder, c.folder);
            EXPECT_EQ (name, c.name);
        }
    }

    // kick10's name is lower case and def's folder is lower case, to show that neither changes the
    // order.
    const PresetListEntry kick2 { "User/Kick 2", "Kick 2", false }, kick10 { "User/Kick 10", "kick 10", false },
                          def { "factory/DEFAULT", "DEFAULT", true }, a808 { "Factory/808", "808", true };
    EXPECT_TRUE (comparePresetIds (kick2, kick10));
    EXPECT_FALSE (comparePresetIds (kick10, kick2));
    EXPECT_TRUE (comparePresetEntries (kick2, kick10, false));
    // With the flag set, Default comes first whatever the letter case; without it, "808" sorts
    // before "DEFAULT".
    EXPECT_TRUE (comparePresetEntries (def, a808, true));
    EXPECT_FALSE (comparePresetEntries (a808, def, true));
    EXPECT_TRUE (comparePresetEntries (a808, def, false));
    // True because folder names compare ignoring case.
    EXPECT_TRUE (compareFolderNames ("alpha", "Beta"));

    // Rows: selected only on the active slot's exact id; folding as the map says.
    std::vector<PresetMenuRow> rows;
    makeFolderHeaderRow (rows, "Factory");
    // Selected, because the row's id equals the active id exactly.
    makePresetRow (rows, { "Factory/Default", "Default", true }, "Factory/Default");
    makePresetRow (rows, { "Factory/808", "808", true }, "Factory/Default");
    makeFolderHeaderRow (rows, "User");
    // Not selected: "user/Bass" differs from "User/Bass" only in case, and selection needs an
    // exact match.
    makePresetRow (rows, { "User/Bass", "Bass", false }, "user/Bass");
    // The fields are kind, id, label and selected; these trailing rows belong to no folder.
    rows.push_back ({ 2, {}, {}, false });
    rows.push_back ({ 3, {}, "Save Preset", false });
    rows.push_back ({ 4, {}, "Delete Current Preset", false });

    EXPECT_TRUE (rows[1].selected);
    EXPECT_FALSE (rows[2].selected);
    EXPECT_FALSE (rows[4].selected);
    EXPECT_EQ (rows[4].label, "Bass");

    struct FoldCase { std::map<juce::String, bool> expanded; int visible; };
    // 8 rows in all. Folding Factory hides its 2 preset rows, giving 6; also folding User hides 1
    // more, giving 5. Folders not in the map stay open, and an unknown key such as Other changes
    // nothing.
    const FoldCase foldCases[] = {
        { {}, 8 },
        { { { "Factory", false } }, 6 },
        { { { "Factory", false }, { "User", false } }, 5 },
        { { { "User", true }, { "Other", false } }, 8 },
    };

    for (const auto& c : foldCases)
        EXPECT_EQ (countVisibleMenuRows (rows, c.expanded), c.visible);
}
