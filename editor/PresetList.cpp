/*
 * Scans the presets folder into preset ids, turns them into a sorted flat list, groups that list
 * by folder, and builds and counts the rows of the preset menu. scanPresetFiles runs a
 * PresetFolderWalk that recurses through folders and appends ids as it goes. makePresetList wraps
 * each id in an entry and sorts by comparePresetIds. groupPresetEntries splits ids with
 * splitPresetId and orders each group with comparePresetEntries. The row helpers append to the
 * caller's vector, and countVisibleMenuRows reads those rows back in order, so a header has to
 * come before the preset rows it governs.
 */
#include "PresetList.h"

#include "presets/PresetFileSystem.h"
#include "presets/PresetManager.h"
#include "presets/PresetNames.h"
#include "processor/Utf8Text.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace
{
    namespace fs = std::filesystem;

    juce::String cutAtLastExtension (const juce::String& text)
    {
        // Cuts at the last occurrence of the extension in any letter case, so a name holding the
        // extension twice keeps its first copy. Text without the extension comes back whole.
        const auto at = text.lastIndexOfIgnoreCase (pikfold::presetExtension);
        return at >= 0 ? text.substring (0, at) : text;
    }

    /** One walk below the presets folder: which folders it has entered (by
        their resolved location, so a link back to one of them ends there). */
    class PresetFolderWalk
    {
    public:
        PresetFolderWalk (const juce::File& folderToScan, std::vector<juce::String>& idsToFill)
            : root (folderToScan), ids (idsToFill) {}

        // prefix is the id path so far: empty for the presets folder itself, and for example
        // "User/Live/" two levels down.
        void walk (const fs::path& folder, const juce::String& prefix)
        {
            std::error_code error;
            const auto resolved = fs::canonical (folder, error);

            // Canonical paths resolve links, so reaching a folder again by another route, or
            // through a loop of links, finds it already in entered and stops. A folder whose path
            // can't be resolved is skipped.
            if (error || ! entered.insert (resolved).second)
                return;

            // An error opening or stepping the iterator quietly ends this folder's loop. Entries
            // the walk has no permission to read are passed over, not reported.
            fs::directory_iterator it (folder, fs::directory_options::skip_permission_denied, error);

            for (; ! error && it != fs::directory_iterator(); it.increment (error))
            {
                const auto& entry = *it;
                const auto rawName = entry.path().filename().native();

                // Names that fail the strict UTF-8 check are skipped, folders included, so nothing
                // below such a folder is listed.
                if (! pikfold::isStrictUtf8 (rawName.data(), rawName.size()))
                    continue;

                const auto name = juce::String::fromUTF8 (rawName.data(), (int) rawName.size());
                const juce::File file (juce::String::fromUTF8 (entry.path().c_str()));
                std::error_code statusError;

                // When the status can't be read, is_directory and is_regular_file report false
                // through statusError, and the entry is ignored.
                if (entry.is_directory (statusError))
                {
                    // The User and Factory folders (in any letter case) are followed
                    // wherever they lead; below them, and everywhere else, nothing
                    // leads out.
                    const bool baseFolder = prefix.isEmpty()
                                             && (name.equalsIgnoreCase ("User") || name.equalsIgnoreCase ("Factory"));

                    // Only at the top level (empty prefix) does a User or Factory name bypass the
                    // inside-the-folder check.
                    if (baseFolder || pikfold::presetfs::isInsidePresetsFolder (file, root))
                        walk (entry.path(), prefix + name + "/");
                }
                else if (entry.is_regular_file (statusError)
                          && name.endsWithIgnoreCase (pikfold::presetExtension)
                          && pikfold::presetfs::isInsidePresetsFolder (file, root))
                {
                    // A file Bass with the preset extension in folder User/Live gives the id
                    // "User/Live/Bass".
                    ids.push_back (prefix + cutAtLastExtension (name));
                }
            }
        }

    private:
        const juce::File root;
        std::vector<juce::String>& ids;
        // The canonical paths of the folders entered so far. scanPresetFiles makes a new walk for
        // each scan, so the set starts empty each time.
        std::set<fs::path> entered;
    };

    juce::String leafOf (const juce::String& id)
    {
        const auto slash = id.lastIndexOfChar ('/');
        // With no '/' or a trailing '/', the id is returned whole: "a/b" gives "b", and "a/" gives
        // "a/".
        return slash >= 0 && slash < id.length() - 1 ? id.substring (slash + 1) : id;
    }
}

//==============================================================================
juce::File getPresetsFolder (const PresetManager* manager)
{
    if (manager == nullptr)
        return {};

    if (manager->presetsRoot.isDirectory())
        return manager->presetsRoot;

    // Falls back to the parent of whatever path the manager resolves for the default preset,
    // whether or not that folder exists.
    return manager->resolvePresetFile ("Factory/Default").getParentDirectory();
}

void scanPresetFiles (const juce::File& folder, std::vector<juce::String>& ids)
{
    // A default-constructed or non-directory folder leaves ids untouched.
    if (folder == juce::File() || ! folder.isDirectory())
        return;

    PresetFolderWalk (folder, ids).walk (fs::path (folder.getFullPathName().toStdString()), {});
}

std::vector<PresetListEntry> makePresetList (const juce::File& folder)
{
    std::vector<juce::String> ids;
    scanPresetFiles (folder, ids);

    std::vector<PresetListEntry> list;
    list.reserve (ids.size());

    // name starts equal to the id, and groupPresetEntries later replaces it with the leaf.
    for (const auto& id : ids)
        list.push_back ({ id, id, isFactoryPresetId (id) });

    std::sort (list.begin(), list.end(), comparePresetIds);
    return list;
}

