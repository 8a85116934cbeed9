// Actions whose flows are not wired yet. Each body does the least that the
// rest of the window relies on; a flow moves out of this file into its own
// when it is built (the preset menu, stepping and loading).

#include "PikFOLDAudioProcessorEditor.h"

void PikFOLDAudioProcessorEditor::openPresetMenu()
{
    // Not wired yet: the preset menu.
}

void PikFOLDAudioProcessorEditor::stepPreset (int)
{
    // Not wired yet: stepping through the presets.
}

bool PikFOLDAudioProcessorEditor::loadPreset (const juce::String&)
{
    // Not wired yet: loading a preset.
    return false;
}
