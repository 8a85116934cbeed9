/*
 * Checks the dialog contents built on the embedded dialog host. It covers text measurement, the
 * sizes and layouts of the confirm, text input and preset name contents, and the result each way
 * of closing delivers. Layout tests build contents directly and read their child bounds. Result
 * tests open a dialog over a TrackingParent through showConfirmDialog or showPresetNameDialog, act
 * on the content found in the top host, then pump messages so the result callback has run.
 */
#include "toolkit/dialogs/ConfirmContent.h"
#include "toolkit/dialogs/DialogHeader.h"
#include "toolkit/dialogs/PresetNameContent.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"

#include "support/DialogTestSupport.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using WexDialog::ConfirmContent;
using WexDialog::PresetNameContent;
using WexDialog::TextInputContent;

namespace
{
    const juce::String oneLine { "Delete this preset?" };

    juce::String lines (int n)
    {
        juce::StringArray a;
        for (int i = 0; i < n; ++i)
            a.add ("Line " + juce::String (i + 1));
        return a.joinIntoString ("\n");
    }

    // Expected header width: the measured width of the header text in the bold 16-point face, plus
    // 10.
    int headerWidth()
    {
        return WexDialog::measureTextWidth ("wexLAB  |", EmbeddedFonts::montserratBoldStrict (16.0f)) + 10;
    }

    /** The content of the dialog open over a parent. */
    template <typename Content>
    Content* contentOf (juce::Component& parent)
    {
        // Returns null when no host is open or its content is of another type, so callers assert
        // before using it.
        auto* host = testsupport::topHost (parent);
        return host != nullptr ? dynamic_cast<Content*> (host->getDialogContent()) : nullptr;
    }
}

TEST (DialogContents, MeasuredTextWidthLeavesTrailingBlanksOut)
{
    const auto font = EmbeddedFonts::montserratMediumStrict (16.0f);

    // Empty text measures 0 and trailing blanks add nothing, while the blanks and bar after
    // "wexLAB" do add width.
    EXPECT_EQ (WexDialog::measureTextWidth ({}, font), 0);
    EXPECT_EQ (WexDialog::measureTextWidth ("wexLAB  |   ", font), WexDialog::measureTextWidth ("wexLAB  |", font));
    EXPECT_GT (WexDialog::measureTextWidth ("wexLAB  |", font), WexDialog::measureTextWidth ("wexLAB", font));
    // The integer width may fall up to 2 pixels short of the font's own float width.
    EXPECT_GE ((float) WexDialog::measureTextWidth ("Montserrat", font), font.getStringWidthFloat ("Montserrat") - 2.0f);
    EXPECT_GT (WexDialog::measureTextWidth ("ab", font.withHeight (32.0f)), WexDialog::measureTextWidth ("ab", font));
}

TEST (DialogContents, ConfirmDialogIsAsHighAsItsMessageWithinLimits)
{
    struct Case { const char* name; juce::String message; int height; };
    // The unclamped height: the message label's text height at the 452-pixel label width, plus 112
    // for the rest of the dialog.
    const auto measured = [] (const juce::String& m)
    {
        ConfirmContent probe ("T", m, {}, {});
        return probe.messageLabel.getTextHeightForWidth (452) + 112;
    };
    // One line is raised to the 180 minimum and 40 lines are capped at 360. Six lines fall between
    // the two, as checked after the loop.
    const Case cases[] = {
        { "one line",  oneLine,    180 },
        { "six lines", lines (6),  measured (lines (6)) },
        { "40 lines",  lines (40), 360 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ConfirmContent content ("Title", c.message, "ok", "cancel");
        // Width is fixed at 480. The label sits at x 14, y 46 and takes the height left after the
        // 112.
        EXPECT_EQ (content.getWidth(), 480);
        EXPECT_EQ (content.getHeight(), c.height);
        EXPECT_EQ (content.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, c.height - 112));
        EXPECT_EQ (content.messageLabel.getText(), c.message);
    }

    EXPECT_GT (measured (lines (6)), 180);
    EXPECT_LT (measured (lines (6)), 360);
    // The label is exactly as high as its text at its width.
    EXPECT_EQ (ConfirmContent ("T", lines (6), {}, {}).messageLabel.getHeight(),
               ConfirmContent ("T", lines (6), {}, {}).messageLabel.getTextHeightForWidth (452));
}

