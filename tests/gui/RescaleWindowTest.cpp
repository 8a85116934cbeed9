// The interface-size wrapper in a real top-level window on the X server
// (Xvfb, 1920 x 1200): the window takes the sizes the wrapper asks for, the
// size menu works with real mouse and key events, and a chosen size is there
// again in a new wrapper.

#include "toolkit/rescale/RescaleEditor.h"
#include "toolkit/rescale/SizeMenu.h"

#include "support/RescaleStandIns.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
    using Surface = wexRescale::Surface;

    /** The size of a window as the X server has it. */
    juce::Rectangle<int> xWindowSize (juce::ComponentPeer& peer)
    {
        using Display = void;
        using OpenDisplay = Display* (*) (const char*);
        using CloseDisplay = int (*) (Display*);
        using GetGeometry = int (*) (Display*, unsigned long, unsigned long*, int*, int*,
                                     unsigned int*, unsigned int*, unsigned int*, unsigned int*);

        static auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return {};

        const auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        const auto geometry = reinterpret_cast<GetGeometry> (dlsym (x11, "XGetGeometry"));

        auto* display = open (nullptr);
        if (display == nullptr)
            return {};

        unsigned long root = 0;
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        const auto ok = geometry (display, (unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle(),
                                  &root, &x, &y, &w, &h, &border, &depth);
        close (display);
        return ok != 0 ? juce::Rectangle<int> ((int) w, (int) h) : juce::Rectangle<int>();
    }

    /** A host's plug-in window: holds the editor and takes the size it asks for. */
    class HostWindow : public testsupport::TestWindow,
                       private juce::ComponentListener
    {
    public:
        HostWindow() : testsupport::TestWindow (300, 200) {}

        ~HostWindow() override
        {
            if (editor != nullptr)
                editor->removeComponentListener (this);
        }

        void hold (juce::Component& e)
        {
            editor = &e;
            addAndMakeVisible (e);
            e.addComponentListener (this);
            setSize (e.getWidth(), e.getHeight());
        }

        juce::Rectangle<int> serverSize()   { return xWindowSize (*getPeer()); }

    private:
        void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
        {
            if (wasResized)
                setSize (c.getWidth(), c.getHeight());
        }

        void componentBeingDeleted (juce::Component&) override   { editor = nullptr; }

        juce::Component* editor = nullptr;
    };

    struct RescaleWindow : public ::testing::Test
    {
        void open()
        {
            editor = std::make_unique<wexRescale::Editor> (processor, std::make_unique<testsupport::StandInEditor> (processor),
                                                           "pikFOLD", juce::Font (18.0f));
            window.hold (*editor);
        }

        Surface& surface()   { return editor->getSurface(); }

        /** A point of the content editor (its own unscaled coordinates) in the window. */
        juce::Point<int> inWindow (juce::Point<int> contentPoint)
        {
            return window.getLocalPoint (surface().getContent(), contentPoint);
        }

        juce::Point<int> buttonCentre()          { return inWindow (surface().getResizeButton().getBounds().getCentre()); }
        juce::Point<int> rowCentre (int index)   { return inWindow ({ 776 + 40, 384 + 4 + 32 * index + 16 }); }

        /** Puts the pointer at a point of the window: the X server's pointer
            (which the framework asks whether the mouse is over a component)
            and a move event through the window. */
        void pointAt (juce::Point<int> p)
        {
            juce::Desktop::setMousePosition (window.localPointToGlobal (p));
            window.move (p);
        }

        bool waitForState (int state)   { return testsupport::pumpUntil ([&] { return surface().getMenuState() == state; }, 3000); }

        testsupport::StandInProcessor processor;
        HostWindow window;
        std::unique_ptr<wexRescale::Editor> editor;
    };
}

TEST_F (RescaleWindow, WindowTakesTheRequestedSizesAndAChosenSizeOutlivesTheWrapper)
{
    testsupport::writeRescaleSettings ("150");
    open();

    EXPECT_TRUE (testsupport::pumpUntil ([&] { return window.serverSize() == juce::Rectangle<int> (1344, 792); }));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return surface().getCurrentPercent() == 150; }));
    EXPECT_TRUE (surface().fitsOnDisplay (200));   // 1920 x 1200

    // Choose 200 % in the menu, with the mouse.
    window.click (buttonCentre());
    ASSERT_TRUE (waitForState (Surface::menuOpen));
    ASSERT_EQ (surface().getMenu()->rows.size(), 4u);
    ASSERT_EQ (surface().getMenuBox()->getPosition(), juce::Point<int> (776, 384));

    pointAt (rowCentre (3));
    auto& row200 = *surface().getMenu()->rows[3];
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return row200.getHover() == 1.0f; }));
    EXPECT_EQ (surface().getMenu()->rows[2]->getHover(), 0.0f);

    window.click (rowCentre (3));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return window.serverSize() == juce::Rectangle<int> (1792, 1056); }));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return surface().getCurrentPercent() == 200; }));
    EXPECT_TRUE (waitForState (Surface::menuClosed));
    EXPECT_EQ (wexRescale::readStoredPercent (testsupport::rescaleSettingsFile()), 200);

    // Closing the window and opening a new wrapper: 200 % again.
    editor.reset();
    window.setSize (300, 200);
    open();
    EXPECT_EQ (editor->getWidth(), 1792);
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return window.serverSize() == juce::Rectangle<int> (1792, 1056); }));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return surface().getCurrentPercent() == 200; }));
}

TEST_F (RescaleWindow, EscapeAnOutsideClickOrAPressOnTheButtonCloseTheMenu)
{
    open();
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return surface().getCurrentPercent() == 100; }));
    auto& button = surface().getResizeButton();

    // The light rises under the mouse, falls when it leaves and stays up
    // while the menu is open.
    pointAt ({ 20, 20 });
    testsupport::pumpMessages (300);
    EXPECT_EQ (button.getHover(), 0.0f);

    pointAt (buttonCentre());
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return button.getHover() == 1.0f; }));
    pointAt ({ 20, 20 });
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return button.getHover() == 0.0f; }));

    pointAt (buttonCentre());
    window.click (buttonCentre());
    ASSERT_TRUE (waitForState (Surface::menuOpen));
    pointAt ({ 20, 20 });
    testsupport::pumpMessages (300);
    EXPECT_EQ (button.getHover(), 1.0f);

    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (surface().getMenuState(), Surface::menuFadingOut);
    EXPECT_TRUE (waitForState (Surface::menuClosed));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return button.getHover() == 0.0f; }));

    window.click (buttonCentre());
    ASSERT_TRUE (waitForState (Surface::menuOpen));
    window.click ({ 20, 20 });
    EXPECT_TRUE (waitForState (Surface::menuClosed));

    // The press on the button closes the menu; its release does not open it again.
    window.click (buttonCentre());
    ASSERT_TRUE (waitForState (Surface::menuOpen));
    window.click (buttonCentre());
    EXPECT_TRUE (waitForState (Surface::menuClosed));
    testsupport::pumpMessages (300);
    EXPECT_EQ (surface().getMenuState(), Surface::menuClosed);
    EXPECT_EQ (editor->getWidth(), 896);
}
