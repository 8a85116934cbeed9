/*
 * Checks, in a real window, that a text field drawn with the dialog look-and-feel shows a white
 * edge only while it holds the keyboard focus. A pixel of its top edge is read before it has the
 * focus, while it has it, and after the focus moves to a second field.
 */
#include "toolkit/lookandfeel/WexDialogLookAndFeel.h"

#include "support/TestWindow.h"

#include <gtest/gtest.h>

TEST (DialogFieldWindow, WhiteRingShowsOnlyWhileTheFieldHasFocus)
{
    testsupport::TestWindow window;
    WexDialogLookAndFeel lnf;
    juce::TextEditor field, other;
    field.setLookAndFeel (&lnf);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF202020u));
    window.addAndMakeVisible (field);
    window.addAndMakeVisible (other);
    field.setBounds (20, 20, 200, 40);
    other.setBounds (20, 100, 200, 40);

    // Column 100 of row 0 is the middle of the 200-pixel-wide field's top row, where the ring
    // would cover the background colour.
    const auto topEdge = [&] { return field.createComponentSnapshot (field.getLocalBounds()).getPixelAt (100, 0); };

    EXPECT_EQ (topEdge().getARGB(), 0xFF202020u);

    field.grabKeyboardFocus();
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return field.hasKeyboardFocus (true); }));
    EXPECT_EQ (topEdge().getARGB(), 0xFFFFFFFFu);

    other.grabKeyboardFocus();
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return ! field.hasKeyboardFocus (true); }));
    EXPECT_EQ (topEdge().getARGB(), 0xFF202020u);

    field.setLookAndFeel (nullptr);
}
