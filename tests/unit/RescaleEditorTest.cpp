/*
 * Tests the interface-size wrapper's sizing rules. It opens at the stored percent and asks the
 * host for the largest table size that fits, such as 75, 100, 150 or 200 % of the 896 x 528
 * content. A size counts as confirmed only after two timer ticks in a row both see it, and only
 * then is the choice saved. A watchdog steps the size down on a display that is too small, without
 * saving. Each test runs on the fixture's manual clock, where tick() moves 200 ms and calls the
 * surface's timer. The settings file on disk, the fake host and the screen state stay shared
 * across the cases of one test.
 */
#include "RescaleFixture.h"

using testsupport::writeRescaleSettings;
using Size = juce::Rectangle<int>;

//==============================================================================
TEST_F (RescaleFixture, OpensAtTheStoredSizeConfirmedOnTheSecondTick)
{
    // stored is the text written to the settings file, or null for no file. size and percent are
    // what open() must request. For example, "150" gives 896 x 1.5 = 1344 and 528 x 1.5 = 792,
    // while "125" is not a table size and falls back to 100.
    struct Case { const char* stored; Size size; int percent; };
    const Case cases[] = {
        { nullptr, { 896, 528 },   100 },   // no settings file
        { "125",   { 896, 528 },   100 },
        { "75",    { 672, 396 },   75  },
        { "150",   { 1344, 792 },  150 },
        { "200",   { 1792, 1056 }, 200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "none");
        // The file persists across loop cases, so each case removes it before writing its own.
        testsupport::rescaleSettingsFile().deleteFile();

        if (c.stored != nullptr)
            writeRescaleSettings (c.stored);

        // Taken before opening so that, after confirmation, the file can be shown unchanged.
        const auto before = testsupport::rescaleSettingsFile().loadFileAsString();

        // open() resizes the wrapper at once; the request stays pending until the ticks confirm
        // it.
        open();
        EXPECT_EQ (editorSize(), c.size);
        EXPECT_EQ (surface().getPendingPercent(), c.percent);

        // A single sighting leaves nothing confirmed, so the current percent stays 0.
        tick();
        EXPECT_EQ (surface().getCurrentPercent(), 0);   // seen once
        // The second tick in a row confirms: current and stored take the percent and pending
        // clears to 0.
        tick();
        EXPECT_EQ (surface().getCurrentPercent(), c.percent);
        EXPECT_EQ (surface().getStoredPercent(), c.percent);
        EXPECT_EQ (surface().getPendingPercent(), 0);

        // Opening never writes the file.
        EXPECT_EQ (testsupport::rescaleSettingsFile().loadFileAsString(), before);
        // Destroys the wrapper so the next case opens a fresh one.
        editor.reset();
    }
}

TEST_F (RescaleFixture, StoredSizeThatDoesNotFitIsSteppedDownOnceShownButStaysStored)
{
    writeRescaleSettings ("150");
    // The display is given in user pixels; by the inline comment, 150 % does not fit here but 100
    // % does.
    onDisplay (1280, 800);   // 150 % needs 1376 x 864, 100 % fits

    open();
    // Opening checks no fit: the stored size is requested as is.
    EXPECT_EQ (editorSize(), Size (1344, 792));   // not on screen yet: asked for unchanged

    // The first two ticks confirm 150; the watchdog then asks for 100 (896 x 528), which is left
    // pending.
    tick (2);   // 150 % confirmed, and the watchdog sees it does not fit
    EXPECT_EQ (editorSize(), Size (896, 528));
    EXPECT_EQ (surface().getPendingPercent(), 100);

    // 100 is confirmed, but a step-down never writes, so the file keeps 150.
    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_EQ (storedInFile(), 150);
}

