#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** One preset as the editor sees it. */
struct PresetListEntry
{
    juce::String id;        // path below the presets folder, '/' separators, no extension
    juce::String name;      // shown text: the id in the flat list, the leaf in a folder group
    bool isFactory = false;
};

/** The preset list grouped by folder for the preset menu. */
struct GroupedPresetList
{
    std::map<juce::String, std::vector<PresetListEntry>> folders;
    std::vector<PresetListEntry> rootEntries;
};

/** Splits an id into its first folder and its leaf name; false when either
    is missing ("User/Live/Bass" gives "User" and "Bass"). */
bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name);