TEST (DialogContents, ConfirmButtonsShowTheirTextsInCapitalsAndCentre)
{
    struct Case { juce::String confirm, cancel, okText, cancelText; bool cancelShown; int okX, cancelX; };
    // Button texts are upper-cased, and an empty confirm text shows OK. An empty cancel text hides
    // the cancel button, whose text stays CANCEL.
    const Case cases[] = {
        { "Overwrite", "cancel", "OVERWRITE", "CANCEL", true, 102, 250 },
        { "delete", "keep it", "DELETE", "KEEP IT", true, 102, 250 },
        { "", "no", "OK", "NO", true, 102, 250 },
        { "ok", "", "OK", "CANCEL", false, 176, -1 },   // a report: one button
        { "", "", "OK", "CANCEL", false, 176, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.confirm + " / " + c.cancel);
        ConfirmContent content ("Title", oneLine, c.confirm, c.cancel);
        // Buttons are 128 by 32 with their top 54 above the bottom. Two buttons with a 20 gap span
        // 276, so the pair starts at (480 - 276) / 2 = 102 and cancel at 250. One button alone
        // sits at (480 - 128) / 2 = 176.
        const auto top = content.getHeight() - 54;

        EXPECT_EQ (content.okButton.getButtonText(), c.okText);
        EXPECT_EQ (content.cancelButton.getButtonText(), c.cancelText);
        EXPECT_EQ (content.cancelButton.isVisible(), c.cancelShown);
        EXPECT_EQ (content.okButton.getBounds(), juce::Rectangle<int> (c.okX, top, 128, 32));
        if (c.cancelShown)
        {
            EXPECT_EQ (content.cancelButton.getBounds(), juce::Rectangle<int> (c.cancelX, top, 128, 32));
        }
    }
}

TEST (DialogContents, HeaderKeepsItsMeasuredWidthAndTheTitleTakesTheRest)
{
    struct Case { int w, h; int rowHeight; };
    const auto hw = headerWidth();

    ConfirmContent confirm ("A title far too long to fit into the row of a dialog of this width, really", oneLine, {}, {});
    PresetNameContent name ("Save Preset", "Name", "x");

    // In both contents, child 0 is the header label and child 1 is the title.
    for (auto* content : std::initializer_list<juce::Component*> { &confirm, &name })
    {
        auto* header = dynamic_cast<juce::Label*> (content->getChildComponent (0));
        auto* title = dynamic_cast<juce::Label*> (content->getChildComponent (1));
        ASSERT_NE (header, nullptr);
        ASSERT_NE (title, nullptr);
        EXPECT_EQ (header->getText(), "wexLAB  |");

        // The row height is 12 less than 40 for the confirm content and 12 less than 48 for the
        // name content. At a height of 20 it shrinks to 8.
        const int limit = content == &confirm ? 40 : 48;
        const Case cases[] = { { content->getWidth(), content->getHeight(), limit - 12 }, { 60, 100, limit - 12 }, { 300, 20, 8 } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
            content->setSize (c.w, c.h);
            // The row is inset 12 on each side. The header keeps its measured width up to the
            // whole row, and the long title only takes the remainder; at width 60 the header gets
            // at most 36.
            const auto rowWidth = c.w - 24;
            const auto expectedHeader = juce::jmin (rowWidth, hw);
            EXPECT_EQ (header->getBounds(), juce::Rectangle<int> (12, 6, expectedHeader, c.rowHeight));
            EXPECT_EQ (title->getBounds(), juce::Rectangle<int> (12 + expectedHeader, 6, rowWidth - expectedHeader, c.rowHeight));
        }
    }
}

