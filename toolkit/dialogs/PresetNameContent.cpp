/*
 * Builds the preset-name dialog on the shared text-input content in single-line mode, with a
 * smaller message font, a shorter panel and a layout that centres the message and field
 * vertically. showPresetNameDialog hands creation, wiring and result delivery to
 * showEmbeddedDialog. The wiring step ties SAVE, CANCEL and Return to the close callback with 1 or
 * 0. The result step reads the field's text for onResult.
 */
#include "PresetNameContent.h"

#include "DialogHeader.h"
#include "EmbeddedDialog.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"

namespace WexDialog
{

PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message,
                                      const juce::String& defaultName)
    : TextInputContent (title, message, defaultName, true)
{
    // Replaces the base class's 640 by 384, so the smaller panel is laid out by this class's
    // resized.
    setSize (640, 224);

    messageLabel.setFont (EmbeddedFonts::montserratMediumStrict (15.0f));
    messageLabel.resized();
    messageLabel.repaint();
    resized();   // the message's height at the new font places the field

    actionButton.setButtonText ("SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth(), h = getHeight();

    layoutHeaderRow (headerLabel, titleLabel, w, h, 48);

    const auto d = juce::jmin (h, 48);
    const auto rowWidth = juce::jmax (w - 24, 0);
    const auto t = messageLabel.getTextHeightForWidth (w - 24);
    // The message row grows with its text but stays between 36 and 48: t = 20 gives 36, t = 30
    // gives 42, t = 60 is capped at 48.
    const auto l = t >= 24 ? juce::jmin (t + 12, 48) : 36;
    // Vertical slack split above and below: h = 224, d = 48, l = 36 gives m = 23, so the message
    // sits at y = 77 (height 24) and the field at y = 115, ending at 147, above the buttons at
    // 170.
    const auto m = juce::jmax ((h - d - l - 94) / 2, 0);

    messageLabel.setBounds (12, d + 6 + m, rowWidth, juce::jmax (l - 12, 0));
    editor.setBounds (24, d + 8 + l + m, juce::jmax (w - 48, 0), 32);

    // Two 128-wide buttons with a 20-pixel gap span 276: at w = 640, x0 = 182, so SAVE covers 182
    // to 310 and CANCEL 330 to 458.
    const auto x0 = (w - 276) / 2;
    actionButton.setBounds (x0, h - 54, 128, 32);
    cancelButton.setBounds (x0 + 148, h - 54, 128, 32);
}

void showPresetNameDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                           const juce::String& defaultName,
                           std::function<void (int, const juce::String&)> onResult)
{
    showEmbeddedDialog<PresetNameContent> (
        parent,
        [=] { return new PresetNameContent (title, message, defaultName); },
        [] (PresetNameContent* content, juce::Component* host, std::function<void (int)> close)
        {
            // With either pointer missing nothing is wired, so no button or Return closes the
            // dialog from here.
            if (content == nullptr || host == nullptr)
                return;

            content->actionButton.onClick = [close] { close (1); };
            content->cancelButton.onClick = [close] { close (0); };

            // The content's look-and-feel goes on the host only when it is not there yet, and the
            // content's children reach it through the parent chain.
            if (&host->getLookAndFeel() != &content->getDialogLookAndFeel())
                host->setLookAndFeel (&content->getDialogLookAndFeel());

            auto& field = content->editor;
            field.grabKeyboardFocus();
            field.setCaretPosition (0);
            // Caret at the start and the whole suggested name highlighted, so the first keystroke
            // replaces the name.
            field.setHighlightedRegion ({ 0, field.getText().length() });

            // Return in the single-line field closes with 1, the same result as SAVE.
            content->onReturn = [close] { close (1); };
        },
        [onResult] (PresetNameContent* content, int result)
        {
            // A missing content delivers an empty string with the result.
            if (onResult != nullptr)
                onResult (result, content != nullptr ? content->editor.getText() : juce::String());
        });
}

} // namespace WexDialog
