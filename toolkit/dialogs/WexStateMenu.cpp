/*
 * Builds the four-row state menu. The constructor gives every row the same style through setUpRow.
 * It then rounds only the top corners of the first row and the bottom corners of the last, so the
 * stack reads as one block. It disables Paste when asked. Each click runs the row's action and
 * then onDone, read from the menu only if it still exists.
 */
#include "WexStateMenu.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"

WexStateMenu::WexStateMenu (const juce::String& firstText, bool pasteEnabled,
                            std::function<void()> onFirst, std::function<void()> onCopy,
                            std::function<void()> onPaste, std::function<void()> onReset,
                            std::function<void()> done)
    : firstButton (firstText, EmbeddedFonts::montserratMediumStrict (18.0f)),
      copyButton ("Copy state", EmbeddedFonts::montserratMediumStrict (18.0f)),
      pasteButton ("Paste state", EmbeddedFonts::montserratMediumStrict (18.0f)),
      resetButton ("Reset to default", EmbeddedFonts::montserratMediumStrict (18.0f)),
      onDone (std::move (done))
{
    setUpRow (firstButton, std::move (onFirst));
    setUpRow (copyButton, std::move (onCopy));
    setUpRow (pasteButton, std::move (onPaste));
    setUpRow (resetButton, std::move (onReset));

    firstButton.setRoundedCorners (true, true, false, false);
    copyButton.setRoundedCorners (false, false, false, false);
    pasteButton.setRoundedCorners (false, false, false, false);
    resetButton.setRoundedCorners (false, false, true, true);

    pasteButton.setEnabled (pasteEnabled);
    setOpaque (false);
}

void WexStateMenu::setUpRow (BarButton& row, std::function<void()> action)
{
    row.setDrawOutline (false);
    row.setLightText (true);
    row.setTextJustification (juce::Justification::centredLeft);
    row.setTextIndent (16);
    row.setMenuStyle();
    row.setCornerRadius (12.0f);

    // The safe pointer is captured by value so a click can tell afterwards whether its action
    // deleted the menu.
    row.onClick = [safeMenu = juce::Component::SafePointer<WexStateMenu> (this), action = std::move (action)]
    {
        // The action may delete the menu and with it this closure: work on copies.
        auto menuPointer = safeMenu;

        if (auto rowAction = action)
            rowAction();

        // If the action deleted the menu, getComponent gives null and onDone is skipped; otherwise
        // onDone is read from the menu at click time, so later reassignments count.
        if (auto* menu = menuPointer.getComponent())
            if (auto done = menu->onDone)
                done();
    };

    addAndMakeVisible (row);
}

void WexStateMenu::resized()
{
    const auto w = getWidth(), h = getHeight();
    int y = 0;

    for (auto* row : { &firstButton, &copyButton, &pasteButton, &resetButton })
    {
        // Rows fill from the top at rowHeight, and the last ones shrink or vanish when the menu is
        // short: h = 100 gives 32, 32, 32, 4; h = 60 gives 32, 28, 0, 0.
        const auto rowH = juce::jmin (juce::jmax (h - y, 0), rowHeight);
        row->setBounds (0, y, w, rowH);
        y += rowH;
    }
}
