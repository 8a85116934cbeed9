// The preset menu of the window, used with the mouse and the keyboard in a
// real window: where it opens, that it stays open until the user closes it,
// its rows loading presets and starting the save and delete flows, "<" and
// ">", and closing the window while it is open.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "presets/PresetManager.h"
#include "presets/ShippedPresets.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/EditorDialogs.h"
#include "support/TestWindow.h"
#include "toolkit/dialogs/PresetCalloutContent.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <thread>

using testsupport::pumpMessages;
using testsupport::pumpUntil;

namespace
{
    /** Another application's window taking the keyboard focus: while one
        exists, this process no longer counts as the one in front (as in a
        test, or in a host that keeps the focus in its own window). */
    class OtherApplicationInFront
    {
    public:
        // Opens its own X display through libX11 loaded at run time. It creates a 40 x 40 window
        // at (1800, 1100) on the root window and raises it. At each failed step it returns early
        // with display still null, and takeFocus then reports false.
        OtherApplicationInFront()
        {
            x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (x11 == nullptr)
                return;

            open = reinterpret_cast<Open> (dlsym (x11, "XOpenDisplay"));
            close = reinterpret_cast<Close> (dlsym (x11, "XCloseDisplay"));
            auto root = reinterpret_cast<Root> (dlsym (x11, "XDefaultRootWindow"));
            auto create = reinterpret_cast<Create> (dlsym (x11, "XCreateSimpleWindow"));
            auto map = reinterpret_cast<Map> (dlsym (x11, "XMapRaised"));
            setFocus = reinterpret_cast<SetFocus> (dlsym (x11, "XSetInputFocus"));
            sync = reinterpret_cast<Sync> (dlsym (x11, "XSync"));

            // All seven entry points must resolve; if any is missing, no display is opened and the
            // destructor has nothing to close.
            if (open == nullptr || close == nullptr || root == nullptr || create == nullptr || map == nullptr
                || setFocus == nullptr || sync == nullptr)
                return;

            display = open (nullptr);

            if (display == nullptr)
                return;

            window = create (display, root (display), 1800, 1100, 40, 40, 0, 0, 0);
            map (display, window);
            // XSync waits until the server has handled the create and map requests, so the window
            // exists before takeFocus asks for the focus.
            sync (display, 0);
        }

        ~OtherApplicationInFront()
        {
            // close is only called when open succeeded, because display stays null on every early
            // return.
            if (display != nullptr)
                close (display);   // its window goes with it
        }

        /** Gives that window the focus; true once this process noticed. */
        bool takeFocus()
        {
            if (display == nullptr)
                return false;

            // Retries up to ten times, each time waiting up to 300 ms for
            // juce::Process::isForegroundProcess to turn false, because the focus change reaches
            // this process only through its own event loop.
            for (int attempt = 0; attempt < 10; ++attempt)
            {
                constexpr int revertToParent = 2;
                constexpr unsigned long currentTime = 0;
                setFocus (display, window, revertToParent, currentTime);
                sync (display, 0);

                if (pumpUntil ([] { return ! juce::Process::isForegroundProcess(); }, 300))
                    return true;
            }

            return false;
        }

    private:
        using Open = void* (*) (const char*);
        using Close = int (*) (void*);
        using Root = unsigned long (*) (void*);
        using Create = unsigned long (*) (void*, unsigned long, int, int, unsigned int, unsigned int, unsigned int, unsigned long, unsigned long);
        using Map = int (*) (void*, unsigned long);
        using SetFocus = int (*) (void*, unsigned long, int, unsigned long);
        using Sync = int (*) (void*, int);

        // The library handle from dlopen; it is never closed here, so the resolved function
        // pointers stay valid for the object's life.
        void* x11 = nullptr;
        void* display = nullptr;
        unsigned long window = 0;
        Open open = nullptr;
        Close close = nullptr;
        SetFocus setFocus = nullptr;
        Sync sync = nullptr;
    };