TEST_F (RescaleFixture, RequestAsksTheHostForTheLargestSizeThatFitsAndSavesItWhenConfirmed)
{
    // The request picks the largest table size not above the requested one that fits the display.
    // Host pixels are the editor size times hostScale. With scale 2 on 1400 x 900, 100 % would
    // need 1792 host pixels, so 75 % (1344 x 792) is chosen. When nothing fits, 75 % is used
    // anyway.
    struct Case { const char* name; int userWidth, userHeight; float hostScale; int requested; Size size; int percent; };
    const Case cases[] = {
        { "200 on 1400 x 900",             1400, 900,  1.0f, 200, { 1344, 792 },  150 },
        { "150 on 1400 x 900",             1400, 900,  1.0f, 150, { 1344, 792 },  150 },
        { "outside the table: 120",        1400, 900,  1.0f, 120, { 896, 528 },   100 },
        { "host scale 2: 100",             1400, 900,  2.0f, 100, { 672, 396 },   75  },
        { "host scale 2: 200",             1400, 900,  2.0f, 200, { 672, 396 },   75  },
        { "host scale 2 on a big display", 3840, 2400, 2.0f, 200, { 1792, 1056 }, 200 },
        { "nothing fits: 75 anyway",       600,  400,  1.0f, 100, { 672, 396 },   75  },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testsupport::rescaleSettingsFile().deleteFile();
        host.hostScale = c.hostScale;
        onDisplay (c.userWidth, c.userHeight, c.hostScale);
        open();
        // Two ticks confirm the opening size, and on small displays two more confirm the
        // step-down. The assert makes sure nothing is left pending before the request.
        tick (4);   // on the smaller displays the opening size is stepped down first
        ASSERT_EQ (surface().getPendingPercent(), 0);

        // The request flag is true here, and each case expects the confirmed percent to be written
        // to the file.
        surface().requestSize (c.requested, true);
        EXPECT_EQ (editorSize(), c.size);
        EXPECT_EQ (host.getWidth(), juce::roundToInt ((float) c.size.getWidth() * c.hostScale));

        // One tick sees the size, but saving waits for the second.
        tick();
        EXPECT_FALSE (testsupport::rescaleSettingsFile().exists());   // not yet written
        tick();
        EXPECT_EQ (surface().getCurrentPercent(), c.percent);
        EXPECT_EQ (storedInFile(), c.percent);
        editor.reset();
    }
}

TEST_F (RescaleFixture, ConfirmationNeedsTwoTicksInARowThatSeeTheRequestedSize)
{
    openConfirmed();

    // Asking for 150 resizes the wrapper; the next tick is the first sighting.
    surface().requestSize (150, true);
    tick();
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_FALSE (testsupport::rescaleSettingsFile().exists());   // written only on the second tick

    // The host shows another size for one tick: back to requested.
    host.setSize (1000, 600);
    tick();
    // follow() brings the host back to the editor's size, so this tick is only the first sighting
    // again.
    host.follow();
    tick();
    EXPECT_EQ (surface().getPendingPercent(), 150);
    EXPECT_FALSE (testsupport::rescaleSettingsFile().exists());

    // The second sighting in a row confirms and saves.
    tick();
    EXPECT_EQ (surface().getPendingPercent(), 0);
    EXPECT_EQ (surface().getCurrentPercent(), 150);
    EXPECT_EQ (storedInFile(), 150);
}

TEST_F (RescaleFixture, HostWithinAPixelConfirmsButOnlyWithTheEditorExactlyAtTheSize)
{
    // error moves the host window from the requested size. With forceEditor, the editor is set to
    // the host's size plus editorError. By the cases, a host window off by one pixel still
    // confirms, two pixels does not, and an editor that is off at all blocks confirmation.
    struct Case { const char* name; int errorX, errorY; bool forceEditor; int editorErrorX, editorErrorY; bool confirms; };
    const Case cases[] = {
        { "exact",                          0, 0,   false, 0, 0,   true  },
        { "window a pixel larger",          1, 1,   false, 0, 0,   true  },
        { "window a pixel smaller",         -1, -1, false, 0, 0,   true  },
        { "window two pixels wider",        2, 0,   false, 0, 0,   false },
        { "window two pixels lower",        0, -2,  false, 0, 0,   false },
        { "editor made a pixel larger",     1, 1,   true,  0, 0,   false },
        { "editor brought back to exact",   1, 1,   true,  -1, -1, true  },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openConfirmed();
        host.errorX = c.errorX;
        host.errorY = c.errorY;
        host.forceEditorToContainer = c.forceEditor;
        host.editorErrorX = c.editorErrorX;
        host.editorErrorY = c.editorErrorY;

        surface().requestSize (150, false);
        tick (2);
        // Comparing booleans lets one expectation cover both confirming and non-confirming cases.
        EXPECT_EQ (surface().getCurrentPercent() == 150, c.confirms);
        EXPECT_EQ (surface().getPendingPercent() == 0, c.confirms);

        editor.reset();
        // Clears the error settings so they do not carry into the next case.
        host.resetBehaviour();
    }
}

TEST_F (RescaleFixture, HostThatIgnoresARequestIsAskedOnceForTheLastConfirmedSize)
{
    openConfirmed();
    // The host now keeps its window when asked to resize.
    host.follows = false;
    const int resizesBefore = host.editorResizes;

    surface().requestSize (150, true);
    // The wrapper takes the new size at once while the host stays at 896.
    EXPECT_EQ (editorSize(), Size (1344, 792));
    EXPECT_EQ (host.getWidth(), 896);

    // Seven ticks (1400 ms) are not yet long enough to give up.
    tick (7);   // 1400 ms: still waiting
    EXPECT_EQ (surface().getPendingPercent(), 150);

    // At the eighth tick (1600 ms) the request is dropped and the last confirmed 100 % is asked
    // for. That makes two resizes in all.
    tick();     // 1600 ms: given up
    EXPECT_EQ (surface().getPendingPercent(), 0);
    EXPECT_EQ (editorSize(), Size (896, 528));
    EXPECT_EQ (host.editorResizes, resizesBefore + 2);

    // That fallback is asked once and is not pending, so twenty more ticks repeat nothing and
    // nothing is saved.
    tick (20);
    EXPECT_EQ (host.editorResizes, resizesBefore + 2);   // once, untracked
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_FALSE (testsupport::rescaleSettingsFile().exists());
}

