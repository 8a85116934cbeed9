// Keys in open dialogs, in a real window: what the focused field takes, what
// the dialog turns into results, and what it passes on to the window.

#include "toolkit/dialogs/ConfirmContent.h"
#include "toolkit/dialogs/PresetNameContent.h"
#include "toolkit/widgets/AnimationClock.h"

#include "support/DialogTestSupport.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    /** The window's content: tracks dialogs as the editor does and records
        the keys that reach it (the editor's shortcuts would act on them). */
    struct KeyParent : public testsupport::TrackingParent
    {
        // Wanting the keyboard focus lets the Stage give the focus to the parent before any dialog
        // opens, so keys that a dialog passes on arrive here.
        KeyParent()  { setWantsKeyboardFocus (true); }

        bool keyPressed (const juce::KeyPress& key) override
        {
            // Records each key by its text description, which is why a plain b is expected below
            // as "B".
            keys.add (key.getTextDescription());
            // Returning true marks every key as used, so no key goes past the parent.
            return true;
        }

        // The keys that got past any dialog, in order of arrival; empty means the dialog or its
        // field took every key.
        juce::StringArray keys;
    };

    // One window per case, with the recording parent filling it and holding the focus; each test
    // opens its dialog on this parent.
    struct Stage
    {
        Stage()
        {
            window.addAndMakeVisible (parent);
            parent.setBounds (window.getLocalBounds());
            parent.grabKeyboardFocus();
            // Runs the messages from showing the window and taking the focus before a dialog is
            // opened.
            testsupport::pumpMessages (20);
        }

        // The topmost dialog host tracked by the parent, or null once the last one has gone;
        // finish waits for it to become null.
        WexDialog::EmbeddedDialogHost* host()  { return testsupport::topHost (parent); }

        juce::Point<int> centreOf (juce::Component& c)
        {
            // Window coordinates, because the window's click takes points in its own space.
            return window.getLocalPoint (&c, c.getLocalBounds().getCentre());
        }

        /** Stops the animation clock: a fade cannot end however slowly the
            keys that follow are delivered (a loaded machine takes longer
            than a fade for a few keys). */
        void holdClock()  { clock.emplace (juce::Time::getMillisecondCounterHiRes()); }

        /** Lets a fade-out run to its end. */
        void finish()
        {
            // Advancing a held clock by a full second carries any running fade past its end; with
            // no held clock the fade runs on real time and pumping alone has to end it.
            if (clock)
                clock->advance (1000.0);

            // Waits up to 2000 ms without checking the outcome; the tests that care read host()
            // afterwards.
            testsupport::pumpUntil ([this] { return host() == nullptr; }, 2000);
        }

        testsupport::TestWindow window { 800, 500 };
        KeyParent parent;
        // Empty until holdClock is called; while it holds a manual clock the animation clock
        // stands still until finish advances it.
        std::optional<wexLAB::ui::ScopedManualClock> clock;
    };

    const juce::KeyPress escape { juce::KeyPress::escapeKey };
    const juce::KeyPress returnKey { juce::KeyPress::returnKey };
    // Ctrl+Return confirms the name dialogs, and is also sent to fading dialogs to check that they
    // swallow it.
    const juce::KeyPress ctrlReturn { juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0 };
    // Shift+Escape is expected to cancel just as plain Escape does.
    const juce::KeyPress shiftEscape { juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0 };
    const juce::KeyPress letterB { 'b', {}, 'b' };
}

