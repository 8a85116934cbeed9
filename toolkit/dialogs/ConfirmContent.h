#pragma once

#include "ModalMessageLabel.h"
#include "WexModalContent.h"

#include "toolkit/widgets/BarButton.h"

#include <functional>

namespace WexDialog
{

/** A question or a report: header row, message, and one or two buttons.
    480 wide; as high as the message needs plus 112, within 180 ... 360. */
class ConfirmContent : public WexModalContent
{
public:
    /** An empty confirm text shows "OK"; an empty cancel text hides the
        cancel button (a one-button report). Button texts show in upper case. */
    ConfirmContent (const juce::String& title, const juce::String& message,
                    const juce::String& confirmText, const juce::String& cancelText);

    void resized() override;

    juce::Label headerLabel, titleLabel;
    wexLAB::ui::ModalMessageLabel messageLabel;
    BarButton okButton, cancelButton;

    static constexpr int width = 480;
    static constexpr int minHeight = 180;
    static constexpr int maxHeight = 360;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};

/** Opens a ConfirmContent over parent; onResult later gets 1 (confirm) or
    0 (cancel) once. Escape gives 0, Return 1. A null parent shows nothing. */
void showConfirmDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void (int)> onResult);

} // namespace WexDialog