TEST_F (RescaleFixture, RequestThatNeverSeesAConfirmedSizeIsDroppedWithoutAnother)
{
    // A 5-pixel error means no tick ever sees a table size.
    host.errorX = 5;   // the host never shows a table size
    open();
    const int resizes = host.editorResizes;

    // After 1600 ms the opening request is dropped. With nothing confirmed there is no size to
    // fall back to, so no resize follows.
    tick (8);
    EXPECT_EQ (surface().getPendingPercent(), 0);
    EXPECT_EQ (surface().getCurrentPercent(), 0);
    EXPECT_EQ (host.editorResizes, resizes);
}

TEST_F (RescaleFixture, MovingToASmallerDisplayStepsDownOnceUntilASizeFitsAgain)
{
    openConfirmed();
    surface().requestSize (150, true);
    tick (2);
    ASSERT_EQ (surface().getCurrentPercent(), 150);

    // A display where 150 % does not fit, and a host that keeps the window as it is.
    onDisplay (1280, 800);
    host.follows = false;
    const int resizes = host.editorResizes;

    // One tick is enough for the watchdog to ask for 100, counted as one resize.
    tick();
    EXPECT_EQ (surface().getPendingPercent(), 100);
    EXPECT_EQ (host.editorResizes, resizes + 1);

    // The ignored step-down is dropped after eight ticks, and the last confirmed 150 is asked for
    // again (resize two).
    tick (8);    // the request is dropped, 150 % asked for once more ...
    // The host still shows 150, so it is confirmed again, and the watchdog stays quiet while 150
    // still does not fit.
    tick (20);   // ... and shown again: no second step-down while it does not fit
    EXPECT_EQ (surface().getCurrentPercent(), 150);
    EXPECT_EQ (host.editorResizes, resizes + 2);

    // Back on a display where it fits: the watchdog is armed again.
    onDisplay (2560, 1440);
    // One tick on a display where 150 fits re-arms the watchdog, so moving back to the small one
    // steps down again.
    tick();
    onDisplay (1280, 800);
    host.follows = true;
    tick();
    EXPECT_EQ (surface().getPendingPercent(), 100);
    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_EQ (editorSize(), Size (896, 528));

    // Stepping down is not the user's choice.
    EXPECT_EQ (storedInFile(), 150);
}

TEST_F (RescaleFixture, StepDownEndsAt75EvenWhenThatDoesNotFit)
{
    // Stored 200 is confirmed on the fixture's default display, so the step-down starts from 200.
    writeRescaleSettings ("200");
    openConfirmed();
    ASSERT_EQ (surface().getCurrentPercent(), 200);

    onDisplay (600, 400);
    tick();
    // The step-down goes straight to the largest fitting size. With none fitting, that is 75 (896
    // x 0.75 = 672, 528 x 0.75 = 396).
    EXPECT_EQ (editorSize(), Size (672, 396));
    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 75);

    const int resizes = host.editorResizes;
    // At 75 there is no smaller size, so twenty ticks request nothing.
    tick (20);
    EXPECT_EQ (host.editorResizes, resizes);
}

TEST_F (RescaleFixture, StepDownClosesTheMenu)
{
    openConfirmed();
    surface().openMenu();
    // The two ticks finish the menu's fade-in.
    tick (2);
    ASSERT_EQ (surface().getMenuState(), Surface::menuOpen);

    onDisplay (800, 500);
    tick();
    // The step-down to 75 starts the menu's fade-out in the same tick.
    EXPECT_EQ (surface().getMenuState(), Surface::menuFadingOut);
    EXPECT_EQ (surface().getPendingPercent(), 75);
}

