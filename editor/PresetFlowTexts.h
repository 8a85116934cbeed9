#pragma once

#include <juce_core/juce_core.h>

/*  What the preset flows say: the title, message and button texts of every
    dialog of loading, saving and deleting presets, and the name suggested
    for a new preset. Pure functions.
*/
namespace presetflow
{

struct DialogText
{
    juce::String title, message, confirm, cancel;   // an empty cancel text: a single button
};

DialogText loadFailed();
DialogText askForName();
DialogText invalidName();

/** The question before replacing the user preset of this (clean) name. */
DialogText overwrite (const juce::String& cleanName);

/** The report of a failed save, by the writer's result code (1 to 7). */
DialogText saveFailed (int code);

DialogText noPresetSelected();
DialogText factoryPresetNotDeletable();

/** The question before deleting the preset of this name. */
DialogText confirmDelete (const juce::String& presetName);

DialogText deleteFailed();

/** The name part of an id ("User/Live/Bass" gives "Bass"); the id itself
    when it has no folder part. */
juce::String presetNameOf (const juce::String& presetId);

/** The name offered for a new preset: "My Preset" for the default preset or
    no preset, otherwise the name of the active preset. */
juce::String suggestedPresetName (const juce::String& activePresetId);

} // namespace presetflow
