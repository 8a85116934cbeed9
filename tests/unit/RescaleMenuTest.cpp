/*
 * Tests the size menu opened from the resize button: which sizes it lists for the display, its
 * layout and its modal state. It checks how rows and the button are drawn, using pixel snapshots,
 * and how the menu fades in and out on the fixture's manual clock. It also covers what closes it,
 * reuse of a box that is still fading, and how a row click turns into a saved size request.
 * click() calls the button's handler directly, so the mouse is exercised only in the last test.
 * Snapshots render at scale 1, so pixel positions match local coordinates.
 */
#include "RescaleFixture.h"

#include "support/SyntheticMouse.h"

using Size = juce::Rectangle<int>;

namespace
{
    // Runs the handler directly, skipping mouse handling; with no handler set, nothing happens.
    void click (wexRescale::Surface::ResizeButton& b)
    {
        if (b.onClick)
            b.onClick();
    }

    // Renders the component and its children at scale 1, so image pixels equal local coordinates.
    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    // True only when both the component and its children take clicks; a fading-out box gives
    // false.
    bool interceptsClicks (juce::Component& c)
    {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self && children;
    }

    /** The highest alpha among the pixels of an image. */
    int brightestAlpha (const juce::Image& image)
    {
        // Starts at 0, so a fully transparent image gives 0.
        int highest = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                highest = juce::jmax (highest, (int) image.getPixelAt (x, y).getAlpha());

        return highest;
    }
}

//==============================================================================
TEST_F (RescaleFixture, MenuListsTheSizesThatFitAboveTheButton)
{
    // box is the menu box in content coordinates. Its bottom stays at 520 while its height is 32
    // per row plus 8, e.g. 4 x 32 + 8 = 136 at y 384. enabled is false when no size fits and only
    // 75 % is listed.
    struct Case { const char* name; int userWidth, userHeight; std::vector<std::string> rows; Size box; bool enabled; };
    const Case cases[] = {
        { "every size fits",     2560, 1440, { "75%", "100%", "150%", "200%" }, { 776, 384, 80, 136 }, true  },
        { "75 and 100 fit",      1000, 700,  { "75%", "100%" },                 { 776, 448, 80, 72 },  true  },
        { "nothing fits",        600,  400,  { "75%" },                         { 776, 480, 80, 40 },  false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();
        tick (2);            // confirmed at 100 %
        // Set after confirmation and right before the click, so no tick steps the size down first.
        onDisplay (c.userWidth, c.userHeight);
        click (button());

        ASSERT_NE (surface().getMenuBox(), nullptr);
        EXPECT_EQ (rowNames(), c.rows);
        EXPECT_EQ (surface().getMenu()->getBounds(), Size (0, 0, 80, c.box.getHeight()));
        EXPECT_EQ (surface().getMenuBox()->getBounds(), c.box);
        // The box lives inside the content editor, so its bounds are in content coordinates.
        EXPECT_EQ (surface().getMenuBox()->getParentComponent(), stand);
        EXPECT_TRUE (surface().getMenuBox()->isCurrentlyModal());
        EXPECT_EQ (surface().getMenuState(), Surface::menuFadingIn);
        EXPECT_TRUE (button().isMenuShown());

        for (size_t i = 0; i < c.rows.size(); ++i)
        {
            // The rows sit 4 px below the menu top and 32 px apart.
            EXPECT_EQ (row (i).getBounds(), Size (0, 4 + 32 * (int) i, 80, 32));
            EXPECT_EQ (row (i).isFirst, i == 0);
            EXPECT_EQ (row (i).isLast, i + 1 == c.rows.size());
            EXPECT_EQ (row (i).isCurrent, row (i).getPercent() == 100);
            EXPECT_EQ (row (i).isEnabled(), c.enabled);
        }

        editor.reset();
        // screen outlives the editor across cases, so its placement is put back to the default.
        screen->placement = testsupport::ScreenState().placement;
    }
}

TEST_F (RescaleFixture, RowsRoundTheirHoverFillOnlyAtTheMenusEnds)
{
    struct Case { const char* name; int userWidth, userHeight; size_t row; bool roundTop, roundBottom; };
    const Case cases[] = {
        { "top of two",    1000, 700, 0, true,  false },
        { "bottom of two", 1000, 700, 1, false, true  },
        { "single row",    600,  400, 0, true,  true  },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        onDisplay (c.userWidth, c.userHeight);
        open();
        // Eight ticks let the small display finish its open, confirm, step-down and confirm
        // sequence.
        tick (8);   // on the small display, after the watchdog's step-down was confirmed
        surface().openMenu();
        ASSERT_NE (surface().getMenu(), nullptr);

        auto& r = row (c.row);
        // Hover eases to full over 250 ms, after which the fill is drawn at full strength.
        r.mouseEnter (testsupport::mouseEvent (r, { 40.0f, 16.0f }));
        clock.advance (250);
        r.timerCallback();
        ASSERT_EQ (r.getHover(), 1.0f);

        const auto image = snapshot (r);
        const auto alphaAt = [&] (int x, int y) { return (int) image.getPixelAt (x, y).getAlpha(); };

        // Rounded corners leave the corner pixels transparent; the other corners are filled to the
        // edge.
        EXPECT_EQ (alphaAt (0, 0) == 0, c.roundTop);
        EXPECT_EQ (alphaAt (79, 0) == 0, c.roundTop);
        EXPECT_EQ (alphaAt (0, 31) == 0, c.roundBottom);
        EXPECT_EQ (alphaAt (79, 31) == 0, c.roundBottom);
        EXPECT_EQ (image.getPixelAt (40, 2).getARGB(), 0xFF4C4C4Cu);

        editor.reset();
    }
}

TEST_F (RescaleFixture, CurrentSizeRowCarriesTheMarkerAndTheLightText)
{
    openConfirmed();
    click (button());

    // Row 1 is the confirmed 100 %, and row 2 is 150 %.
    const auto current = snapshot (row (1));   // "100%"
    const auto other = snapshot (row (2));     // "150%"

    // Both pixels show the marker colour only in the current row; the other row is transparent
    // there.
    EXPECT_EQ (current.getPixelAt (10, 12).getARGB(), 0xFFD366ACu);
    EXPECT_EQ (current.getPixelAt (11, 19).getARGB(), 0xFFD366ACu);
    EXPECT_EQ (other.getPixelAt (10, 12).getAlpha(), 0);

    // The brightest text pixel: F2F0E9 for the current size, A0A0A0 otherwise.
    const auto brightestGreen = [] (const juce::Image& image)
    {
        // Scanning starts at x = 20 to skip the marker and counts only opaque pixels, so edge
        // blending does not lower the result.
        int highest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 20; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() == 255)
                    highest = juce::jmax (highest, (int) image.getPixelAt (x, y).getGreen());
        return highest;
    };

    EXPECT_EQ (brightestGreen (current), 0xF0);
    EXPECT_EQ (brightestGreen (other), 0xA0);
}

