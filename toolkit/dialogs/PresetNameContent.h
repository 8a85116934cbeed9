#pragma once

#include "TextInputContent.h"

#include <functional>

namespace WexDialog
{

/** The dialog that asks for a preset name: a single-line field between the
    message and the "SAVE" and "CANCEL" buttons. 640 by 224. */
class PresetNameContent : public TextInputContent
{
public:
    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& defaultName);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};

/** Opens a PresetNameContent over parent with the whole suggested name
    selected in the focused field. onResult later gets, once, 1 (save) or
    0 (cancel) and the field's text at that moment. Nothing is checked here:
    an empty name is delivered as typed. */
void showPresetNameDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                           const juce::String& defaultName,
                           std::function<void (int, const juce::String&)> onResult);

} // namespace WexDialog
