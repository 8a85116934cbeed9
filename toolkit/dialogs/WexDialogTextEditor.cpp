/*
 * Routes a plain Return to onReturnPressed when set, else to the framework's default.
 */
#include "WexDialogTextEditor.h"

namespace WexDialog
{

void WexDialogTextEditor::returnPressed()
{
    if (onReturnPressed != nullptr)
    {
        auto callback = onReturnPressed;
        callback();
        return;
    }

    juce::TextEditor::returnPressed();
}

} // namespace WexDialog
