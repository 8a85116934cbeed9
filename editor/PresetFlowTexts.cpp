/*
 * Builds the DialogText values for the load, save and delete preset dialogs and derives preset
 * names from ids. Each function returns a fresh value, and the only state they share is the three
 * message strings below. presetNameOf leans on splitPresetId from the preset list code.
 */
#include "PresetFlowTexts.h"

#include "PresetList.h"

namespace presetflow
{

namespace
{
    const juce::String ok { "OK" };
    const juce::String cantSave { "We couldn't save your preset. Please try again." };
    const juce::String nameUnusable { "This preset name can't be used. Please choose another name." };
}

DialogText loadFailed()         { return { "Preset not loaded", "We couldn't load this preset. Please try again.", ok, {} }; }
DialogText askForName()         { return { "Save Preset", "Enter a name for the new preset", "SAVE", "CANCEL" }; }
DialogText invalidName()        { return { "Invalid Name", nameUnusable, ok, {} }; }

DialogText overwrite (const juce::String& cleanName)
{
    return { "Overwrite Preset", cleanName.quoted() + " already exists. Overwrite it?", "OVERWRITE", "CANCEL" };
}

DialogText saveFailed (int code)
{
    // Code 1 reuses the invalid-name dialog, and code 7 keeps the generic message under its own
    // title. Any other code, in the documented range or not, gets "Preset not saved".
    if (code == 1)
        return invalidName();

    if (code == 7)
        return { "Save Failed", cantSave, ok, {} };

    return { "Preset not saved", cantSave, ok, {} };
}

DialogText noPresetSelected()           { return { "Delete Preset", "No preset selected. Select a preset to delete.", ok, {} }; }
DialogText factoryPresetNotDeletable()  { return { "Delete Preset", "Factory presets cannot be deleted.", ok, {} }; }

DialogText confirmDelete (const juce::String& presetName)
{
    return { "Delete Preset", "Are you sure you want to permanently delete\n" + presetName.quoted() + "?", "Delete", "Cancel" };
}

DialogText deleteFailed()  { return { "Delete Preset", "We couldn't delete this preset. Please try again.", ok, {} }; }

juce::String presetNameOf (const juce::String& presetId)
{
    juce::String folder, name;
    // When the split fails, the id comes back whole: "Bass" gives "Bass", and "User/" gives
    // "User/".
    return splitPresetId (presetId, folder, name) ? name : presetId;
}

juce::String suggestedPresetName (const juce::String& activePresetId)
{
    // The default check ignores letter case, so "factory/default" also gets "My Preset".
    if (activePresetId.isEmpty() || activePresetId.equalsIgnoreCase ("Factory/Default"))
        return "My Preset";

    return presetNameOf (activePresetId);
}

} // namespace presetflow
