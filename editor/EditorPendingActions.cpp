// Actions whose flows are not wired yet. Each body does the least that the
// rest of the window relies on; a flow moves out of this file into its own
// when it is built (buttons and keys, the A/B state menu). The preset
// buttons are wired here only until the buttons' own file takes them over.

#include "PikFOLDAudioProcessorEditor.h"

void PikFOLDAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Only the preset buttons so far: the display opens and closes the
    // preset menu, "<" and ">" step. The other buttons are not wired yet.
    if (closing)
        return;

    if (button == &presetDisplay)
    {
        if (presetCallout != nullptr)
            closePresetMenu();
        else
            openPresetMenu();
    }
    else if (button == &prevPresetButton || button == &nextPresetButton)
    {
        stepPreset (button == &prevPresetButton ? -1 : 1);
    }
}

void PikFOLDAudioProcessorEditor::handleCommandMessage (int)
{
    // Not wired yet: the keyboard commands.
}

bool InfoKeyListener::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Not wired yet: no key is turned into a command.
    return false;
}

void PikFOLDAudioProcessorEditor::openStateMenu (int, juce::Component&)
{
    // Not wired yet: the A/B state menu.
}
