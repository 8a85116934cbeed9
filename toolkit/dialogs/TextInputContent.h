#pragma once

#include "ModalMessageLabel.h"
#include "WexDialogTextEditor.h"
#include "WexModalContent.h"

#include "toolkit/widgets/BarButton.h"

#include <functional>

namespace WexDialog
{

/** A dialog with a text field: header row, message, the field and its
    buttons. A single-line field confirms on a plain Return; a multi-line one
    inserts a line break on Return, confirms on Ctrl+Return and shows a third
    button (extraButton) whose text and action its user sets. 640 by 384. */
class TextInputContent : public WexModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message,
                      const juce::String& initialText, bool singleLine);

    void resized() override;
    bool acceptsReturnKey() const override;

    bool isSingleLine() const noexcept  { return singleLine; }

    /** Called when Return is pressed in the single-line field. */
    std::function<void()> onReturn;

    juce::Label headerLabel, titleLabel;
    wexLAB::ui::ModalMessageLabel messageLabel;
    WexDialogTextEditor editor;
    BarButton extraButton, actionButton, cancelButton;

private:
    const bool singleLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};

} // namespace WexDialog