TEST_F (RescaleFixture, ContentResizeAsksAgainForTheSameSizeOfTheNewContent)
{
    // After the content becomes 448 x 264, the wrapper asks for the same percent of the new size.
    // 150 % gives 672 x 396, and a pending 200 % gives 896 x 528. When nothing was confirmed, the
    // stored 150 is used. savedAfter is what the file holds once the host follows.
    struct Case { const char* name; const char* stored; bool hostShowsTableSize; int pendingRequest; Size size; int savedAfter; };
    const Case cases[] = {
        { "current size",                       "150", true,  0,   { 672, 396 }, 150 },
        { "pending saved request",              nullptr, true, 200, { 896, 528 }, 200 },
        { "nothing confirmed: the stored size", "150", false, 0,   { 672, 396 }, 150 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testsupport::rescaleSettingsFile().deleteFile();

        if (c.stored != nullptr)
            writeRescaleSettings (c.stored);

        // With errorX 5 the host never shows a table size, so nothing is confirmed.
        host.errorX = c.hostShowsTableSize ? 0 : 5;
        open();
        // Eight ticks confirm the opening size, or drop it when the host is off.
        tick (8);

        // Made right before the content resize so that it is still pending then.
        if (c.pendingRequest != 0)
            surface().requestSize (c.pendingRequest, true);

        surface().openMenu();
        // A content resize closes any menu at once and restores the 200 ms timer used outside
        // fades.
        stand->setSize (448, 264);
        EXPECT_EQ (editorSize(), c.size);
        EXPECT_EQ (surface().getMenuBox(), nullptr);
        EXPECT_EQ (surface().getMenuState(), Surface::menuClosed);
        EXPECT_EQ (surface().getTimerInterval(), 200);

        // The button stays at the content's bottom-right corner.
        EXPECT_EQ (button().getBounds(), Size (412, 230, 28, 28));
        // The button keeps content coordinates, so in editor coordinates it lands wherever that
        // content rectangle lands.
        EXPECT_EQ (editor->getLocalArea (&button(), button().getLocalBounds()),
                   editor->getLocalArea (stand, Size (412, 230, 28, 28)));

        // The host now follows exactly, so two ticks confirm the re-asked size.
        host.errorX = 0;
        host.follow();
        tick (2);
        EXPECT_EQ (storedInFile(), c.savedAfter);
        editor.reset();
    }
}

TEST_F (RescaleFixture, ContentAndButtonScaleUniformlyWithTheWindow)
{
    writeRescaleSettings ("150");
    openConfirmed();

    // The surface fills the wrapper while the content keeps 896 x 528 and is scaled by 1.5 for
    // display. The button scales too: 28 x 1.5 = 42 and 860 x 1.5 = 1290.
    EXPECT_EQ (surface().getBounds(), Size (1344, 792));
    EXPECT_EQ (stand->getBounds(), Size (896, 528));
    EXPECT_EQ (editor->getLocalArea (stand, stand->getLocalBounds()), Size (1344, 792));
    EXPECT_EQ (editor->getLocalArea (&button(), button().getLocalBounds()), Size (1290, 741, 42, 42));

    // A wrapper size of another shape: the smaller ratio counts.
    editor->setSize (1344, 600);
    const auto shown = editor->getLocalArea (stand, stand->getLocalBounds().toFloat());
    EXPECT_NEAR (shown.getWidth(), 896.0f * 600.0f / 528.0f, 0.01f);
    EXPECT_NEAR (shown.getHeight(), 600.0f, 0.01f);
}

namespace
{
    struct RecordingHostContext : public juce::AudioProcessorEditorHostContext
    {
        std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter*) const override
        {
            return nullptr;
        }
    };
}

TEST_F (RescaleFixture, HostRequestsAndTheHostContextReachTheProductEditor)
{
    open();

    juce::AudioProcessorEditor::ParameterControlHighlightInfo info;
    info.parameterIndex = 3;
    info.isHighlighted = true;
    // The wrapper passes the highlight on to the content editor.
    editor->setControlHighlight (info);
    EXPECT_EQ (stand->highlighted, 3);

    // Parameter lookups for the content come from the content editor; the wrapper itself gives -1.
    EXPECT_EQ (editor->getControlParameterIndex (*stand), 7);
    EXPECT_EQ (editor->getControlParameterIndex (*editor), -1);

    EXPECT_FALSE (editor->supportsHostMIDIControllerPresence (true));
    EXPECT_TRUE (stand->midiAsked);

    RecordingHostContext context;
    // The host context reaches the content only on the wrapper's next timer callback, and so does
    // clearing it to null.
    editor->setHostContext (&context);
    EXPECT_EQ (stand->getHostContext(), nullptr);
    editor->timerCallback();
    EXPECT_EQ (stand->getHostContext(), &context);

    editor->setHostContext (nullptr);
    editor->timerCallback();
    EXPECT_EQ (stand->getHostContext(), nullptr);
}

TEST_F (RescaleFixture, ClosingDeletesTheProductEditorAndLeavesNothingQueuedBehind)
{
    openConfirmed();
    surface().openMenu();
    tick (2);
    // Closing the menu queues the modal exit instead of running it now.
    surface().closeMenu();   // its modal exit is still queued

    // Destroying the wrapper deletes the content editor. Running the queued messages afterwards
    // must leave no component modal.
    editor.reset();
    EXPECT_TRUE (contentDestroyed);
    drainMessages();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}
