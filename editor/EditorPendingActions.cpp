// Actions whose flows are not wired yet. Each body does the least that the
// rest of the window relies on; a flow moves out of this file into its own
// when it is built (buttons and keys, preset list and menu, A/B state menu).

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

void PikFOLDAudioProcessorEditor::refreshPresetList()
{
    // Not wired yet: the folder scan. The list stays empty.
    if (presetManager == nullptr)
        return;

    presetList.clear();
    presetListLoaded = true;
}

GroupedPresetList PikFOLDAudioProcessorEditor::groupPresetList() const
{
    // Not wired yet: the grouping of the preset menu.
    return {};
}

bool splitPresetId (const juce::String& id, juce::String& folder, juce::String& name)
{
    // Stand-in until the preset list's own functions are built.
    const auto firstSlash = id.indexOfChar ('/');

    if (firstSlash <= 0 || firstSlash == id.length() - 1)
        return false;

    folder = id.substring (0, firstSlash);
    name = id.fromLastOccurrenceOf ("/", false, false);
    return folder.isNotEmpty() && name.isNotEmpty();
}
