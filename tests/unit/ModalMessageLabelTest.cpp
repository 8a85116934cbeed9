/*
 * Tests a read-only message label that wraps its text, centres it when it fits, and scrolls it
 * from the top with a 10-pixel bar when it does not. The Fixture puts the label in a parent that
 * counts wheel events, sizes it, and paints it into an image. It then finds the first and last
 * rows with ink. breakWordsWiderThan is tested on its own; it inserts newlines only inside words
 * too wide for a line.
 */
#include "toolkit/dialogs/ModalMessageLabel.h"
#include "support/SyntheticMouse.h"
#include "support/WheelEvent.h"

#include <gtest/gtest.h>

using wexLAB::ui::ModalMessageLabel;

namespace
{
    // The font is loaded once, from a file under the source directory, so text measurements do not
    // depend on the fonts installed on the machine.
    juce::Font messageFont (float height)
    {
        static auto typeface = []
        {
            juce::MemoryBlock data;
            juce::File (PIKFOLD_SOURCE_DIR).getChildFile ("resources/fonts/MontserratMedium.ttf").loadFileAsData (data);
            return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        }();

        return juce::Font (typeface).withHeight (height);
    }

    /** A parent that records wheel events reaching it. */
    struct Parent : juce::Component
    {
        // The count shows whether the label passed a wheel event on to its parent.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override  { ++wheels; }
        int wheels = 0;
    };

    struct Fixture
    {
        explicit Fixture (const juce::String& text, int w = 300, int h = 0)
        {
            label.setFont (messageFont (16.0f));
            label.setColour (juce::Label::textColourId, juce::Colours::white);
            label.setText (text, juce::dontSendNotification);
            parent.addAndMakeVisible (label);
            parent.setSize (w, 400);
            // A height of 0 makes the label exactly as tall as its text needs at width w.
            label.setBounds (0, 0, w, h > 0 ? h : label.getTextHeightForWidth (w));
        }

        /** Rows of the rendered label that hold any ink: (first, last), -1 when none. */
        std::pair<int, int> inkRows()
        {
            // The image starts fully transparent, so any pixel with alpha above zero is ink from
            // the label.
            juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
            {
                juce::Graphics g (image);
                label.paint (g);
            }

            int first = -1, last = -1;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() > 0)
                    {
                        if (first < 0) first = y;
                        last = y;
                        // Once one pixel in a row has ink, the rest of that row does not matter.
                        break;
                    }

            return { first, last };
        }

        void wheel (float deltaY, bool smooth = false)
        {
            label.mouseWheelMove (testsupport::mouseEvent (label, { 10.0f, 10.0f }, {}),
                                  testsupport::wheel (deltaY, false, smooth));
        }

        Parent parent;
        ModalMessageLabel label;
    };

    const juce::String lines (int n)
    {
        juce::StringArray a;
        for (int i = 0; i < n; ++i)
            a.add ("Line " + juce::String (i + 1));
        return a.joinIntoString ("\n");
    }
}

TEST (ModalMessageLabel, SetUpAsAReadOnlyCentredMessage)
{
    ModalMessageLabel label;
    EXPECT_EQ (label.getMinimumHorizontalScale(), 1.0f);
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());
    EXPECT_FALSE (label.getScrollBar().isVisible());
    EXPECT_EQ (label.getScrollBar().getSingleStepSize(), 20.0);
    EXPECT_EQ (label.getScrollBar().findColour (juce::ScrollBar::thumbColourId), juce::Colour (0x80ffffffu));
    // An empty label still measures 4; the other tests subtract this fixed part before comparing
    // with line heights.
    EXPECT_EQ (label.getTextHeightForWidth (300), 4);
}

TEST (ModalMessageLabel, TextHeightGrowsByLinesAndWraps)
{
    Fixture one (lines (1));
    const auto lineHeight = one.label.getTextHeightForWidth (300) - 4;
    EXPECT_NEAR (lineHeight, messageFont (16.0f).getHeight(), 1.0);

    Fixture three (lines (3));
    EXPECT_NEAR (three.label.getTextHeightForWidth (300) - 4, 3 * lineHeight, 2.0);

    // A long word with no spaces still wraps (by character) in a narrow label.
    Fixture narrow (juce::String::repeatedString ("W", 40), 100);
    // Forty W's in a 100-pixel label must wrap by character onto more than three lines.
    EXPECT_GT (narrow.label.getTextHeightForWidth (100) - 4, 3 * lineHeight);
    // The 14 pixels on the right are not used for text.
    EXPECT_GT (narrow.label.getTextHeightForWidth (100), narrow.label.getTextHeightForWidth (114));
}

