/*
 * Turns a grouped preset list into the rows of the preset menu and measures the menu's height.
 * makePresetMenuRows sorts each folder group and orders the folders with Factory first. It then
 * drops loose files that share a Factory preset's name. Next it appends a header and preset rows
 * for each folder, then a USER header for the loose files, and finally the separator, save and
 * delete rows. presetMenuHeight counts the visible rows of that output against the folders'
 * expanded states.
 */
#include "PresetMenuRows.h"

#include <algorithm>

namespace
{
    /** The text after the last '/', when that '/' is not the last character. */
    juce::String leafOf (const juce::String& id)
    {
        const auto slash = id.lastIndexOfChar ('/');
        return (slash >= 0 && slash < id.length() - 1) ? id.substring (slash + 1) : id;
    }
}

// grouped is taken by value, so the sorting and erasing below change only this copy.
std::vector<PresetMenuRow> makePresetMenuRows (GroupedPresetList grouped, const juce::String& activePresetId)
{
    std::vector<juce::String> folderNames;

    for (auto& [folder, entries] : grouped.folders)
    {
        const bool defaultFirst = folder.equalsIgnoreCase ("Factory");
        std::sort (entries.begin(), entries.end(), [defaultFirst] (const auto& a, const auto& b)
                   { return comparePresetEntries (a, b, defaultFirst); });
        folderNames.push_back (folder);
    }

    std::sort (folderNames.begin(), folderNames.end(), compareFolderNames);

    const auto factory = std::find_if (folderNames.begin(), folderNames.end(),
                                       [] (const juce::String& f) { return f.equalsIgnoreCase ("Factory"); });

    // rotate moves only the first case-insensitive Factory match to the front, and the other
    // folders keep their natural order.
    if (factory != folderNames.end())
        std::rotate (folderNames.begin(), factory, factory + 1);

    // Loose files named like a preset of the "Factory" folder stay out of the menu.
    auto& loose = grouped.rootEntries;

    // The lookup is case-sensitive, so only a folder named exactly "Factory" supplies names to
    // filter.
    if (const auto exact = grouped.folders.find ("Factory"); exact != grouped.folders.end())
    {
        juce::StringArray factoryNames;

        for (const auto& entry : exact->second)
            factoryNames.addIfNotAlreadyThere (leafOf (entry.id), true);

        loose.erase (removeFactoryNamedEntries (loose.begin(), loose.end(), factoryNames), loose.end());
    }

    std::sort (loose.begin(), loose.end(), [] (const auto& a, const auto& b)
               { return a.name.toLowerCase().compareNatural (b.name.toLowerCase()) < 0; });

    std::vector<PresetMenuRow> rows;

    for (const auto& folder : folderNames)
    {
        makeFolderHeaderRow (rows, folder);

        // at cannot fail here, because every name in folderNames was taken from the map's keys.
        for (const auto& entry : grouped.folders.at (folder))
            makePresetRow (rows, entry, activePresetId);
    }

    if (! loose.empty())
    {
        // Loose files get their own USER header, even when a User folder has already been listed.
        makeFolderHeaderRow (rows, "User");

        for (const auto& entry : loose)
            makePresetRow (rows, entry, activePresetId);
    }

    for (const auto kind : { PresetMenuRow::separator, PresetMenuRow::saveAction, PresetMenuRow::deleteAction })
        rows.push_back ({ kind, {}, {}, false });

    return rows;
}

int presetMenuHeight (const std::vector<PresetMenuRow>& rows, const std::map<juce::String, bool>& presetFolderExpanded)
{
    constexpr int rowHeight = 28, maxRowsWithoutScrolling = 10, padding = 8;
    // 5 visible rows give 28 * 5 + 8 = 148. With 14 rows the count is capped at ten, giving 288.
    return std::min (rowHeight * countVisibleMenuRows (rows, presetFolderExpanded),
                     rowHeight * maxRowsWithoutScrolling) + padding;
}
