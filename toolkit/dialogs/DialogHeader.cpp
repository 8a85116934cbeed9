/*
 * Shared pieces of every dialog: header-row labels, header-row layout and the dialog button face.
 * The header label is sized to its measured text width, so the title starts right after it and
 * takes the rest of the row. setUpHeaderRow sets text, fonts and colour once; layoutHeaderRow must
 * use the same bold font to measure the header.
 */
#include "DialogHeader.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/widgets/BarButton.h"

#include <cmath>

namespace WexDialog
{

namespace
{
    const juce::Colour headerColour { 0xFFF2F0E9u };
}

int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    // A width of 1e10 keeps the text on one line, so the bounding box gives its single-line width.
    glyphs.addJustifiedText (font, text, 0.0f, 0.0f, 1.0e10f, juce::Justification::left);
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
}

void setUpHeaderRow (juce::Label& headerLabel, juce::Label& titleLabel, const juce::String& title)
{
    headerLabel.setText (headerText, juce::dontSendNotification);
    headerLabel.setFont (EmbeddedFonts::montserratBoldStrict (16.0f));
    headerLabel.setColour (juce::Label::textColourId, headerColour);
    headerLabel.setJustificationType (juce::Justification::centredLeft);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
    titleLabel.setColour (juce::Label::textColourId, headerColour);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
}

void layoutHeaderRow (juce::Label& headerLabel, juce::Label& titleLabel, int w, int h, int rowLimit)
{
    // The row is inset 6 px at top and bottom and 12 px at each side. For h = 212 and rowLimit 40,
    // the row is 28 high.
    const auto c = juce::jmin (h, rowLimit);
    const auto rowWidth = juce::jmax (w - 24, 0);
    const auto rowHeight = juce::jmax (c - 12, 0);
    // For w = 480 the row is 456 wide. A header measuring 90 gets 100, and the title starts at x
    // 112 with 356.
    const auto headerWidth = juce::jmin (rowWidth, measureTextWidth (headerLabel.getText(),
                                                                     EmbeddedFonts::montserratBoldStrict (16.0f)) + 10);

    headerLabel.setBounds (12, 6, headerWidth, rowHeight);
    titleLabel.setBounds (12 + headerWidth, 6, rowWidth - headerWidth, rowHeight);
}

void setUpDialogButton (BarButton& button)
{
    button.setDrawOutline (false);
    button.setLightText (true);
    button.setFilledStyle();
    button.setAlwaysBlendHover();
    button.setCornerRadius (12.0f);
    button.setRoundedCorners (true, true, true, true);
}

} // namespace WexDialog
