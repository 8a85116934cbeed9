#pragma once

#include <juce_core/juce_core.h>

/** One row of the preset menu. The preset rows that follow a folder row, up
    to the next folder row, belong to that folder; other rows never fold. */
struct PresetMenuRow
{
    enum Kind : int
    {
        folder       = 0,   // folder header: folds and unfolds its presets
        preset       = 1,   // one preset
        separator    = 2,   // a horizontal line
        saveAction   = 3,   // "Save Preset"
        deleteAction = 4    // "Delete Current Preset"
    };

    int kind = preset;
    juce::String id;        // a preset row's preset id; a folder row's key (may be empty)
    juce::String label;     // the text shown
    bool selected = false;  // a preset row: this is the current preset

    /** A folder's key: its id, or its label when the id is empty. */
    juce::String folderKey() const  { return id.isNotEmpty() ? id : label; }
};