TEST_F (RescaleFixture, MenuOpensOnlyWithoutAPendingRequestOrAnotherModalComponent)
{
    open();
    // The button is ignored while a size request is pending.
    click (button());   // the opening request is still pending
    EXPECT_EQ (surface().getMenuState(), Surface::menuClosed);
    EXPECT_EQ (surface().getMenuBox(), nullptr);

    tick (2);
    juce::Component dialog;
    // Any other modal component also keeps the menu from opening.
    dialog.enterModalState (false);
    click (button());
    EXPECT_EQ (surface().getMenuState(), Surface::menuClosed);

    dialog.exitModalState (0);
    click (button());
    EXPECT_EQ (surface().getMenuState(), Surface::menuFadingIn);
}

TEST_F (RescaleFixture, MenuFadesInAndOutLinearlyOverAQuarterSecond)
{
    openConfirmed();
    click (button());
    auto* box = surface().getMenuBox();
    // Fading starts at alpha 0 with a 16 ms timer, which returns to 200 ms once the fade is done.
    EXPECT_EQ (box->getAlpha(), 0.0f);
    EXPECT_EQ (surface().getTimerInterval(), 16);

    // The fade is linear over 250 ms, so 125 ms gives 0.5, and the button's light follows it.
    tick (1, 125);
    EXPECT_NEAR (box->getAlpha(), 0.5f, 0.01f);
    button().updateHover();
    EXPECT_NEAR (button().getHover(), 0.5f, 0.01f);

    tick (1, 125);
    EXPECT_EQ (box->getAlpha(), 1.0f);
    EXPECT_EQ (surface().getMenuState(), Surface::menuOpen);
    EXPECT_EQ (surface().getTimerInterval(), 200);

    // Closing stops the box from taking clicks and clears the button's shown state before the
    // fade-out starts.
    surface().closeMenu();
    EXPECT_EQ (surface().getMenuState(), Surface::menuFadingOut);
    EXPECT_FALSE (interceptsClicks (*box));
    EXPECT_FALSE (button().isMenuShown());
    tick (1, 125);
    EXPECT_NEAR (box->getAlpha(), 0.5f, 0.01f);
    button().updateHover();
    EXPECT_NEAR (button().getHover(), 0.5f, 0.01f);

    // At the end of the fade-out the box and menu are deleted and the button's light reaches 0.
    tick (1, 125);
    EXPECT_EQ (surface().getMenuBox(), nullptr);
    EXPECT_EQ (surface().getMenu(), nullptr);
    EXPECT_EQ (surface().getMenuState(), Surface::menuClosed);
    button().updateHover();
    EXPECT_EQ (button().getHover(), 0.0f);
}