bool isFactoryPresetId (const juce::String& id)
{
    const auto text = id.trim().replaceCharacter ('\\', '/');
    // " user\Bass " is trimmed and converted to "user/Bass", so it is not factory; "Extra/Bass"
    // is.
    return text.containsChar ('/') && ! text.startsWithIgnoreCase ("User/");
}

bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name)
{
    const auto first = id.indexOfChar ('/');

    // first <= 0 covers both no '/' (-1) and a leading '/'. The folder is only the first segment
    // and the name only the last, so "User/Live/Bass" gives "User" and "Bass", and "Live" is
    // dropped.
    if (first <= 0 || first == id.length() - 1)
        return false;

    folder = id.substring (0, first);
    name = id.fromLastOccurrenceOf ("/", false, false);
    return folder.isNotEmpty() && name.isNotEmpty();
}

bool comparePresetIds (const PresetListEntry& a, const PresetListEntry& b)
{
    const auto order = a.id.compareNatural (b.id, false);
    // The case-ignoring natural compare puts "Kick 2" before "Kick 10". On a tie, the
    // case-sensitive compare separates "User/Bass" from "user/Bass", so the order is total and
    // every scan sorts the same way.
    return order != 0 ? order < 0 : a.id.compare (b.id) < 0;
}

int findPresetEntry (const std::vector<PresetListEntry>& list, const juce::String& id)
{
    // The exact pass runs first, so an exact match wins even when a case variant sits earlier in
    // the list.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return (int) i;

    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id.equalsIgnoreCase (id))
            return (int) i;

    return -1;
}

bool comparePresetEntries (const PresetListEntry& a, const PresetListEntry& b, bool defaultFirst)
{
    if (defaultFirst)
    {
        const bool aIsDefault = a.id.equalsIgnoreCase ("Factory/Default");
        const bool bIsDefault = b.id.equalsIgnoreCase ("Factory/Default");

        // This decides only when exactly one of the pair is the default. Two case variants of it
        // fall through to the name order.
        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }

    return a.name.toLowerCase().compareNatural (b.name.toLowerCase(), false) < 0;
}

bool compareFolderNames (const juce::String& a, const juce::String& b)
{
    return a.compareNatural (b, false) < 0;
}

GroupedPresetList groupPresetEntries (const std::vector<PresetListEntry>& presetList)
{
    GroupedPresetList grouped;

    for (const auto& entry : presetList)
    {
        juce::String folder, name;

        // Nested ids land in the group of their first segment under their leaf name, so
        // "User/Live/Bass" shows as "Bass" in "User".
        if (splitPresetId (entry.id, folder, name))
            grouped.folders[folder].push_back ({ entry.id, name, entry.isFactory });
        else
            grouped.rootEntries.push_back (entry);
    }

    for (auto it = grouped.folders.begin(); it != grouped.folders.end();)
        it = it->second.empty() ? grouped.folders.erase (it) : std::next (it);

    for (auto& [folder, entries] : grouped.folders)
    {
        const bool defaultFirst = folder.equalsIgnoreCase ("Factory");
        std::sort (entries.begin(), entries.end(), [defaultFirst] (const auto& a, const auto& b)
        {
            return comparePresetEntries (a, b, defaultFirst);
        });
    }

    std::sort (grouped.rootEntries.begin(), grouped.rootEntries.end(), comparePresetIds);

    if (grouped.folders.empty() && grouped.rootEntries.empty())
        grouped.rootEntries.push_back ({ "Default", "Default", true });

    return grouped;
}

std::vector<PresetListEntry>::iterator removeFactoryNamedEntries (std::vector<PresetListEntry>::iterator begin,
                                                                  std::vector<PresetListEntry>::iterator end,
                                                                  const juce::StringArray& factoryNames)
{
    // remove_if keeps the survivors in order but leaves the tail unspecified, so the caller must
    // erase from the returned iterator.
    return std::remove_if (begin, end, [&factoryNames] (const PresetListEntry& entry)
    {
        return factoryNames.contains (leafOf (entry.id), true);
    });
}

void makeFolderHeaderRow (std::vector<PresetMenuRow>& rows, const juce::String& folder)
{
    // Header rows are kind 0 and never selected. Their id is the folder key that
    // countVisibleMenuRows looks up.
    rows.push_back ({ 0, folder, folder.equalsIgnoreCase ("User") ? juce::String ("USER") : folder.toUpperCase(), false });
}

void makePresetRow (std::vector<PresetMenuRow>& rows, const PresetListEntry& entry, const juce::String& activeSlotPresetId)
{
    // Kind 1. Selection compares ids case-sensitively, so "user/Bass" is not selected when
    // "User/Bass" is active.
    rows.push_back ({ 1, entry.id, entry.name, entry.id == activeSlotPresetId });
}

int countVisibleMenuRows (const std::vector<PresetMenuRow>& rows, const std::map<juce::String, bool>& presetFolderExpanded)
{
    bool expanded = true;
    int count = 0;

    for (const auto& row : rows)
    {
        if (row.kind == 0)
        {
            const auto found = presetFolderExpanded.find (row.id);
            // Each header sets the expansion state for the rows after it, up to the next header.
            // Preset rows before any header count, since expanded starts true.
            expanded = found == presetFolderExpanded.end() || found->second;
            ++count;
        }
        else if (row.kind != 1 || expanded)
        {
            ++count;
        }
    }

    return count;
}
