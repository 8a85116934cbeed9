// The editor's own list of the preset files and its grouped view.

#include "PikFOLDAudioProcessorEditor.h"

void PikFOLDAudioProcessorEditor::refreshPresetList()
{
    if (presetManager == nullptr)
        return;

    presetList = makePresetList (getPresetsFolder (presetManager));
    presetListLoaded = true;
}

GroupedPresetList PikFOLDAudioProcessorEditor::groupPresetList() const
{
    return groupPresetEntries (presetList);
}
