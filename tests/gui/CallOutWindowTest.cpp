// The call-out boxes of the preset menu and the A/B state menu, in a real
// window: they stay open until the user closes them, and their rows answer
// real mouse moves, clicks and wheel turns.

#include "toolkit/dialogs/CallOutLauncher.h"
#include "toolkit/dialogs/PresetCalloutContent.h"
#include "toolkit/dialogs/WexStateMenu.h"

#include "support/TestWindow.h"

#include <gtest/gtest.h>

namespace
{
    /** Call-out boxes that show only their content, as the editor's. */
    struct BareCallOutLook : public juce::LookAndFeel_V4
    {
        // Drawing no background and using a zero border make the box exactly as big as its
        // content, which the bounds checks below compare against the menu's own height.
        void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
        int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
    };

    // Gives each test a real window with one child component filling it and the look used for
    // every box. It also counts how often a box reports that it closed.
    struct Stage
    {
        Stage()
        {
            // Because the parent fills the window from its origin, rectangles given as launch
            // targets are the same in window and parent coordinates.
            window.addAndMakeVisible (parent);
            parent.setBounds (window.getLocalBounds());
        }

        // Converts a point local to component c into window coordinates, so clicks and moves can
        // be sent to the window at a row of any content.
        juce::Point<int> inWindow (juce::Component& c, juce::Point<int> p)  { return window.getLocalPoint (&c, p); }

        juce::CallOutBox& launch (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target)
        {
            // The close callback only counts calls, so each test can check that a box reported its
            // closing exactly once.
            auto& box = WexDialog::launchCallOutBox (std::move (content), target, &parent, [this] { ++closedCalls; });
            box.setLookAndFeel (&look);
            // With no arrow and no border, the box's top-left is where its content starts.
            box.setArrowSize (0.0f);
            return box;
        }

        testsupport::TestWindow window { 800, 600 };
        juce::Component parent;
        BareCallOutLook look;
        int closedCalls = 0;
    };

    PresetMenuRow row (int kind, const juce::String& id = {}, const juce::String& label = {}, bool selected = false)
    {
        return { kind, id, label, selected };
    }

    // With perFolder = 3 this yields 11 rows: FACTORY, three presets, USER, three presets, then
    // separator, save and delete.
    std::vector<PresetMenuRow> presetRows (int perFolder)
    {
        std::vector<PresetMenuRow> rows;
        for (const juce::String f : { "Factory", "User" })
        {
            rows.push_back (row (PresetMenuRow::folder, f, f.toUpperCase()));
            // Ids carry the folder, labels do not; for example "User/P0" is shown as "P0".
            for (int i = 0; i < perFolder; ++i)
                rows.push_back (row (PresetMenuRow::preset, f + "/P" + juce::String (i), "P" + juce::String (i)));
        }
        rows.push_back (row (PresetMenuRow::separator));
        rows.push_back (row (PresetMenuRow::saveAction));
        rows.push_back (row (PresetMenuRow::deleteAction));
        return rows;
    }
}

