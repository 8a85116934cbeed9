/*
 * ConfirmContent builds the header row, a centred message and one or two buttons, and sizes itself
 * to fit the message. resized places the rows from the top and the buttons 54 px above the bottom.
 * showConfirmDialog passes a factory to showEmbeddedDialog and wires OK to close(1) and Cancel to
 * close(0). It also gives the host the content's dialog look-and-feel.
 */
#include "ConfirmContent.h"

#include "DialogHeader.h"
#include "EmbeddedDialog.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"

namespace WexDialog
{

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                const juce::String& confirmText, const juce::String& cancelText)
    : okButton ((confirmText.isEmpty() ? juce::String ("OK") : confirmText).toUpperCase(),
                EmbeddedFonts::montserratMediumStrict (16.0f)),
      cancelButton ((cancelText.isEmpty() ? juce::String ("CANCEL") : cancelText).toUpperCase(),
                    EmbeddedFonts::montserratMediumStrict (16.0f))
{
    setUpHeaderRow (headerLabel, titleLabel, title);

    messageLabel.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setText (message, juce::dontSendNotification);

    for (auto* b : { &okButton, &cancelButton })
        setUpDialogButton (*b);

    for (auto* c : std::initializer_list<juce::Component*> { &headerLabel, &titleLabel, &messageLabel, &okButton, &cancelButton })
        addAndMakeVisible (*c);

    // Visibility follows the cancel text, and resized reads it to decide whether to centre OK
    // alone.
    cancelButton.setVisible (cancelText.isNotEmpty());

    // The width passed in matches the message label's width in resized. A message 100 px high
    // gives 212; a 20 px line gives 132, which is raised to 180.
    setSize (width, juce::jlimit (minHeight, maxHeight, messageLabel.getTextHeightForWidth (width - 28) + 112));
}

void ConfirmContent::resized()
{
    const auto w = getWidth(), h = getHeight();

    layoutHeaderRow (headerLabel, titleLabel, w, h, 40);

    const auto c = juce::jmin (h, 40);
    // The message takes what is left after the header, minus the 100 px kept for the buttons. For
    // h = 212: c = 40, m = min(172, 112) = 112, so the label is at y 46 with height 100.
    const auto m = juce::jmin (h - c, juce::jmax (h - 100, 0));
    messageLabel.setBounds (14, c + 6, juce::jmax (w - 28, 0), juce::jmax (m - 12, 0));

    const auto top = h - 54;

    if (cancelButton.isVisible())
    {
        // Two 128 px buttons with a 20 px gap take 276 px. At w = 480, OK starts at 102 and Cancel
        // at 250.
        const auto x0 = (w - 276) / 2;
        okButton.setBounds (x0, top, 128, 32);
        cancelButton.setBounds (x0 + 148, top, 128, 32);
    }
    else
    {
        okButton.setBounds ((w - 128) / 2, top, 128, 32);
    }
}

void showConfirmDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void (int)> onResult)
{
    showEmbeddedDialog<ConfirmContent> (
        parent,
        [=] { return new ConfirmContent (title, message, confirmText, cancelText); },
        [] (ConfirmContent* content, juce::Component* host, std::function<void (int)> close)
        {
            if (content == nullptr || host == nullptr)
                return;

            content->okButton.onClick = [close] { close (1); };
            content->cancelButton.onClick = [close] { close (0); };

            // Only sets the host's look-and-feel when it differs from the content's.
            if (&host->getLookAndFeel() != &content->getDialogLookAndFeel())
                host->setLookAndFeel (&content->getDialogLookAndFeel());
        },
        [onResult] (ConfirmContent*, int result)
        {
            if (onResult != nullptr)
                onResult (result);
        });
}

} // namespace WexDialog