TEST (DialogKeyboardWindow, ConfirmDialogTakesEscapeAndReturnAndPassesOtherKeysOn)
{
    struct Case { const char* name; juce::KeyPress key; int result; };
    // Result 0 means cancel and 1 means confirm: both Escape forms give 0, and Return gives 1.
    const Case cases[] = { { "Escape", escape, 0 }, { "Shift+Escape", shiftEscape, 0 }, { "Return", returnKey, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new Stage for each case, so keys and results from one case cannot reach the next.
        Stage stage;
        std::vector<int> results;
        WexDialog::showConfirmDialog (&stage.parent, "Delete Preset", "Delete \"Kick 2\"?", "Delete", "Cancel",
                                      [&] (int r) { results.push_back (r); });

        // The dialog takes the focus only after some messages have run, so the test waits for that
        // before it sends any key.
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return stage.host()->hasKeyboardFocus (true); }));

        // A shortcut key goes past the dialog to the window.
        EXPECT_TRUE (stage.window.key (letterB));
        EXPECT_EQ (stage.parent.keys, juce::StringArray ({ "B" }));
        EXPECT_TRUE (results.empty());

        // Holding the clock from here keeps the fade-out started by the closing key from ending
        // while the next keys are delivered.
        stage.holdClock();
        EXPECT_TRUE (stage.window.key (c.key));
        EXPECT_EQ (results, std::vector<int> ({ c.result }));

        // While it fades out every key is swallowed: no second result, nothing for the window.
        for (const auto& k : { letterB, escape, returnKey, ctrlReturn })
            EXPECT_TRUE (stage.window.key (k));
        // Still one result and one recorded key, the B from before: the four keys sent during the
        // fade had no effect.
        EXPECT_EQ (results.size(), 1u);
        EXPECT_EQ (stage.parent.keys.size(), 1);

        stage.finish();
        EXPECT_EQ (stage.host(), nullptr);
        EXPECT_EQ (results.size(), 1u);
        // Exactly one registration and one unregistration are logged, so the dialog was tracked
        // once and let go once, after its fade.
        EXPECT_EQ (stage.parent.calls, juce::StringArray ({ "register (child)", "unregister (child)" }));
    }
}

TEST (DialogKeyboardWindow, AFocusedDialogButtonLetsTheDialogTakeEscapeAndReturn)
{
    // focusCancel picks the button that holds the focus when the key arrives.
    struct Case { const char* name; bool focusCancel; juce::KeyPress key; int result; };
    // Return gives 1 even when the cancel button has the focus, so a focused button does not turn
    // Return into its own click.
    const Case cases[] = {
        { "Escape on the cancel button", true, escape, 0 },
        { "Return on the cancel button", true, returnKey, 1 },
        { "Return on the confirm button", false, returnKey, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Stage stage;
        std::vector<int> results;
        WexDialog::showConfirmDialog (&stage.parent, "Overwrite Preset", "Replace it?", "Overwrite", "Cancel",
                                      [&] (int r) { results.push_back (r); });

        // The host's content is cast to ConfirmContent to reach both of its buttons.
        auto* content = dynamic_cast<WexDialog::ConfirmContent*> (stage.host()->getDialogContent());
        auto& button = c.focusCancel ? content->cancelButton : content->okButton;
        button.grabKeyboardFocus();
        // hasKeyboardFocus (false) requires the button itself, and not one of its children, to
        // hold the focus.
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return button.hasKeyboardFocus (false); }));

        EXPECT_TRUE (stage.window.key (c.key));
        EXPECT_EQ (results, std::vector<int> ({ c.result }));
        stage.finish();
    }
}

TEST (DialogKeyboardWindow, NameFieldTakesTypingEscapeAndReturn)
{
    Stage stage;
    std::vector<std::pair<int, juce::String>> results;
    WexDialog::showPresetNameDialog (&stage.parent, "Save Preset", "Enter a name for the preset.", "Kick Drum Huge",
                                     [&] (int r, const juce::String& text) { results.emplace_back (r, text); });

    auto* content = dynamic_cast<WexDialog::PresetNameContent*> (stage.host()->getDialogContent());
    ASSERT_NE (content, nullptr);
    auto& field = content->editor;
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return field.hasKeyboardFocus (false); }));
    // The suggestion "Kick Drum Huge" has 14 characters, so the range (0, 14) means the whole
    // suggestion is selected once the field has the focus.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 14));

    // Typing replaces the suggestion; letters are text here, not shortcuts.
    stage.window.type ("Sub b");
    // The text was selected, so typing replaced it instead of adding to it, and the lower-case b
    // stayed text instead of reaching the parent.
    EXPECT_EQ (field.getText(), "Sub b");

    // The field keeps Escape: the dialog stays open.
    EXPECT_TRUE (stage.window.key (escape));
    // isHiding is false, so Escape did not start the host's fade-out.
    EXPECT_FALSE (stage.host()->isHiding());
    EXPECT_TRUE (results.empty());
    EXPECT_TRUE (stage.parent.keys.isEmpty());

    stage.holdClock();
    EXPECT_TRUE (stage.window.key (returnKey));
    ASSERT_EQ (results.size(), 1u);
    // Result 1, paired with the text as typed, shows that Return confirmed with the field's
    // current contents.
    EXPECT_EQ (results[0], std::make_pair (1, juce::String ("Sub b")));

    // Fading out: keys reach neither the field nor the window.
    stage.window.type ("x");
    EXPECT_TRUE (stage.window.key (ctrlReturn));
    // The field still holds "Sub b": the x typed during the fade-out never reached it.
    EXPECT_EQ (field.getText(), "Sub b");
    EXPECT_TRUE (stage.parent.keys.isEmpty());
    EXPECT_EQ (results.size(), 1u);
    stage.finish();
}

