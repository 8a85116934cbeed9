#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace WexDialog
{

/** The text field of the dialogs: a plain Return calls onReturnPressed when
    that is set, instead of the framework's return-key notification. */
class WexDialogTextEditor : public juce::TextEditor
{
public:
    WexDialogTextEditor() = default;

    std::function<void()> onReturnPressed;

    void returnPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WexDialogTextEditor)
};

} // namespace WexDialog
