// Keyboard shortcuts in a real window, where the keyboard focus decides who
// gets a key: a focused text field (a dialog's name field, a knob's inline
// value field) takes every key, an open confirmation dialog takes Return and
// Escape, holds back the keys that would replace the live state or open a
// menu and passes the rest on to the shortcuts; and the preset menu's
// toggle, which cannot reopen the menu for 220 ms after closing it.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/ManualClock.h"
#include "support/TestWindow.h"
#include "toolkit/dialogs/ConfirmContent.h"
#include "toolkit/dialogs/PresetNameContent.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::pumpMessages;
using testsupport::pumpUntil;

namespace
{
    using E = PikFOLDAudioProcessorEditor;

    bool isOn (PikFOLDAudioProcessor& p, const char* id)
    {
        return p.valueTreeState.getParameter (id)->getValue() > 0.5f;
    }

    struct CommandsWindow : public ::testing::Test
    {
        CommandsWindow()
        {
            processor.prepareToPlay (48000.0, 512);
            editor = std::make_unique<E> (processor);
            window.addAndMakeVisible (*editor);
            pumpMessages (30);
            window.click ({ 448, 60 });   // the background: the focus moves into the window
        }

        ~CommandsWindow() override
        {
            editor.reset();
            pumpMessages (300);
        }

        bool key (juce::juce_wchar c)  { return window.key (juce::KeyPress ((int) c, {}, c)); }

        juce::Point<int> centreOf (juce::Component& c)  { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

        /** What the shortcuts would have changed. */
        juce::StringArray look()
        {
            juce::StringArray s;
            for (auto* param : processor.getParameters())
                s.add (juce::String (param->getValue()));
            s.add (juce::String ((int) processor.getLiveSlotIndex()));
            s.add (editor->advancedPanel.isVisible() ? "advanced" : "-");
            s.add (editor->tuningPanel.isVisible() ? "tuning" : "-");
            s.add (editor->presetCallout != nullptr ? "preset menu" : "-");
            s.add (editor->presetDisplay.getButtonText());
            return s;
        }

        PikFOLDAudioProcessor processor;
        testsupport::TestWindow window { 896, 528 };
        std::unique_ptr<E> editor;
    };

    juce::TextEditor* focusedTextEditor()
    {
        return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    }
}

//==============================================================================
TEST_F (CommandsWindow, AFocusedTextFieldTakesEveryKey)
{
    using Open = std::function<void (CommandsWindow&)>;

    struct Case { const char* name; Open open; };
    const Case cases[] = {
        { "the save dialog's name field", [] (CommandsWindow& w)
          { WexDialog::showPresetNameDialog (w.editor.get(), "SAVE PRESET", "Name your preset.", "", [] (int, const juce::String&) {}); } },
        { "a knob's inline value field", [] (CommandsWindow& w)
          { w.window.click (w.centreOf (w.editor->lowResoKnob), juce::ModifierKeys::leftButtonModifier, 2); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open (*this);
        ASSERT_TRUE (pumpUntil ([] { return focusedTextEditor() != nullptr; }));
        auto* field = focusedTextEditor();
        field->setText ("", false);

        EXPECT_TRUE (E::isTextEditingActive());
        const auto before = look();

        for (auto c2 : { 'a', 'b', 'p', 'i', 'g', 'M', 'C' })
            key (c2);

        window.key (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0));

        EXPECT_EQ (field->getText(), "abpigMC");
        EXPECT_EQ (look(), before);
        EXPECT_EQ (editor->keyListener->keyPressed (juce::KeyPress ('b', {}, 'b'), editor.get()), false);

        // Return leaves the field (and closes the dialog): the keys work again.
        window.key (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([] { return focusedTextEditor() == nullptr; }));
        ASSERT_TRUE (pumpUntil ([&] { return editor->dialogCount == 0; }));
        EXPECT_FALSE (E::isTextEditingActive());

        if (juce::Component::getCurrentlyFocusedComponent() == nullptr || ! editor->isParentOf (juce::Component::getCurrentlyFocusedComponent()))
            window.click ({ 448, 60 });

        const bool wasBypassed = isOn (processor, "bypassOn");
        EXPECT_TRUE (key ('b'));
        EXPECT_NE (isOn (processor, "bypassOn"), wasBypassed);
    }
}

TEST_F (CommandsWindow, AConfirmationDialogTakesReturnAndEscapeAndPassesTheRestOn)
{
    ASSERT_FALSE (isOn (processor, "bypassOn"));
    int result = -1, calls = 0;
    WexDialog::showConfirmDialog (editor.get(), "DELETE PRESET", "Delete it?", "DELETE", "CANCEL",
                                  [&] (int r) { result = r; ++calls; });
    ASSERT_EQ (editor->dialogCount, 1);
    auto* host = editor->topDialogHost.getComponent();
    ASSERT_TRUE (pumpUntil ([&] { return host->hasKeyboardFocus (true); }));

    // Other keys reach the shortcuts behind the dialog, which stays in front with the focus.
    EXPECT_TRUE (key ('b'));
    EXPECT_TRUE (isOn (processor, "bypassOn"));
    EXPECT_TRUE (key ('g'));
    EXPECT_TRUE (editor->tuningPanel.isVisible());
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), host);
    EXPECT_TRUE (host->hasKeyboardFocus (true));
    EXPECT_EQ (calls, 0);