TEST (DialogKeyboardWindow, NameDialogConfirmsByCtrlReturnAndByClicks)
{
    struct Case { const char* name; int how; int result; };   // how: 0 Ctrl+Return, 1 SAVE click, 2 CANCEL click
    // The SAVE and CANCEL clicks both deliver the typed text; only the result tells them apart.
    const Case cases[] = { { "Ctrl+Return", 0, 1 }, { "SAVE clicked", 1, 1 }, { "CANCEL clicked", 2, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Stage stage;
        std::vector<std::pair<int, juce::String>> results;
        WexDialog::showPresetNameDialog (&stage.parent, "Save Preset", "Enter a name", "Kick 2",
                                         [&] (int r, const juce::String& text) { results.emplace_back (r, text); });

        auto* content = dynamic_cast<WexDialog::PresetNameContent*> (stage.host()->getDialogContent());
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return content->editor.hasKeyboardFocus (false); }));
        testsupport::pumpMessages (300);   // fully faded in
        // Typing over the selected suggestion "Kick 2" leaves the field at "Deep", which every
        // case expects in its result.
        stage.window.type ("Deep");

        if (c.how == 0)
            EXPECT_TRUE (stage.window.key (ctrlReturn));
        else
            stage.window.click (stage.centreOf (c.how == 1 ? content->actionButton : content->cancelButton));

        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0], std::make_pair (c.result, juce::String ("Deep")));
        stage.finish();
    }
}

TEST (DialogKeyboardWindow, MultiLineFieldTakesReturnAndCtrlReturnConfirms)
{
    Stage stage;
    std::vector<int> results;
    // Set from inside the setup callback, so it stays null until showEmbeddedDialog has run that
    // callback.
    WexDialog::TextInputContent* input = nullptr;

    // Builds a dialog by hand from three callbacks: the first creates the content, the second sets
    // up its buttons and focus and receives the close function, and the third receives the result.
    WexDialog::showEmbeddedDialog<WexDialog::TextInputContent> (
        &stage.parent,
        [] { return new WexDialog::TextInputContent ("Notes", "Anything to add?", "one", false); },
        [&] (WexDialog::TextInputContent* content, juce::Component*, std::function<void (int)> close)
        {
            input = content;
            content->extraButton.setButtonText ("CLEAR");
            content->actionButton.setButtonText ("SEND");
            // SEND calls the captured close function with 1, which the result callback receives.
            content->actionButton.onClick = [close] { close (1); };
            content->editor.grabKeyboardFocus();
            // The caret goes after "one", so the Return below adds a line at the end instead of
            // replacing the text.
            content->editor.moveCaretToEnd();
        },
        [&] (WexDialog::TextInputContent*, int r) { results.push_back (r); });

    ASSERT_TRUE (testsupport::pumpUntil ([&] { return input->editor.hasKeyboardFocus (false); }));

    // The field takes plain Return as a line break, so nothing is confirmed and results stay
    // empty.
    EXPECT_TRUE (stage.window.key (returnKey));
    stage.window.type ("two");
    // "one\ntwo" shows that Return inserted a newline after the original text.
    EXPECT_EQ (input->editor.getText(), "one\ntwo");
    EXPECT_TRUE (results.empty());

    EXPECT_TRUE (stage.window.key (ctrlReturn));
    // Ctrl+Return confirms with result 1, even though this field takes plain Return.
    EXPECT_EQ (results, std::vector<int> ({ 1 }));
    stage.finish();
}