TEST (DialogContents, ConfirmDialogDeliversOneResultPerWayOfClosing)
{
    struct Case { const char* name; juce::String cancel; std::function<void (ConfirmContent&, WexDialog::EmbeddedDialogHost&)> act; int result; };
    // Builds an action that sends a key to the host rather than to the content.
    const auto keyPress = [] (int code) { return [code] (ConfirmContent&, WexDialog::EmbeddedDialogHost& h) { h.keyPressed (juce::KeyPress (code)); }; };
    // Confirm and Return give 1, while cancel and Escape give 0, also when only one button is
    // shown.
    const Case cases[] = {
        { "confirm button", "cancel", [] (ConfirmContent& c, WexDialog::EmbeddedDialogHost&) { c.okButton.triggerClick(); }, 1 },
        { "cancel button", "cancel", [] (ConfirmContent& c, WexDialog::EmbeddedDialogHost&) { c.cancelButton.triggerClick(); }, 0 },
        { "Escape", "cancel", keyPress (juce::KeyPress::escapeKey), 0 },
        { "Return", "cancel", keyPress (juce::KeyPress::returnKey), 1 },
        { "single button", "", [] (ConfirmContent& c, WexDialog::EmbeddedDialogHost&) { c.okButton.triggerClick(); }, 1 },
        { "single button, Escape", "", keyPress (juce::KeyPress::escapeKey), 0 },
        { "single button, Return", "", keyPress (juce::KeyPress::returnKey), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testsupport::TrackingParent parent;
        parent.setSize (800, 500);
        std::vector<int> results;

        // The lowercase "overwrite" must appear as OVERWRITE on the confirm button.
        WexDialog::showConfirmDialog (&parent, "Overwrite Preset", "Replace it?", "overwrite", c.cancel,
                                      [&] (int r) { results.push_back (r); });

        auto* host = testsupport::topHost (parent);
        auto* content = contentOf<ConfirmContent> (parent);
        ASSERT_NE (content, nullptr);
        // The host draws with the content's look-and-feel.
        EXPECT_EQ (&host->getLookAndFeel(), &content->getDialogLookAndFeel());
        EXPECT_EQ (content->titleLabel.getText(), "Overwrite Preset");
        EXPECT_EQ (content->okButton.getButtonText(), "OVERWRITE");

        c.act (*content, *host);
        testsupport::pumpMessages (20);
        // Exactly one result per way of closing, once messages have been pumped.
        EXPECT_EQ (results, std::vector<int> ({ c.result }));
    }

    // Without a parent nothing shows and nobody is called.
    int calls = 0;
    WexDialog::showConfirmDialog (nullptr, "T", "M", {}, {}, [&] (int) { ++calls; });
    testsupport::pumpMessages (20);
    EXPECT_EQ (calls, 0);
}

TEST (DialogContents, TextInputPlacesItsButtonsBySingleOrMultiLine)
{
    // The last argument chooses a single-line field that lets Return confirm, or a multi-line
    // field that does not.
    TextInputContent single ("Title", "Name", "text", true);
    TextInputContent multi ("Title", "Notes", "text", false);

    // 640 by 384, so the buttons' top is at 384 - 54 = 330.
    EXPECT_EQ (single.getBounds().getWidth(), 640);
    EXPECT_EQ (single.getHeight(), 384);
    EXPECT_TRUE (single.acceptsReturnKey());
    EXPECT_FALSE (multi.acceptsReturnKey());
    EXPECT_FALSE (single.editor.isMultiLine());
    EXPECT_TRUE (multi.editor.isMultiLine());
    EXPECT_EQ (single.cancelButton.getButtonText(), "CANCEL");

    // Two buttons centre as in the confirm dialog: (640 - 276) / 2 = 182. Three buttons with 20
    // gaps span 424 and start at (640 - 424) / 2 = 108.
    EXPECT_FALSE (single.extraButton.isVisible());
    EXPECT_EQ (single.actionButton.getBounds(), juce::Rectangle<int> (182, 330, 128, 32));
    EXPECT_EQ (single.cancelButton.getBounds(), juce::Rectangle<int> (330, 330, 128, 32));

    EXPECT_TRUE (multi.extraButton.isVisible());
    EXPECT_EQ (multi.extraButton.getBounds(), juce::Rectangle<int> (108, 330, 128, 32));
    EXPECT_EQ (multi.actionButton.getBounds(), juce::Rectangle<int> (256, 330, 128, 32));
    EXPECT_EQ (multi.cancelButton.getBounds(), juce::Rectangle<int> (404, 330, 128, 32));

    // Short message: 40 for the message row, the field takes what the buttons leave.
    EXPECT_EQ (single.messageLabel.getBounds(), juce::Rectangle<int> (12, 54, 616, 28));
    // The field top is at 54 + 40 = 94, and its bottom at 306 leaves 24 above the buttons.
    EXPECT_EQ (single.editor.getBounds(), juce::Rectangle<int> (24, 94, 592, 212));

    // A taller message pushes the field down, by at most 80.
    TextInputContent tall ("Title", lines (12), "text", true);
    EXPECT_EQ (tall.messageLabel.getHeight(), 68);
    // The message row grows to its 80 cap, so the field starts at 54 + 80 = 134. The label is 12
    // less than its row in both cases: 28 of 40 and 68 of 80.
    EXPECT_EQ (tall.editor.getY(), 48 + 6 + 80);
}

TEST (DialogContents, NameDialogLaysOutItsMessageAndFieldByTheMessageHeight)
{
    // A one-line message gives 640 by 224, action text SAVE and a 15-point message.
    PresetNameContent one ("Save Preset", "Enter a name for the preset.", "Kick 2");
    EXPECT_EQ (one.getWidth(), 640);
    EXPECT_EQ (one.getHeight(), 224);
    EXPECT_EQ (one.actionButton.getButtonText(), "SAVE");
    EXPECT_EQ (one.messageLabel.getFont().getHeight(), 15.0f);
    // The label is 24 high at y 77. The field lies 14 below it at 77 + 24 + 14 = 115 and is 32
    // high, and the buttons sit at 224 - 54 = 170.
    EXPECT_EQ (one.messageLabel.getBounds(), juce::Rectangle<int> (12, 77, 616, 24));
    EXPECT_EQ (one.editor.getBounds(), juce::Rectangle<int> (24, 115, 592, 32));
    EXPECT_EQ (one.actionButton.getBounds(), juce::Rectangle<int> (182, 170, 128, 32));
    EXPECT_EQ (one.cancelButton.getBounds(), juce::Rectangle<int> (330, 170, 128, 32));
    EXPECT_FALSE (one.extraButton.isVisible());

    // For longer messages the label grows with its text up to 36 and shows a scroll bar beyond
    // that. The field stays 14 below the label and 32 high.
    for (int n : { 2, 3, 8 })
    {
        SCOPED_TRACE (n);
        PresetNameContent c ("Save Preset", lines (n), "x");
        const auto t = c.messageLabel.getTextHeightForWidth (616);
        ASSERT_GE (t, 24);
        EXPECT_EQ (c.messageLabel.getHeight(), juce::jmin (t, 36));
        EXPECT_EQ (c.editor.getY(), c.messageLabel.getBottom() + 14);
        EXPECT_EQ (c.editor.getHeight(), 32);
        EXPECT_EQ (c.messageLabel.getScrollBar().isVisible(), t > 36);
    }
}

TEST (DialogContents, NameDialogDeliversTheResultWithTheFieldsText)
{
    struct Case { const char* name; std::function<void (PresetNameContent&)> act; int result; juce::String text; };
    // The callback gets the field's text with the result, on CANCEL too. Empty and blank names are
    // delivered as typed, neither trimmed nor refused.
    const Case cases[] = {
        { "SAVE", [] (PresetNameContent& c) { c.actionButton.triggerClick(); }, 1, "Kick 2" },
        { "typed, then SAVE", [] (PresetNameContent& c) { c.editor.insertTextAtCaret ("Sub"); c.actionButton.triggerClick(); }, 1, "Sub" },
        { "CANCEL reads the field too", [] (PresetNameContent& c) { c.editor.insertTextAtCaret ("Half"); c.cancelButton.triggerClick(); }, 0, "Half" },
        { "Return in the field", [] (PresetNameContent& c) { c.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 1, "Kick 2" },
        { "empty name as typed", [] (PresetNameContent& c) { c.editor.clear(); c.actionButton.triggerClick(); }, 1, "" },
        { "blank name as typed", [] (PresetNameContent& c) { c.editor.setText ("   "); c.actionButton.triggerClick(); }, 1, "   " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testsupport::TrackingParent parent;
        parent.setSize (800, 500);
        std::vector<std::pair<int, juce::String>> results;

        WexDialog::showPresetNameDialog (&parent, "Save Preset", "Enter a name", "Kick 2",
                                         [&] (int r, const juce::String& text) { results.emplace_back (r, text); });

        auto* content = contentOf<PresetNameContent> (parent);
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->editor.getHighlightedRegion(), juce::Range<int> (0, 6));   // the whole suggestion
        EXPECT_EQ (&testsupport::topHost (parent)->getLookAndFeel(), &content->getDialogLookAndFeel());

        c.act (*content);
        testsupport::pumpMessages (20);
        // Exactly one callback per case.
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0].first, c.result);
        EXPECT_EQ (results[0].second, c.text);
    }
}