    // Each test gets a fresh processor and an editor shown in an 896 x 528 window. processor is
    // declared before editor, so it is destroyed after the editor that refers to it.
    struct PresetMenuWindow : public ::testing::Test
    {
        PresetMenuWindow()
        {
            editor = std::make_unique<PikFOLDAudioProcessorEditor> (processor);
            window.addAndMakeVisible (*editor);
            pumpMessages (30);
        }

        ~PresetMenuWindow() override
        {
            // The editor is destroyed before the processor and window, and the 300 pumped messages
            // let any asynchronous teardown of the menu finish inside the test.
            editor.reset();
            pumpMessages (300);
        }

        // Maps the centre of a child of the editor into editor coordinates, which match the
        // window's own as the editor is added at the origin.
        juce::Point<int> centreOf (juce::Component& c)  { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

        // The open preset menu box, or null while none is held by editor->presetCallout.
        juce::CallOutBox* box() const  { return dynamic_cast<juce::CallOutBox*> (editor->presetCallout.getComponent()); }

        // The menu content is the box's first child; null when no box is open or the child is of
        // another type.
        WexDialog::PresetCalloutContent* menu() const
        {
            auto* b = box();
            return b != nullptr ? dynamic_cast<WexDialog::PresetCalloutContent*> (b->getChildComponent (0)) : nullptr;
        }

        /** A click on the preset display, as the user opens and closes the menu. */
        void clickDisplay()
        {
            window.click (centreOf (editor->presetDisplay));
            pumpMessages (30);
        }

        /** A click on a row of the open menu, by its place in the view. */
        void clickRow (int rowInView)
        {
            auto& list = menu()->getList();
            // Rows are 28 px tall, so the click lands mid-row at y = row * 28 + 14 in list
            // coordinates; row 2 gives y = 70. x = 120 sits inside the row's width.
            window.click (window.getLocalPoint (&list, juce::Point<int> (120, rowInView * 28 + 14)));
            pumpMessages (30);
        }

        // Renders the visible rows as strings: a folder as "[NAME]", a preset as its label with "
        // *" when selected, and any other kind as its numeric kind, giving rows like "[FACTORY]",
        // "Default *" or "3".
        juce::StringArray rowLabels() const
        {
            juce::StringArray labels;
            for (const auto& row : menu()->getVisibleRows())
                labels.add (row.kind == PresetMenuRow::folder   ? "[" + row.label + "]"
                            : row.kind == PresetMenuRow::preset ? row.label + (row.selected ? " *" : "")
                                                                : juce::String (row.kind));
            return labels;
        }

        // True only while all three top-bar controls carry the menuHoverLock property, which the
        // tests expect set while the menu is open and cleared once it closes.
        bool hoverLocked() const
        {
            for (auto* b : { &editor->prevPresetButton, &editor->presetDisplay, &editor->nextPresetButton })
                if (! (bool) b->getProperties()["menuHoverLock"])
                    return false;
            return true;
        }

        // The preset id stored for the editor's active slot.
        juce::String activeId() const  { return editor->slotPresetIds[(size_t) editor->getActiveSlot()]; }
        juce::File userFile (const juce::String& name) const
        {
            // Where a user preset named name is written: presetsRoot/User/name.wex.
            return processor.presetManager->presetsRoot.getChildFile ("User/" + name + ".wex");
        }

        PikFOLDAudioProcessor processor;
        testsupport::TestWindow window { 896, 528 };
        std::unique_ptr<PikFOLDAudioProcessorEditor> editor;
    };
}

//==============================================================================
TEST_F (PresetMenuWindow, OpensUnderTheTopBarAndStaysOpenUntilTheUserClosesIt)
{
    // Every way of closing the menu runs through the same open, check and close sequence, each
    // under its own trace name.
    struct Case { const char* name; std::function<void (PresetMenuWindow&)> close; };
    const Case cases[] = {
        { "a second click on the display", [] (PresetMenuWindow& f) { f.clickDisplay(); } },
        { "a click outside the menu", [] (PresetMenuWindow& f) { f.window.click ({ 880, 510 }); } },
        { "Escape", [] (PresetMenuWindow& f) { f.window.key (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "closed from another thread", [] (PresetMenuWindow& f)
          {
              // Calls closePresetMenu from a thread other than the message thread and joins it
              // before any messages are pumped, so the close must be handed over to the message
              // loop.
              std::thread other ([&f] { f.editor->closePresetMenu(); });
              other.join();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clickDisplay();
        pumpMessages (250);   // the box brings itself to the front (with the focus) at 100 ms
        ASSERT_TRUE (pumpUntil ([&] { return box() != nullptr && box()->hasKeyboardFocus (true); }));
        // Another window takes the focus while the menu is open; the menu must not close when this
        // process loses the foreground. The object is destroyed at the end of each pass, closing
        // its display.
        OtherApplicationInFront otherApplication;
        ASSERT_TRUE (otherApplication.takeFocus());
        // The SafePointer turns null when the box is deleted, which is what the wait after the
        // close relies on.
        juce::Component::SafePointer<juce::CallOutBox> open (box());
        ASSERT_NE (open, nullptr);
        EXPECT_EQ (open->getParentComponent(), editor.get());
        EXPECT_TRUE (hoverLocked());

        // Under "<", the display and ">", 6 px below them; ten rows and a scroll bar for 27 factory presets.
        pumpMessages (600);
        ASSERT_NE (open, nullptr);
        EXPECT_TRUE (open->isShowing());
        EXPECT_TRUE (open->isCurrentlyModal());
        EXPECT_EQ (open->getAlpha(), 1.0f);
        // The box spans x 172 to 660 under the top-bar controls, 488 px wide. Its height is 288 =
        // 10 rows × 28 px + 8.
        EXPECT_EQ (open->getBounds(), juce::Rectangle<int> (172, 55, 660 - 172, 288));
        EXPECT_EQ (rowLabels()[0], "[FACTORY]");
        EXPECT_EQ (rowLabels()[1], "Default *");

        c.close (*this);
        // Closing can be asynchronous, so the test waits up to a second for the box to be deleted
        // before checking that the hover lock and the modal state are cleared.
        EXPECT_TRUE (pumpUntil ([&] { return open == nullptr; }, 1000));
        EXPECT_EQ (editor->presetCallout.getComponent(), nullptr);
        EXPECT_FALSE (hoverLocked());
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        pumpMessages (300);   // past the block against reopening at once
    }
}

TEST_F (PresetMenuWindow, ARowClickLoadsItsPresetAndClosesTheMenu)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> open (box());
    ASSERT_NE (open, nullptr);
    // In view order, row 0 is the FACTORY folder and row 1 the selected Default, so row 2 is the
    // first preset after it.
    ASSERT_EQ (rowLabels()[2], "808 Transition");

    clickRow (2);
    EXPECT_EQ (activeId(), "Factory/808 Transition");
    EXPECT_EQ (editor->presetDisplay.getButtonText().trim(), "808 Transition");
    EXPECT_TRUE (pumpUntil ([&] { return open == nullptr; }, 1000));
    EXPECT_EQ (editor->presetCallout.getComponent(), nullptr);

    // Opened again, the loaded preset is the checked one, scrolled to the view's second row.
    pumpMessages (300);
    clickDisplay();
    ASSERT_NE (menu(), nullptr);
    EXPECT_EQ (rowLabels()[2], "808 Transition *");
    // 28 px is one row, so the loaded preset, list row 2, sits at row 1 of the view.
    EXPECT_EQ (menu()->getList().getViewport()->getViewPositionY(), 28);
}

TEST_F (PresetMenuWindow, LessAndGreaterStepThroughTheList)
{
    editor->refreshPresetList();
    const auto& list = editor->presetList;
    ASSERT_EQ (list.size(), 27u);
    ASSERT_EQ (activeId(), "Factory/Default");

    std::vector<juce::String> seen;
    const std::pair<BarButton*, int> clicks[] = {
        { &editor->nextPresetButton, 1 }, { &editor->nextPresetButton, 1 }, { &editor->prevPresetButton, -1 },
        { &editor->prevPresetButton, -1 }, { &editor->prevPresetButton, -1 },
    };

    // Starts from Default's place in the refreshed list, which the wrap-around steps below move
    // from.
    auto index = (int) (std::find_if (list.begin(), list.end(), [] (const auto& e) { return e.id == "Factory/Default"; }) - list.begin());

    for (const auto& [button, step] : clicks)
    {
        window.click (centreOf (*button));
        // Adding 27 keeps the sum non-negative before the modulo, so stepping back from index 0
        // gives (0 − 1 + 27) % 27 = 26, the last preset.
        index = (index + step + 27) % 27;
        EXPECT_EQ (activeId(), list[(size_t) index].id);
        // The processor's slot 0 must hold the same id as the editor, so each step reaches the
        // processor and not only the display.
        EXPECT_EQ (processor.getSlotPresetName (0), list[(size_t) index].id);
    }
}

TEST_F (PresetMenuWindow, SaveAndDeleteFromTheMenuWithMouseAndKeys)
{
    ASSERT_TRUE (editor->loadPreset ("Factory/Kick Drum Huge"));

    // Fold FACTORY: the action rows come into view. The fold outlives the menu.
    clickDisplay();
    auto labels = rowLabels();
    ASSERT_TRUE (labels.contains ("Kick Drum Huge *"));
    // Scrolls to the top so that view row 0 is the FACTORY folder, which the following click
    // folds.
    menu()->getList().getViewport()->setViewPosition (0, 0);
    pumpMessages (20);
    clickRow (0);
    // With FACTORY folded, only the folder and the three action rows, shown by their numeric
    // kinds, are left.
    EXPECT_EQ (rowLabels(), juce::StringArray ({ "[FACTORY]", "2", "3", "4" }));
    // The box shrinks to fit the four rows: 4 × 28 + 8 = 120 px.
    EXPECT_EQ (box()->getHeight(), 4 * 28 + 8);

    // "Save Preset": the menu closes, the name dialog offers the preset's name; typing replaces it.
    clickRow (2);
    EXPECT_TRUE (pumpUntil ([&] { return editor->presetCallout == nullptr; }, 1000));
    ASSERT_EQ (testsupport::shownDialogs (*editor), juce::StringArray ({ "Save Preset: Enter a name for the new preset [SAVE CANCEL]" }));
    EXPECT_EQ (testsupport::openTextDialog (*editor)->editor.getText(), "Kick Drum Huge");
    window.type ("Mine");
    window.key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (userFile ("Mine").existsAsFile());
    EXPECT_EQ (activeId(), "User/Mine");
    EXPECT_TRUE (testsupport::shownDialogs (*editor).isEmpty());
    pumpMessages (400);

    // The new preset is in the menu, checked; "Delete Current Preset" asks, Return confirms.
    clickDisplay();
    EXPECT_EQ (rowLabels(), juce::StringArray ({ "[FACTORY]", "[USER]", "Mine *", "2", "3", "4" }));
    // The list now holds six rows, and row 5 is the row of kind 4, the delete action for the
    // checked "Mine".
    clickRow (5);
    EXPECT_EQ (testsupport::shownDialogs (*editor),
               juce::StringArray ({ "Delete Preset: Are you sure you want to permanently delete\n\"Mine\"? [DELETE CANCEL]" }));
    const auto question = testsupport::shownDialogs (*editor);
    auto* bypass = processor.valueTreeState.getParameter ("bypassOn");
    const auto bypassBefore = bypass->getValue();
    EXPECT_TRUE (window.key (juce::KeyPress ('b', {}, 'b')));   // B acts behind the question...
    EXPECT_NE (bypass->getValue(), bypassBefore);
    EXPECT_EQ (testsupport::shownDialogs (*editor), question);  // ...which stays open
    window.key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (userFile ("Mine").existsAsFile());
    // Deleting the active user preset falls back to Factory/Default, shown on the display as well.
    EXPECT_EQ (activeId(), "Factory/Default");
    EXPECT_EQ (editor->presetDisplay.getButtonText().trim(), "Default");

    // A factory preset cannot be deleted: the row is dark and only closes the menu.
    pumpMessages (400);
    clickDisplay();
    // FACTORY is still folded and USER is gone with "Mine", so row 3 is again the row of kind 4,
    // now with a factory preset active.
    clickRow (3);
    EXPECT_TRUE (pumpUntil ([&] { return editor->presetCallout == nullptr; }, 1000));
    EXPECT_TRUE (testsupport::shownDialogs (*editor).isEmpty());
}

TEST_F (PresetMenuWindow, AFailedInstallOfTheShippedPresetsIsShownInTheMenu)
{
    // The flag is process-wide; its value is saved here and put back after both passes so other
    // tests see it unchanged.
    const auto before = pikfold::shippedPresetsInstallFailed.load();

    for (const bool failed : { true, false })
    {
        SCOPED_TRACE (failed ? "install failed" : "installed");
        pikfold::shippedPresetsInstallFailed = failed;
        editor->openPresetMenu();
        ASSERT_NE (menu(), nullptr);
        EXPECT_EQ (menu()->showsFactoryPresetWarning(), failed);
        editor->closePresetMenu();
        // The next pass opens a new menu only after the modal count drops to zero, with up to 5
        // seconds for the close to finish.
        EXPECT_TRUE (pumpUntil ([&] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 5000));
    }

    pikfold::shippedPresetsInstallFailed = before;
}

TEST_F (PresetMenuWindow, ClosingTheWindowWithTheMenuOpenDeletesItAtOnce)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> open (box());
    juce::Component::SafePointer<juce::Component> content (menu());
    ASSERT_TRUE (open != nullptr && content != nullptr);
    pumpMessages (100);

    editor.reset();
    // Destroying the editor must delete the box and its content synchronously, with no messages
    // pumped in between.
    EXPECT_EQ (open.getComponent(), nullptr);
    EXPECT_EQ (content.getComponent(), nullptr);
    pumpMessages (300);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (PresetMenuWindow, AMenuClosedJustBeforeTheWindowClosesGoesWithIt)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> open (box());
    juce::Component::SafePointer<juce::Component> content (menu());
    ASSERT_TRUE (open != nullptr && content != nullptr);

    editor->closePresetMenu();   // the box goes asynchronously...
    // The close has not yet deleted the box when the editor is destroyed right after it.
    ASSERT_NE (open.getComponent(), nullptr);
    editor.reset();              // ...but the window goes first

    EXPECT_TRUE (pumpUntil ([&] { return open == nullptr && content == nullptr; }, 1000));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (PresetMenuWindow, FoldingWhileTheMenuFadesInKeepsTheFoldedSize)
{
    editor->openPresetMenu();
    ASSERT_NE (menu(), nullptr);
    // Confirms the box is still fading in, so the fold below happens during the animation.
    ASSERT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (box()));

    menu()->toggleFolder (menu()->getVisibleRows().front());   // FACTORY, at once
    pumpMessages (500);                                          // past the fade-in

    ASSERT_NE (box(), nullptr);
    // The box keeps the folded height, 4 × 28 + 8 = 120, and the full 488 px width once the
    // fade-in ends, with the fade reaching full opacity.
    EXPECT_EQ (box()->getBounds(), juce::Rectangle<int> (172, 55, 488, 4 * 28 + 8));
    EXPECT_EQ (box()->getAlpha(), 1.0f);
}