TEST (ModalMessageLabel, OnlyWordsWiderThanTheLineAreBrokenByCharacter)
{
    const auto font = messageFont (16.0f);

    // Text whose words all fit in 200 pixels comes back unchanged, including empty text, runs of
    // spaces and CRLF line ends.
    for (const auto* text : { "", "Save preset?", "Two words\non two lines", "  spaced  \r\n out " })
        EXPECT_EQ (wexLAB::ui::breakWordsWiderThan (text, font, 200.0f), juce::String (text));

    const juce::String longName ("Preset name: " + juce::String::repeatedString ("AbcdefghW", 12) + " ends here");
    const auto broken = wexLAB::ui::breakWordsWiderThan (longName, font, 150.0f);
    // Only newlines are inserted, so removing them restores the original string exactly.
    EXPECT_EQ (broken.removeCharacters ("\n"), longName);

    // Every word now fits a line; the layout wraps between words as usual.
    auto words = juce::StringArray::fromTokens (broken, " \n", {});
    // The 108-character run is split into several pieces, and with the four short words that gives
    // at least ten tokens.
    EXPECT_GE (words.size(), 10);
    for (auto& word : words)
        EXPECT_LE (font.getStringWidthFloat (word), 150.0f) << word;

    // Narrower than one character: one character per line.
    EXPECT_EQ (wexLAB::ui::breakWordsWiderThan ("WWW", font, 1.0f), "W\nW\nW");
}

TEST (ModalMessageLabel, FittingTextIsCentredWithoutScrollBar)
{
    // The label is 200 pixels tall, well above what two lines need, so the text fits.
    Fixture f (lines (2), 300, 200);
    EXPECT_FALSE (f.label.getScrollBar().isVisible());

    const auto [top, bottom] = f.inkRows();
    ASSERT_GE (top, 0);
    // The middle of the ink rows should sit near 100, half of the 200-pixel height.
    EXPECT_NEAR ((top + bottom) * 0.5, 100.0, 6.0);

    // The wheel does nothing and is not passed on.
    f.wheel (-1.0f);
    EXPECT_EQ (f.label.getScrollBar().getCurrentRangeStart(), 0.0);
    EXPECT_EQ (f.parent.wheels, 0);
}

TEST (ModalMessageLabel, OverflowingTextScrollsFromTheTopByWheel)
{
    const auto text = lines (16);
    Fixture f (text);
    const auto fullHeight = f.label.getHeight();
    // A label even one pixel shorter than its text already shows the scroll bar.
    f.label.setSize (300, fullHeight - 1);      // one pixel too short

    auto& bar = f.label.getScrollBar();
    EXPECT_TRUE (bar.isVisible());
    // The bar takes the rightmost 10 pixels (x 290 to 300) at the full label height.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (290, 0, 10, fullHeight - 1));
    EXPECT_EQ (bar.getCurrentRangeStart(), 0.0);
    // Overflowing text is drawn from the top rather than centred.
    EXPECT_NEAR (f.inkRows().first, 0, 6);

    // Now much shorter: 100 px of 16 lines.
    f.label.setSize (300, 100);
    // The largest start position is the scrollable height minus the 100 visible pixels.
    const auto limit = bar.getMaximumRangeLimit() - 100.0;
    ASSERT_GT (limit, 60.0);

    struct Step { const char* name; float deltaY; bool smooth; double expectedStart; };
    // Each expectation starts where the previous step left off. Smooth scrolling goes down to 51.2
    // and back to 0. A notch goes down 140, or to the limit if that is closer. A larger delta
    // stops at the limit, a notch up gives limit minus 140, and the last step stops at 0.
    const Step steps[] = {
        { "smooth down",   -0.1f, true,  51.2 },
        { "smooth up",      0.1f, true,  0.0 },
        { "notch down",    -1.0f, false, juce::jmin (140.0, limit) },
        { "past the end",  -5.0f, false, limit },
        { "notch up",       1.0f, false, juce::jmax (0.0, limit - 140.0) },
        { "past the top",   5.0f, false, 0.0 },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        f.wheel (s.deltaY, s.smooth);
        EXPECT_NEAR (bar.getCurrentRangeStart(), s.expectedStart, 1e-3);
    }

    // Wheel events are consumed even when the scroll position is already at either end.
    EXPECT_EQ (f.parent.wheels, 0);

    // Scrolled down, the first ink row moves up by the scroll position.
    f.wheel (-1.0f);
    const auto scrolled = bar.getCurrentRangeStart();
    // A large upward wheel returns to the top so the unscrolled first ink row can be read.
    f.wheel (10.0f);
    const auto atTop = f.inkRows().first;
    f.wheel (-1.0f);
    EXPECT_EQ (bar.getCurrentRangeStart(), scrolled);
    // Scrolled by at least a line: the first line is gone from the top.
    EXPECT_TRUE (f.inkRows().first != atTop || scrolled == 0.0);

    // New text starts at the top again.
    f.label.setText (text + "\nMore", juce::dontSendNotification);
    // Setting new text resets the scroll position to the top.
    EXPECT_EQ (bar.getCurrentRangeStart(), 0.0);
}

TEST (ModalMessageLabel, FontChangeIsLaidOutBeforeDrawing)
{
    Fixture f (lines (3), 300, 200);
    const auto before = f.label.getLaidOutTextHeight();

    f.label.setFont (messageFont (32.0f));
    // Painting alone must apply the new font's layout, since the laid-out height is read right
    // after painting.
    f.inkRows();  // paints
    // Doubling the font height roughly doubles the layout height, and three lines at 32 still fit
    // in 200 pixels.
    EXPECT_NEAR (f.label.getLaidOutTextHeight(), 2.0f * before, 4.0f);
    EXPECT_FALSE (f.label.getScrollBar().isVisible());

    f.label.setFont (messageFont (80.0f));
    f.inkRows();
    // At 80, three lines no longer fit in 200 pixels, so the bar appears.
    EXPECT_TRUE (f.label.getScrollBar().isVisible());
}