TEST_F (RescaleFixture, EscapeAnOutsideClickOrTheButtonStartTheFadeOut)
{
    struct Case { const char* name; std::function<void (RescaleFixture&)> act; bool closes; };
    const Case cases[] = {
        { "Escape",          [] (RescaleFixture& f) { EXPECT_TRUE (f.surface().getMenuBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); }, true },
        { "outside click",   [] (RescaleFixture& f) { f.surface().getMenuBox()->inputAttemptWhenModal(); }, true },
        { "button",          [] (RescaleFixture& f) { click (f.button()); }, true },
        { "row click",       [] (RescaleFixture& f) { f.row (0).onClick(); }, true },
        { "another key",     [] (RescaleFixture& f) { EXPECT_FALSE (f.surface().getMenuBox()->keyPressed (juce::KeyPress ('a'))); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openConfirmed();
        click (button());
        tick (2);
        ASSERT_EQ (surface().getMenuState(), Surface::menuOpen);

        c.act (*this);
        // Runs the queued modal exit so the state after it can be checked.
        drainMessages();   // the box leaves its modal state asynchronously

        if (! c.closes)
        {
            EXPECT_EQ (surface().getMenuState(), Surface::menuOpen);
            EXPECT_TRUE (surface().getMenuBox()->isCurrentlyModal());
        }
        else
        {
            EXPECT_EQ (surface().getMenuState(), Surface::menuFadingOut);
            // With false, this checks the whole modal stack and not only its top.
            EXPECT_FALSE (surface().getMenuBox()->isCurrentlyModal (false));
            // Two ticks (400 ms) pass the 250 ms fade-out, after which the box is gone.
            tick (2);
            EXPECT_EQ (surface().getMenuBox(), nullptr);
        }

        editor.reset();
    }
}

TEST_F (RescaleFixture, ReopeningDuringTheFadeOutReusesTheBoxFromItsTransparency)
{
    openConfirmed();
    click (button());
    tick (2);
    auto* box = surface().getMenuBox();

    click (button());    // fade out
    // 100 ms of the 250 ms fade-out leave 1 - 0.4 = 0.6.
    tick (1, 100);
    ASSERT_NEAR (box->getAlpha(), 0.6f, 0.01f);

    click (button());    // same sizes: the same box fades in again from where it is
    EXPECT_EQ (surface().getMenuBox(), box);
    EXPECT_EQ (surface().getMenuState(), Surface::menuFadingIn);
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_TRUE (interceptsClicks (*box));
    // 0.8 is halfway from 0.6 to 1.0 after half of 250 ms.
    tick (1, 125);
    EXPECT_NEAR (box->getAlpha(), 0.8f, 0.01f);

    // When the fitting sizes changed meanwhile, a new menu is built.
    tick (2);
    click (button());
    drainMessages();
    tick (1, 100);
    onDisplay (1000, 700);
    // Only 75 and 100 fit now, so a new menu is built and starts at alpha 0.
    click (button());
    EXPECT_EQ (rowNames(), (std::vector<std::string> { "75%", "100%" }));
    EXPECT_EQ (surface().getMenuBox()->getAlpha(), 0.0f);
    EXPECT_TRUE (surface().getMenuBox()->isCurrentlyModal());
}

TEST_F (RescaleFixture, ClickingASizeClosesTheMenuAndAsksForItSavedOnConfirmation)
{
    struct Case { const char* name; size_t row; Size size; int percent; };
    const Case cases[] = {
        { "another size",     2, { 1344, 792 }, 150 },
        { "the current size", 1, { 896, 528 },  100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Deleted first so that existsAsFile shows the click led to a write.
        testsupport::rescaleSettingsFile().deleteFile();
        openConfirmed();
        click (button());
        tick (2);

        // Even the current size is asked for again and saved once confirmed.
        row (c.row).onClick();
        EXPECT_EQ (surface().getMenuState(), Surface::menuFadingOut);
        EXPECT_EQ (surface().getPendingPercent(), c.percent);
        EXPECT_EQ (editorSize(), c.size);

        tick (2);
        EXPECT_EQ (surface().getCurrentPercent(), c.percent);
        EXPECT_EQ (storedInFile(), c.percent);
        EXPECT_TRUE (testsupport::rescaleSettingsFile().existsAsFile());
        editor.reset();
    }
}

TEST_F (RescaleFixture, DisabledRowCannotBeClicked)
{
    onDisplay (600, 400);
    open();
    // Four ticks confirm the opening size, then confirm the watchdog's step-down to 75.
    tick (4);
    click (button());
    tick (2);
    ASSERT_EQ (rowNames(), (std::vector<std::string> { "75%" }));

    // triggerClick goes through the button's own click path, which is queued, so the drain runs
    // it.
    row (0).triggerClick();
    drainMessages();
    EXPECT_EQ (surface().getMenuState(), Surface::menuOpen);
    EXPECT_EQ (surface().getPendingPercent(), 0);

    // Even a direct call asks for nothing that does not fit.
    row (0).onClick();
    EXPECT_EQ (surface().getPendingPercent(), 0);
}

TEST_F (RescaleFixture, MenuThatLostItsModalStateOrItsWindowCloses)
{
    openConfirmed();
    click (button());
    tick (2);

    // The modal state is ended from outside; the next tick notices and starts the fade-out.
    surface().getMenuBox()->exitModalState (0);
    tick();
    EXPECT_EQ (surface().getMenuState(), Surface::menuFadingOut);

    tick (2);
    click (button());
    // 50 ms into the fade-in, the window leaves the screen; the next tick removes the menu at
    // once, without fading out.
    tick (1, 50);
    screen->onScreen = false;   // the window was closed or hidden
    tick();
    EXPECT_EQ (surface().getMenuBox(), nullptr);
    EXPECT_EQ (surface().getMenuState(), Surface::menuClosed);
    EXPECT_EQ (surface().getTimerInterval(), 200);
    EXPECT_FALSE (button().isMenuShown());
}

TEST_F (RescaleFixture, ButtonAndRowLightsFollowTheirTargetsOverAQuarterSecond)
{
    openConfirmed();

    // The button's light stays up while the menu is open.
    click (button());
    // The button's light reaches 1 after 250 ms, and its timer stops while the menu stays open.
    clock.advance (250);
    button().timerCallback();
    EXPECT_EQ (button().getHover(), 1.0f);
    EXPECT_FALSE (button().isTimerRunning());

    tick (2);
    auto& r = row (2);
    r.mouseEnter (testsupport::mouseEvent (r, { 40.0f, 16.0f }));
    // 100 ms of the 250 ms ramp give 0.4.
    clock.advance (100);
    r.timerCallback();
    EXPECT_NEAR (r.getHover(), 0.4f, 0.001f);
    clock.advance (150);
    r.timerCallback();
    EXPECT_EQ (r.getHover(), 1.0f);
    EXPECT_FALSE (r.isTimerRunning());

    // x = 100 lies outside the 80-wide row. After 125 ms the light has fallen halfway, to 0.5.
    r.mouseExit (testsupport::mouseEvent (r, { 100.0f, 16.0f }));
    clock.advance (125);
    r.timerCallback();
    EXPECT_NEAR (r.getHover(), 0.5f, 0.001f);
}

TEST_F (RescaleFixture, ButtonIconBrightensWithItsLight)
{
    openConfirmed();
    // The button sits inside the content's 896 x 528 area, ending at x 888 and y 522.
    EXPECT_EQ (button().getBounds(), Size (860, 494, 28, 28));
    EXPECT_EQ (button().getTooltip(), "Interface size");
    EXPECT_FALSE (button().getWantsKeyboardFocus());

    // The idle icon's brightest alpha is 184, the rounded value of 0.72 x 255 = 183.6.
    EXPECT_EQ (brightestAlpha (snapshot (button())), 184);   // 0.72

    click (button());
    clock.advance (250);
    EXPECT_EQ (brightestAlpha (snapshot (button())), 255);
}

TEST_F (RescaleFixture, ReleaseWithoutAPressOnTheButtonIsNoClick)
{
    openConfirmed();
    int clicks = 0;
    // Wraps the original handler so clicks can be counted while the menu still opens.
    auto open = button().onClick;
    button().onClick = [&] { ++clicks; open(); };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // A release with no press on the button is not a click.
    button().mouseUp (testsupport::mouseEvent (button(), { 14.0f, 14.0f }, left));
    EXPECT_EQ (clicks, 0);

    button().mouseDown (testsupport::mouseEvent (button(), { 14.0f, 14.0f }, left));
    button().mouseUp (testsupport::mouseEvent (button(), { 14.0f, 14.0f }, left));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (surface().getMenuState(), Surface::menuFadingIn);
}
