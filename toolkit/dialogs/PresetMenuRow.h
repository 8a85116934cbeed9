#pragma once

#include <juce_core/juce_core.h>

/** One row of the preset menu. kind: 0 folder header, 1 preset, 2 separator,
    3 "Save Preset", 4 "Delete Current Preset". A preset row's id is its preset
    id; a folder row's id is its key (may be empty). */
struct PresetMenuRow { int kind = 1; juce::String id, label; bool selected = false; };
