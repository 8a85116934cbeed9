// Actions whose flows are not wired yet. Each body does the least that the
// rest of the window relies on; a flow moves out of this file into its own
// when it is built (buttons and keys, the A/B state menu).

#include "PikFOLDAudioProcessorEditor.h"

void PikFOLDAudioProcessorEditor::buttonClicked (juce::Button*)
{
    // Not wired yet: the buttons' actions.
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