TEST (CallOutWindow, ABoxStaysOpenUntilTheUserClosesIt)
{
    struct Case { const char* name; std::function<void (Stage&, juce::CallOutBox&)> close; };
    // The outside click at (700, 550) lands clear of the box, which is launched at a target
    // spanning x 100 to 300.
    const Case cases[] = {
        { "dismiss", [] (Stage&, juce::CallOutBox& box) { box.dismiss(); } },
        { "click outside", [] (Stage& s, juce::CallOutBox&) { s.window.click ({ 700, 550 }); } },
        { "Escape", [] (Stage& s, juce::CallOutBox&) { s.window.key (juce::KeyPress (juce::KeyPress::escapeKey)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh stage per case, so closedCalls starts at 0 each time.
        Stage stage;
        auto content = std::make_unique<juce::Component>();
        content->setSize (200, 120);
        // This becomes null once the content is deleted, which shows whether the box owned it.
        juce::Component::SafePointer<juce::Component> contentPointer (content.get());

        juce::Component::SafePointer<juce::CallOutBox> box (&stage.launch (std::move (content), { 100, 100, 200, 1 }));
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getParentComponent(), &stage.parent);
        EXPECT_EQ (contentPointer->getParentComponent(), box.getComponent());

        // Half a second of messages must pass without the box closing on its own.
        testsupport::pumpMessages (500);
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->isShowing());
        EXPECT_TRUE (box->isCurrentlyModal());
        EXPECT_EQ (stage.closedCalls, 0);

        c.close (stage, *box);
        // Closing may finish later, so messages are pumped until the safe pointer clears.
        EXPECT_TRUE (testsupport::pumpUntil ([&] { return box == nullptr; }));
        EXPECT_EQ (contentPointer, nullptr);   // the box took its content with it
        // More messages are pumped after the box is gone, so a second report of the close would
        // still be counted.
        testsupport::pumpMessages (20);
        EXPECT_EQ (stage.closedCalls, 1);
    }
}

TEST (CallOutWindow, ABoxDeletedAtOnceTakesItsContentAlong)
{
    Stage stage;
    auto content = std::make_unique<juce::Component>();
    content->setSize (100, 50);
    juce::Component::SafePointer<juce::Component> contentPointer (content.get());
    auto* box = &stage.launch (std::move (content), { 10, 10, 50, 1 });
    testsupport::pumpMessages (20);

    delete box;   // as the editor does when its window closes
    EXPECT_EQ (contentPointer, nullptr);
    testsupport::pumpMessages (20);
    // Deleting the box outright must not leave it registered as modal.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (CallOutWindow, PresetMenuFollowsTheMouseAndStaysPinnedWhileFolding)
{
    Stage stage;
    juce::StringArray log;
    WexDialog::PresetCalloutContent::FolderExpansion folders;

    // The folder state is owned by the test and outlives the menu, which keeps a pointer to it.
    auto content = std::make_unique<WexDialog::PresetCalloutContent> (
        presetRows (3),
        [&] (const juce::String& id) { log.add ("chosen " + id); },
        [&] { log.add ("save"); }, [&] { log.add ("delete"); }, true, &folders,
        [&] { log.add ("dismiss"); });
    auto* menu = content.get();
    menu->preferredX = 120;
    menu->preferredY = 60;
    menu->preferredWidth = 320;
    menu->setSize (320, menu->getHeight());

    // Placed as the editor places it: the box's own placement overridden, and once more 1 ms later.
    juce::Component::SafePointer<juce::CallOutBox> box (&stage.launch (std::move (content), { 120, 60, 320, 1 }));
    // The box's own placement is overwritten right after launch, then again 1 ms later. The timer
    // checks the safe pointer in case the box is already gone.
    box->setBounds (120, 60, 320, menu->getHeight());
    juce::Timer::callAfterDelay (1, [box] { if (box != nullptr) box->setTopLeftPosition (120, 60); });
    testsupport::pumpMessages (300);

    auto& list = menu->getList();
    // Rows are 28 high, so row r is centred at y = r * 28 + 14; row 2 is at y 70 in list
    // coordinates.
    const auto rowCentre = [&] (int r) { return stage.inWindow (list, { 100, r * 28 + 14 }); };

    // Hover follows real mouse moves over the rows.
    stage.window.move (rowCentre (2));
    EXPECT_EQ (list.getHoveredRow(), 2);
    stage.window.move (rowCentre (5));
    EXPECT_EQ (list.getHoveredRow(), 5);
    // (700, 580) is outside the box, which covers x 120 to 440, so no row is hovered.
    stage.window.move ({ 700, 580 });
    EXPECT_EQ (list.getHoveredRow(), -1);

    // Folding a folder by a click shrinks the box, which stays where it was pinned.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (120, 60, 320, 28 * 10 + 8));
    // Row 0 is the FACTORY folder; folding it hides its three presets, leaving 8 of the 11 rows.
    // The height drops from 288 to 232 while the top-left stays at (120, 60).
    stage.window.click (rowCentre (0));
    testsupport::pumpMessages (30);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (menu->getNumRows(), 8);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (120, 60, 320, 28 * 8 + 8));
    EXPECT_EQ (menu->getLocalBounds(), juce::Rectangle<int> (320, 28 * 8 + 8));
    EXPECT_TRUE (log.isEmpty());

    // A preset click chooses it and asks to close.
    stage.window.click (rowCentre (2));
    EXPECT_EQ (log, juce::StringArray ({ "chosen User/P0", "dismiss" }));

    // The dismiss callback here only logs, so the test closes the box itself.
    box->dismiss();
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return box == nullptr; }));
}

