#pragma once

#include "PresetList.h"

#include <map>
#include <vector>

/*  The rows of the preset menu, made from the grouped preset list. Pure
    functions; message thread.
*/

/** The menu's rows: every folder in folder order with "Factory" moved to the
    front, each under its header with its presets in group order (Default
    first in "Factory"); then the loose files that no preset of the exact
    "Factory" folder shadows, under one more header "USER"; then the
    separator, "Save Preset" and "Delete Current Preset". A preset row is
    selected when its id is exactly `activePresetId`. */
std::vector<PresetMenuRow> makePresetMenuRows (GroupedPresetList grouped, const juce::String& activePresetId);

/** The menu's height for the rows it shows: 28 per row, at most ten rows
    without scrolling, plus 8. */
int presetMenuHeight (const std::vector<PresetMenuRow>& rows, const std::map<juce::String, bool>& presetFolderExpanded);
