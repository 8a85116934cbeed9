/*
 * Builds the shared text-field dialog: header row, centred message, a styled field and up to three
 * buttons, with single- or multi-line mode fixed at construction. In single-line mode the field's
 * Return is routed to onReturn and the extra button is hidden. resized reads that button's
 * visibility to choose a two- or three-button row. Subclasses reuse the public members and may
 * replace the layout and size.
 */
#include "TextInputContent.h"

#include "DialogHeader.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"

namespace WexDialog
{

// The extra and action buttons start with empty text; whoever uses the dialog sets it, as
// PresetNameContent does with "SAVE".
TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText, bool isSingleLine)
    : extraButton ({}, EmbeddedFonts::montserratMediumStrict (16.0f)),
      actionButton ({}, EmbeddedFonts::montserratMediumStrict (16.0f)),
      cancelButton ("CANCEL", EmbeddedFonts::montserratMediumStrict (16.0f)),
      singleLine (isSingleLine)
{
    setUpHeaderRow (headerLabel, titleLabel, title);

    messageLabel.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setText (message, juce::dontSendNotification);

    editor.setMultiLine (! singleLine, true);
    editor.setReturnKeyStartsNewLine (! singleLine);
    editor.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
    editor.setJustification (juce::Justification::centred);
    editor.setPopupMenuEnabled (true);
    // Without the change message: nobody listens yet, and the framework would
    // send it later through the field's text value, which then puts this text
    // back over anything typed before the message loop ran once.
    editor.setText (initialText, false);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2D2D2Du));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42D368ACu));
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    editor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xFFD368ACu));
    editor.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    editor.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF383838u));

    // Only the single-line field gets a Return handler; the multi-line field keeps Return for new
    // lines.
    if (singleLine)
        editor.onReturnPressed = [this]
        {
            // Called on a copy, so the callback may reassign onReturn or close the dialog while it
            // runs.
            if (auto callback = onReturn)
                callback();
        };

    for (auto* b : { &extraButton, &actionButton, &cancelButton })
        setUpDialogButton (*b);

    for (auto* c : std::initializer_list<juce::Component*> { &headerLabel, &titleLabel, &messageLabel, &editor,
                                                              &extraButton, &actionButton, &cancelButton })
        addAndMakeVisible (*c);

    // Hidden in single-line mode; resized reads this visibility rather than the mode.
    extraButton.setVisible (! singleLine);

    setSize (640, 384);
}

bool TextInputContent::acceptsReturnKey() const
{
    // A multi-line field returns false, so Return alone inserts a line break and only Ctrl+Return
    // confirms.
    return singleLine;
}

void TextInputContent::resized()
{
    const auto w = getWidth(), h = getHeight();

    layoutHeaderRow (headerLabel, titleLabel, w, h, 48);

    const auto c = juce::jmin (h, 48);
    const auto rowWidth = juce::jmax (w - 24, 0);
    const auto t = messageLabel.getTextHeightForWidth (w - 24);
    // The message row is 40 for short text and otherwise text plus 12, capped at 80: t = 20 gives
    // 40, t = 50 gives 62, t = 100 gives 80.
    const auto g = t >= 28 ? juce::jmin (t + 12, 80) : 40;
    const auto mh = juce::jmin (h - c, g);

    messageLabel.setBounds (12, c + 6, rowWidth, juce::jmax (mh - 12, 0));
    // The field takes what is left above the button strip: at 640 by 384 with mh = 40 it sits at y
    // = 94 and is 384 - 48 - 40 - 84 = 212 high.
    editor.setBounds (24, c + 6 + mh, juce::jmax (w - 48, 0), juce::jmax (h - c - mh - 84, 0));

    // Buttons are 32 high at 54 above the bottom, leaving 22 pixels below them.
    const auto top = h - 54;

    if (extraButton.isVisible())
    {
        // Three 128-wide buttons with 20-pixel gaps span 424: at w = 640, x0 = 108, giving buttons
        // at 108, 256 and 404.
        const auto x0 = (w - 424) / 2;
        extraButton.setBounds (x0, top, 128, 32);
        actionButton.setBounds (x0 + 148, top, 128, 32);
        cancelButton.setBounds (x0 + 296, top, 128, 32);
    }
    else
    {
        const auto x0 = (w - 276) / 2;
        actionButton.setBounds (x0, top, 128, 32);
        cancelButton.setBounds (x0 + 148, top, 128, 32);
    }
}

} // namespace WexDialog
