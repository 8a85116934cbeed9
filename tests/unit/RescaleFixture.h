#pragma once

// The interface-size wrapper around a stand-in editor, inside a fake host
// container, on a display the test describes. The wrapper's timers are
// stepped by hand on a manual clock (every tick 200 ms later); nothing here
// needs a window.

#include "toolkit/rescale/RescaleEditor.h"
#include "toolkit/rescale/SizeMenu.h"
#include "toolkit/rescale/SizeSettings.h"
#include "toolkit/widgets/AnimationClock.h"

#include "support/MessagePump.h"
#include "support/RescaleStandIns.h"

#include <gtest/gtest.h>

struct RescaleFixture : public ::testing::Test
{
    using Surface = wexRescale::Surface;

    ~RescaleFixture() override
    {
        editor.reset();
        drainMessages();
    }

    /** A new wrapper, put into the host container and then shown on the display. */
    wexRescale::Editor& open (int contentWidth = 896, int contentHeight = 528)
    {
        auto content = std::make_unique<testsupport::StandInEditor> (processor, contentWidth, contentHeight);
        content->destroyed = &contentDestroyed;
        stand = content.get();
        editor = std::make_unique<wexRescale::Editor> (processor, std::move (content), "pikFOLD", juce::Font (18.0f),
                                                       std::make_unique<testsupport::FakeDisplay> (screen));
        host.hold (*editor);
        screen->onScreen = true;
        return *editor;
    }

    /** Opens and lets the first request be confirmed. */
    wexRescale::Editor& openConfirmed()
    {
        open();
        tick (2);
        EXPECT_EQ (surface().getPendingPercent(), 0);
        return *editor;
    }

    Surface& surface()                 { return editor->getSurface(); }
    Surface::ResizeButton& button()    { return surface().getResizeButton(); }

    void tick (int count = 1, double millisecondsApart = 200)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.advance (millisecondsApart);
            surface().timerCallback();
        }
    }

    void onDisplay (int userWidth, int userHeight, double hostScale = 1.0)
    {
        screen->placement = wexRescale::DisplayPlacement { userWidth, userHeight, hostScale };
    }

    juce::Rectangle<int> editorSize() const   { return { editor->getWidth(), editor->getHeight() }; }

    int storedInFile() const   { return wexRescale::readStoredPercent (testsupport::rescaleSettingsFile()); }

    /** Runs what is already queued on the message thread (the menu's
        asynchronous modal exit). */
    static void drainMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    std::vector<std::string> rowNames() const
    {
        std::vector<std::string> names;

        if (auto* menu = editor->getSurface().getMenu())
            for (auto& row : menu->rows)
                names.push_back (row->getName().toStdString());

        return names;
    }

    Surface::Row& row (size_t index)   { return *surface().getMenu()->rows.at (index); }

    wexLAB::ui::ScopedManualClock clock { 1.0e6 };
    testsupport::StandInProcessor processor;
    std::shared_ptr<testsupport::ScreenState> screen = std::make_shared<testsupport::ScreenState>();
    testsupport::FakeHostContainer host;
    std::unique_ptr<wexRescale::Editor> editor;
    testsupport::StandInEditor* stand = nullptr;
    bool contentDestroyed = false;
};
