#pragma once

#include "toolkit/dialogs/PresetMenuRow.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

class PresetManager;

/*  The editor's list of the preset files below the presets folder, its
    grouped view and the rows of the preset menu. Pure functions of their
    arguments (the scan reads the disk); message thread.
*/

/** One preset as the editor sees it. `name` equals `id` in the flat list and
    is the part after the last '/' in a folder group. */
struct PresetListEntry
{
    juce::String id, name;
    bool isFactory = false;
};

struct GroupedPresetList
{
    /** Keyed by the folder part of the ids exactly as written ("Factory" and
        "factory" are two keys). */
    std::map<juce::String, std::vector<PresetListEntry>> folders;

    /** Entries without a usable folder part: files directly in the presets folder. */
    std::vector<PresetListEntry> rootEntries;
};

/** The manager's presets folder when it exists; otherwise the folder of what
    the manager resolves for "Factory/Default" (which the scan finds missing
    too). Empty for a null manager. */
juce::File getPresetsFolder (const PresetManager* manager);

/** Appends the id of every preset file below `folder`: every file whose name
    ends in ".wex" in any letter case (a writer's temporary files end in
    ".tmp"), hidden ones included, at any depth. The folder itself and its
    User and Factory folders are followed when they are links; below them a
    link is followed only when it stays inside the presets folder (or inside
    the resolved User or Factory folder beneath which it lies), and no folder
    is walked twice, so a link that loops ends the walk there. Names that are
    not UTF-8 are left out. Ids: the path below `folder` with '/' separators,
    cut at the last ".wex" (any letter case). Unordered. */
void scanPresetFiles (const juce::File& folder, std::vector<juce::String>& ids);

/** The flat list of the presets below `folder`: one entry per scanned id
    (name = id), in id order. What refreshPresetList stores. */
std::vector<PresetListEntry> makePresetList (const juce::File& folder);

/** True when the id (trimmed, '\' as '/') has a folder part that is not
    "User" in any letter case: Factory/x and Extra/x, not User/x or a bare x. */
bool isFactoryPresetId (const juce::String& id);

/** folder: the text before the first '/'; name: the text after the last '/'.
    False without a '/', with one at the start or at the end, or when either
    part is empty. */
bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name);

/** Id order: natural order of the ids, letter case ignored (Kick 2 before
    Kick 10); ids that differ only in letter case ("User/Bass" and
    "user/Bass", twins on a case-sensitive file system) in the order of their
    characters, so that every scan gives the same list. */
bool comparePresetIds (const PresetListEntry& a, const PresetListEntry& b);

/** The position of the entry of `id` in the list: the entry with exactly
    that id, else the first whose id differs from it only in letter case;
    -1 when there is none. */
int findPresetEntry (const std::vector<PresetListEntry>& list, const juce::String& id);

/** Group order: with defaultFirst, "Factory/Default" (letter case ignored)
    comes first; otherwise natural order of the lower-cased names. */
bool comparePresetEntries (const PresetListEntry& a, const PresetListEntry& b, bool defaultFirst);

/** Folder order: natural order, letter case ignored. */
bool compareFolderNames (const juce::String& a, const juce::String& b);

/** The grouped view of a flat list, as the editor's groupPresetList gives it:
    folder groups in group order (Default first in "Factory"), root entries in
    id order, and the single placeholder {"Default", "Default", factory} when
    there is nothing at all. */
GroupedPresetList groupPresetEntries (const std::vector<PresetListEntry>& presetList);

/** Moves the entries whose leaf (the text after the last '/', or the whole id)
    equals none of `factoryNames` (letter case ignored) to the front, in their
    order, and returns the new end. */
std::vector<PresetListEntry>::iterator removeFactoryNamedEntries (std::vector<PresetListEntry>::iterator begin,
                                                                  std::vector<PresetListEntry>::iterator end,
                                                                  const juce::StringArray& factoryNames);

/** Appends a folder header: id = folder, label = "USER" for any letter case
    of "User", else the folder upper-cased. */
void makeFolderHeaderRow (std::vector<PresetMenuRow>& rows, const juce::String& folder);

/** Appends a preset row, selected when the entry's id is exactly the active
    slot's preset id. */
void makePresetRow (std::vector<PresetMenuRow>& rows, const PresetListEntry& entry, const juce::String& activeSlotPresetId);

/** The rows the call-out shows: a folder header always and its presets when
    it is expanded (a folder missing from the map is), every other row always. */
int countVisibleMenuRows (const std::vector<PresetMenuRow>& rows, const std::map<juce::String, bool>& presetFolderExpanded);