    // The keys that would replace the live state or open a menu beneath the
    // dialog are taken and do nothing.
    const auto before = look();
    const auto shiftArrow = [] (int keyCode) { return juce::KeyPress (keyCode, juce::ModifierKeys::shiftModifier, 0); };

    for (const auto& held : { juce::KeyPress ('a', {}, 'a'), juce::KeyPress ('P', {}, 'P'),
                              shiftArrow (juce::KeyPress::rightKey), shiftArrow (juce::KeyPress::leftKey) })
    {
        EXPECT_TRUE (window.key (held)) << held.getTextDescription();
        pumpMessages (30);
        EXPECT_EQ (look().joinIntoString (" | "), before.joinIntoString (" | ")) << held.getTextDescription();
    }

    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), host);
    EXPECT_TRUE (host->hasKeyboardFocus (true));
    EXPECT_EQ (calls, 0);

    // Return confirms; it is no command.
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (result, 1);
    EXPECT_EQ (look(), before);
    ASSERT_TRUE (pumpUntil ([&] { return editor->dialogCount == 0; }));

    // Escape cancels.
    WexDialog::showConfirmDialog (editor.get(), "DELETE PRESET", "Delete it?", "DELETE", "CANCEL",
                                  [&] (int r) { result = r; ++calls; });
    ASSERT_TRUE (pumpUntil ([&] { return editor->topDialogHost != nullptr && editor->topDialogHost->hasKeyboardFocus (true); }));
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (result, 0);
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (look(), before);
}

//==============================================================================
TEST_F (CommandsWindow, ThePresetMenuCannotReopenFor220msAfterTheToggleClosedIt)
{
    auto& e = *editor;
    auto& clock = testsupport::manualClockNow;
    e.millisecondClock = &testsupport::manualClock;
    clock = 50000;

    ASSERT_TRUE (key ('p'));
    ASSERT_NE (e.presetCallout.getComponent(), nullptr);
    pumpMessages (50);

    // P closes it (the key reaches the editor from inside the menu) and blocks
    // reopening until 220 ms after the close.
    EXPECT_TRUE (key ('p'));
    EXPECT_EQ (e.presetCallout.getComponent(), nullptr);
    EXPECT_EQ (e.presetMenuReopenBlockedUntil, 50220u);

    // While blocked, neither P nor a display click reopens it.
    for (const juce::uint32 at : { 50000u, 50219u })
    {
        SCOPED_TRACE (at);
        clock = at;
        EXPECT_TRUE (key ('p'));
        EXPECT_EQ (e.presetCallout.getComponent(), nullptr);
        e.buttonClicked (&e.presetDisplay);
        EXPECT_EQ (e.presetCallout.getComponent(), nullptr);
    }

    // Once the deadline has passed, P opens it again.
    clock = 50220;
    EXPECT_TRUE (key ('p'));
    EXPECT_NE (e.presetCallout.getComponent(), nullptr);

    // Closed in any other way (here a click outside it), it opens again at once.
    pumpMessages (250);
    window.click ({ 448, 300 });
    ASSERT_TRUE (pumpUntil ([&] { return e.presetCallout.getComponent() == nullptr; }, 1000));
    EXPECT_FALSE (e.isPresetMenuReopenBlocked());
    EXPECT_TRUE (key ('P'));
    EXPECT_NE (e.presetCallout.getComponent(), nullptr);
}

TEST_F (CommandsWindow, ThePresetAndStateMenusCloseEachOther)
{
    auto& e = *editor;

    e.openStateMenu (1, e.slotButtonB);
    pumpMessages (30);
    juce::Component::SafePointer<juce::Component> stateBox (e.stateMenuCallout.getComponent());
    ASSERT_NE (stateBox.getComponent(), nullptr);

    e.togglePresetMenu();
    EXPECT_EQ (e.stateMenuCallout.getComponent(), nullptr);
    ASSERT_NE (e.presetCallout.getComponent(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return stateBox == nullptr; }, 1000));

    juce::Component::SafePointer<juce::Component> presetBox (e.presetCallout.getComponent());
    e.openStateMenu (0, e.slotButtonA);
    EXPECT_EQ (e.presetCallout.getComponent(), nullptr);
    EXPECT_NE (e.stateMenuCallout.getComponent(), nullptr);
    EXPECT_FALSE (e.isPresetMenuReopenBlocked());   // only the toggle blocks
    EXPECT_TRUE (pumpUntil ([&] { return presetBox == nullptr; }, 1000));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
}