TEST (CallOutWindow, OneWheelTurnOverThePresetListScrollsAsFarAsOverAnyList)
{
    // The same turn over a plain framework list box is the measure.
    struct PlainModel : juce::ListBoxModel
    {
        // 30 rows of 28 give 840 pixels of content in a 280-high list, leaving room to scroll.
        int getNumRows() override { return 30; }
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    } plainModel;

    Stage stage;
    // Scrolls back to the top and sends one wheel event through the window's peer, as the system
    // would. It then returns how far the list scrolled.
    const auto turn = [&] (juce::ListBox& list, bool smooth)
    {
        auto& viewport = *list.getViewport();
        viewport.setViewPosition (0, 0);
        juce::MouseWheelDetails wheel {};
        // A negative deltaY scrolls down, so the returned offset should be above 0.
        wheel.deltaY = -0.25f;
        wheel.isSmooth = smooth;
        const auto at = stage.window.getLocalPoint (&list, juce::Point<int> (100, 70)).toFloat();
        stage.window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at,
                                                   juce::Time::currentTimeMillis(), wheel);
        testsupport::pumpMessages (20);
        return viewport.getViewPositionY();
    };

    juce::ListBox plain ("plain", &plainModel);
    plain.setRowHeight (28);
    stage.parent.addAndMakeVisible (plain);
    // The plain list sits at x 450, clear of the menu launched at x 50 to 350.
    plain.setBounds (450, 50, 292, 280);
    plain.updateContent();
    testsupport::pumpMessages (50);
    const int expected[] = { turn (plain, false), turn (plain, true) };
    EXPECT_GT (expected[0], 0);
    EXPECT_GT (expected[1], 0);

    // Fourteen presets per folder give 33 rows, enough to scroll. Callbacks and folder state are
    // left null.
    auto content = std::make_unique<WexDialog::PresetCalloutContent> (presetRows (14), nullptr, nullptr, nullptr, true,
                                                                       nullptr, nullptr);
    auto* menu = content.get();
    menu->setSize (300, menu->getHeight());
    stage.launch (std::move (content), { 50, 50, 300, 1 }).setBounds (50, 50, 300, menu->getHeight());
    testsupport::pumpMessages (300);

    EXPECT_EQ (turn (menu->getList(), false), expected[0]);
    EXPECT_EQ (turn (menu->getList(), true), expected[1]);
}

TEST (CallOutWindow, StateMenuRowsAnswerRealClicks)
{
    // Rows 0 to 3 are first, copy, paste and reset; staysOpen says whether the box should survive
    // the click.
    struct Case { int row; bool pasteEnabled; juce::StringArray log; bool staysOpen; };
    const Case cases[] = {
        { 0, true,  { "first", "done" }, false },
        { 1, true,  { "copy", "done" }, false },
        { 2, true,  { "paste", "done" }, false },
        { 3, true,  { "reset", "done" }, false },
        { 2, false, {}, true },                     // paste disabled: nothing happens
        { 1, false, { "copy", "done" }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.row) + (c.pasteEnabled ? "" : ", nothing to paste"));
        Stage stage;
        juce::StringArray log;
        // Declared before the menu so the done callback can capture it by reference; it is filled
        // in once the box exists.
        juce::Component::SafePointer<juce::CallOutBox> box;

        auto menu = std::make_unique<WexStateMenu> ("Copy A to B", c.pasteEnabled,
                                                    [&] { log.add ("first"); }, [&] { log.add ("copy"); },
                                                    [&] { log.add ("paste"); }, [&] { log.add ("reset"); },
                                                    [&] { log.add ("done"); if (box != nullptr) box->dismiss(); });
        // Four rows of 32 fill the 128-pixel height.
        menu->setSize (160, 128);
        auto* m = menu.get();
        box = &stage.launch (std::move (menu), { 300, 200, 34, 28 });
        testsupport::pumpMessages (300);

        // Clicks the row's centre at y = row * 32 + 16; row 2 is at y 80.
        stage.window.click (stage.inWindow (*m, { 80, c.row * 32 + 16 }));
        testsupport::pumpMessages (50);
        EXPECT_EQ (log, c.log);
        // The box stays open only when the clicked row did nothing.
        EXPECT_EQ (box != nullptr, c.staysOpen);

        if (box != nullptr)
            box->dismiss();
        // Every case waits for its box to go before its stage is destroyed.
        testsupport::pumpUntil ([&] { return box == nullptr; });
    }
}
