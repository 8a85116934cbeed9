/*
 * Tests for WexStateMenu, a four-row menu whose rows are BarButtons. The tests check that the rows
 * stack into one rounded block, and that a click runs that row's callback and then a done callback
 * once. The Menu fixture builds the menu with callbacks that add names to a shared log. Each test
 * clicks a row, pumps the message loop, and then compares the log. Further cases cover layout at
 * several heights, a disabled paste row, callbacks that delete the menu, and rows with no
 * callback.
 */
#include "toolkit/dialogs/WexStateMenu.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    struct Menu
    {
        explicit Menu (bool pasteEnabled = true, std::function<void()> extra = nullptr)
        {
            // Makes, for each row, a callback that logs that row's name and then calls extra when
            // it is set. The done hook only logs "done", so the log order shows whether the row
            // callback ran before done.
            const auto record = [this, extra] (const char* what)
            {
                return [this, what, extra]
                {
                    log.add (what);
                    if (extra != nullptr)
                        extra();
                };
            };
            menu = std::make_unique<WexStateMenu> ("Copy A to B", pasteEnabled, record ("first"), record ("copy"),
                                                   record ("paste"), record ("reset"), [this] { log.add ("done"); });
            menu->setSize (160, 128);
        }

        // Index 0 to 3 maps to first, copy, paste and reset in that order. There is no range
        // check, so callers keep i within 0 to 3.
        BarButton& row (int i) const
        {
            BarButton* rows[] = { &menu->firstButton, &menu->copyButton, &menu->pasteButton, &menu->resetButton };
            return *rows[i];
        }

        juce::StringArray log;
        std::unique_ptr<WexStateMenu> menu;
    };
}

TEST (WexStateMenu, RowsStackIntoOneRoundedBlock)
{
    Menu m;
    const char* texts[] = { "Copy A to B", "Copy state", "Paste state", "Reset to default" };
    // Corners are listed as top-left, top-right, bottom-left, bottom-right. Only the first row's
    // top corners and the last row's bottom corners are rounded, so the four rows read as one
    // block.
    const bool corners[4][4] = { { true, true, false, false }, { false, false, false, false },
                                 { false, false, false, false }, { false, false, true, true } };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        auto& r = m.row (i);
        bool tl, tr, bl, br;
        r.getCorners (tl, tr, bl, br);
        EXPECT_EQ (r.getButtonText(), texts[i]);
        EXPECT_EQ ((std::array<bool, 4> { tl, tr, bl, br }), (std::array<bool, 4> { corners[i][0], corners[i][1], corners[i][2], corners[i][3] }));
        EXPECT_EQ (r.getParentComponent(), m.menu.get());
        EXPECT_TRUE (r.isVisible());
    }

    struct Case { int height; int rowHeights[4]; };
    // Each row is 32 high, counted from the top, and a shorter menu cuts the last rows. At 120 the
    // fourth row gets 120 - 96 = 24. At 40 the second row gets 8 and the rest get 0.
    const Case cases[] = {
        { 128, { 32, 32, 32, 32 } },
        { 120, { 32, 32, 32, 24 } },
        { 40,  { 32, 8, 0, 0 } },
        { 0,   { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        m.menu->setSize (160, c.height);
        // Each row's expected top is the sum of the heights above it, so the rows must touch with
        // no gaps.
        int y = 0;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (m.row (i).getBounds(), juce::Rectangle<int> (0, y, 160, c.rowHeights[i]));
            y += c.rowHeights[i];
        }
    }
}

TEST (WexStateMenu, EveryRowRunsItsCallbackThenDoneOnce)
{
    const char* names[] = { "first", "copy", "paste", "reset" };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (names[i]);
        Menu m;
        m.row (i).triggerClick();
        // Pumping lets any callback that runs later on the message loop run before the log is
        // read.
        testsupport::pumpMessages (20);
        EXPECT_EQ (m.log, juce::StringArray ({ names[i], "done" }));
    }
}

TEST (WexStateMenu, PasteRowIsOffWhenThereIsNothingToPaste)
{
    Menu m (false);
    EXPECT_FALSE (m.menu->pasteButton.isEnabled());
    EXPECT_TRUE (m.menu->copyButton.isEnabled());

    // The disabled paste row must log nothing, not even "done".
    m.menu->pasteButton.triggerClick();
    testsupport::pumpMessages (20);
    EXPECT_TRUE (m.log.isEmpty());

    // Reset is still enabled, so it shows that the menu works apart from the paste row.
    m.menu->resetButton.triggerClick();
    testsupport::pumpMessages (20);
    EXPECT_EQ (m.log, juce::StringArray ({ "reset", "done" }));
}

TEST (WexStateMenu, ARowThatClosesTheMenuEndsTheClick)
{
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        Menu m (true, nullptr);
        auto* owner = &m;
        // Replaces the fixture's menu with one whose row callbacks each delete the menu. A log
        // with only the row's name shows that done is skipped once the menu is gone.
        m.menu = std::make_unique<WexStateMenu> ("Copy B to A", true,
                                                 [owner] { owner->log.add ("first"); owner->menu.reset(); },
                                                 [owner] { owner->log.add ("copy"); owner->menu.reset(); },
                                                 [owner] { owner->log.add ("paste"); owner->menu.reset(); },
                                                 [owner] { owner->log.add ("reset"); owner->menu.reset(); },
                                                 [owner] { owner->log.add ("done"); });
        m.menu->setSize (160, 128);
        m.row (i).triggerClick();
        testsupport::pumpMessages (20);
        EXPECT_EQ (m.menu, nullptr);
        EXPECT_EQ (m.log.size(), 1);
        EXPECT_FALSE (m.log.contains ("done"));
    }
}

TEST (WexStateMenu, ARowWithoutACallbackStillClosesTheMenu)
{
    for (int unset = 0; unset < 4; ++unset)
    {
        SCOPED_TRACE (unset);
        Menu m;
        auto* owner = &m;
        // actions[unset] stays empty. Clicking that row must still log "done", and done's reset of
        // the menu shows the click closed it.
        std::function<void()> actions[4];
        for (int i = 0; i < 4; ++i)
            if (i != unset)
                actions[i] = [owner, i] { owner->log.add ("row " + juce::String (i)); };

        // The done hook closes the menu, as the editor's does.
        m.menu = std::make_unique<WexStateMenu> ("Copy A to B", true, actions[0], actions[1], actions[2], actions[3],
                                                 [owner] { owner->log.add ("done"); owner->menu.reset(); });
        m.menu->setSize (160, 128);
        m.row (unset).triggerClick();
        testsupport::pumpMessages (20);
        EXPECT_EQ (m.log.joinIntoString (", "), "done");
        EXPECT_TRUE (m.menu == nullptr);
    }

    // With nothing set at all, a click calls nothing.
    WexStateMenu bare ("Copy A to B", true, nullptr, nullptr, nullptr, nullptr, nullptr);
    // With every callback null, the test passes if the click and the pump run without a crash.
    bare.setSize (160, 128);
    bare.copyButton.triggerClick();
    testsupport::pumpMessages (20);
}
