// The editor's buttons and keyboard commands without a window: what each key
// and each button click does (and that nothing happens with the shortcuts
// switched off), the press flash, the limiter and bypass gestures the host
// sees, the tuning toggles, the shortcut switch reaching every open editor
// and the preference file, and the links to the maker's pages.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "editor/UiCommand.h"
#include "editor/WebLinks.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/ManualClock.h"
#include "support/MessagePump.h"
#include "toolkit/shortcuts/ShortcutPreference.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include <unistd.h>

using testsupport::pumpMessages;

namespace
{
    using E = PikFOLDAudioProcessorEditor;

    // Key with Shift held; c is the character the key types, and 0 for keys such as arrows that
    // type none.
    const juce::KeyPress shift (int keyCode, juce::juce_wchar c = 0)
    {
        return juce::KeyPress (keyCode, juce::ModifierKeys::shiftModifier, c);
    }

    // A plain letter press, whose key code is the character itself and which carries no modifiers.
    juce::KeyPress letter (juce::juce_wchar c)  { return juce::KeyPress ((int) c, {}, c); }

    juce::RangedAudioParameter& parameter (PikFOLDAudioProcessor& p, const char* id)
    {
        auto* param = p.valueTreeState.getParameter (id);
        // Records a failure naming the id when the processor's state has no such parameter.
        EXPECT_NE (param, nullptr) << id;
        return *param;
    }

    /** A processor ready to play and its editor, slot A named after a preset
        other than slot B's. */
    struct Window
    {
        // The processor is prepared before the editor is built, so the editor starts against a
        // playing processor.
        Window()
        {
            processor.prepareToPlay (48000.0, 512);
            // Only slot A gets a name, so a copy into B shows up as B taking this name.
            processor.setSlotPresetName (0, "Factory/Kick Drum Huge");
            editor = std::make_unique<E> (processor);
        }

        ~Window()
        {
            // Resetting here, rather than leaving it to member destruction, lets the pump below
            // run the editor's posted callbacks while the processor is still alive.
            editor.reset();
            pumpMessages (30);   // the window's delayed steps run, against nothing
        }

        // Sends the key through the editor's own key listener, as a real key press would; true
        // means the listener consumed the key.
        bool press (const juce::KeyPress& key)  { return editor->keyListener->keyPressed (key, editor.get()); }

        /** The press flash is running over that component. */
        bool flashedOver (juce::Component& target, int repeats = 1) const
        {
            // Counts as over the target only when the flash shares the target's parent and bounds,
            // so a flash over a panel button must have moved into that panel; repeats separates
            // the double flash of a copy from a single one.
            const auto& flash = editor->pressFlash;
            return flash.isVisible() && flash.getParentComponent() == target.getParentComponent()
                && flash.getBounds() == target.getBounds() && flash.repeats == repeats;
        }

        // Parameter values are normalised to 0..1, so above 0.5 reads a switch parameter as on.
        bool on (const char* id)  { return parameter (processor, id).getValue() > 0.5f; }

        /** What the next ticks of the processor's and the window's pollers
            deliver, however long the steps before took. */
        void settle()
        {
            // Calls the timer callbacks directly instead of waiting for them, so results do not
            // depend on timing; the processor goes first so that the editor's poll sees what the
            // processor has just delivered.
            processor.messagePoller.timerCallback();
            processor.dispatchPendingMessages();
            editor->uiPoller.timerCallback();
            testsupport::dispatchPendingMessages();
        }

        // Declared before the editor, so the processor is built first and destroyed last.
        PikFOLDAudioProcessor processor;
        std::unique_ptr<E> editor;
    };

    /** What a key or click could have changed. */
    struct Look
    {
        // The normalised value of every ranged parameter, keyed by id, so any parameter change
        // shows up in a comparison.
        std::map<juce::String, float> values;
        bool slotA, advancedOpen, tuningOpen, presetMenuOpen, flashing;
        juce::String idA, idB;
        int shortcutFlags;

        // Snapshot of everything a key or click in these tests could change; two equal snapshots
        // show that a key did nothing.
        explicit Look (Window& w)
            : slotA (w.processor.isStateA.load()),
              advancedOpen (w.editor->advancedPanel.isVisible()),
              tuningOpen (w.editor->tuningPanel.isVisible()),
              presetMenuOpen (w.editor->presetCallout != nullptr),
              flashing (w.editor->pressFlash.isVisible()),
              idA (w.processor.getSlotPresetName (0)),
              idB (w.processor.getSlotPresetName (1)),
              shortcutFlags (w.processor.uiShortcutsFlags.load())
        {
            // Parameters that are not ranged are left out by the dynamic_cast.
            for (auto* param : w.processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                    values[ranged->getParameterID()] = ranged->getValue();
        }

        bool operator== (const Look& o) const
        {
            return values == o.values && slotA == o.slotA && advancedOpen == o.advancedOpen && tuningOpen == o.tuningOpen
                && presetMenuOpen == o.presetMenuOpen && flashing == o.flashing && idA == o.idA && idB == o.idB
                && shortcutFlags == o.shortcutFlags;
        }
    };

    /** Counts what the host hears of the parameters. */
    struct HostEar : juce::AudioProcessorListener
    {
        // Counts every parameter change, gesture begin and gesture end reported to the host,
        // whatever the parameter index.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override  { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override   { ++ends; }

        int changes = 0, begins = 0, ends = 0;
    };

    /** Pages the links panel asked for, instead of a browser. */
    struct OpenedPages
    {
        // Clears the list and points WebLinks::opener at record, so pages are captured instead of
        // launched; the destructor puts the default browser launcher back.
        OpenedPages()   { pages().clear(); WebLinks::opener = &record; }
        ~OpenedPages()  { WebLinks::opener = &WebLinks::launchInDefaultBrowser; }

        // A function-local static, so the plain function record can reach the list without an
        // instance.
        static juce::StringArray& pages()  { static juce::StringArray list; return list; }
        // Stores the address without its parameters and reports success to the caller.
        static bool record (const juce::URL& url)  { pages().add (url.toString (false)); return true; }
    };
}

//==============================================================================
TEST (EditorCommands, KeysMapToTheirCommands)
{
    using C = UiCommand;
    // Used to check that extra modifiers still leave the arrow commands working.
    const auto ctrlShift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);

    // An empty command marks a key that must map to nothing.
    struct Case { const char* name; juce::KeyPress key; std::optional<C> command; };
    // Letters map to the same command with or without Shift and in either case, Ctrl does not stop
    // 'b', the arrows act only with Shift, and Up has no command.
    const Case cases[] = {
        { "i",              letter ('i'),                             C::toggleAdvancedPanel },
        { "Shift+I",        shift ('I', 'I'),                         C::toggleAdvancedPanel },
        { "a",              letter ('a'),                             C::switchAbSlot },
        { "A",              letter ('A'),                             C::switchAbSlot },
        { "b",              letter ('b'),                             C::toggleBypass },
        { "B",              shift ('B', 'B'),                         C::toggleBypass },
        { "c",              letter ('c'),                             C::copySlotToOther },
        { "g",              letter ('g'),                             C::toggleTuningPanel },
        { "G",              letter ('G'),                             C::toggleTuningPanel },
        { "m",              letter ('m'),                             C::cycleLimiterMode },
        { "M",              letter ('M'),                             C::cycleLimiterMode },
        { "p",              letter ('p'),                             C::togglePresetMenu },
        { "P",              letter ('P'),                             C::togglePresetMenu },
        { "Ctrl+b types b", juce::KeyPress ('b', juce::ModifierKeys::ctrlModifier, 'b'), C::toggleBypass },
        { "Shift+Right",    shift (juce::KeyPress::rightKey),         C::nextPreset },
        { "Shift+Left",     shift (juce::KeyPress::leftKey),          C::previousPreset },
        { "Ctrl+Shift+Right", juce::KeyPress (juce::KeyPress::rightKey, ctrlShift, 0), C::nextPreset },
        { "Right alone",    juce::KeyPress (juce::KeyPress::rightKey), std::nullopt },
        { "Left alone",     juce::KeyPress (juce::KeyPress::leftKey),  std::nullopt },
        { "Shift+Up",       shift (juce::KeyPress::upKey),            std::nullopt },
        { "x",              letter ('x'),                             std::nullopt },
        { "1",              letter ('1'),                             std::nullopt },
        { "space",          juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), std::nullopt },
        { "Escape",         juce::KeyPress (juce::KeyPress::escapeKey), std::nullopt },
    };

    // commandForKey is checked on its own, without any editor.
    for (const auto& c : cases)
        EXPECT_EQ (commandForKey (c.key), c.command) << c.name;

    // The ids the commands carry; 0xB7E6 to 0xB7E9 stay free.
    const std::pair<C, int> ids[] = {
        { C::toggleAdvancedPanel, 0xB7E1 }, { C::switchAbSlot, 0xB7E2 }, { C::toggleBypass, 0xB7E3 },
        { C::copySlotToOther, 0xB7E4 },     { C::cycleLimiterMode, 0xB7E5 }, { C::togglePresetMenu, 0xB7EA },
        { C::nextPreset, 0xB7EB },          { C::previousPreset, 0xB7EC },  { C::toggleTuningPanel, 0xB7ED },
    };

    // Each command's enum value is its id, checked one by one so that an id cannot shift unnoticed
    // when commands are added.
    for (const auto& [command, id] : ids)
        EXPECT_EQ ((int) command, id) << juce::String::toHexString (id);
}

// Each key is tried three times on a fresh window: with shortcuts on, with them off, and with a
// modal dialog registered. Its effect is expected only with shortcuts on, or behind a dialog when
// the case is marked actsBehindADialog; otherwise the Look snapshot must stay unchanged.
TEST (EditorCommands, EveryKeyActsWhileShortcutsAreOnNoneWhileOffAndBehindADialogOnlyThoseThatKeepTheLiveState)
{
    using Check = std::function<bool (Window&)>;

    // Behind an open dialog, A, P and the arrows would replace the live state
    // the dialog asks about (an overwrite saves it) or open a menu beneath the
    // dialog; the others keep acting.
    struct Case { const char* name; juce::KeyPress key; bool actsBehindADialog; Check acted; };
    // Where a key stands for a button, its check also requires the flash over that button; C must
    // flash slot B twice and leave slot A live and named as before.
    const Case cases[] = {
        { "I opens the advanced panel", letter ('i'), true, [] (Window& w)
          { return w.editor->advancedPanel.isVisible() && w.editor->advancedButton.getButtonText() == "-"
                && w.flashedOver (w.editor->advancedButton); } },
        { "Shift+I too", shift ('I', 'I'), true, [] (Window& w) { return w.editor->advancedPanel.isVisible(); } },
        { "A makes B live", letter ('a'), false, [] (Window& w)
          { return ! w.processor.isStateA.load() && w.editor->slotButtonB.isActive() && ! w.editor->slotButtonA.isActive(); } },
        { "B bypasses", letter ('b'), true, [] (Window& w) { return w.on ("bypassOn"); } },
        { "C copies A into B", letter ('c'), true, [] (Window& w)
          { return w.processor.getSlotPresetName (1) == "Factory/Kick Drum Huge" && w.flashedOver (w.editor->slotButtonB, 2)
                && w.processor.isStateA.load() && w.processor.getSlotPresetName (0) == "Factory/Kick Drum Huge"; } },
        { "M cycles the limiter", letter ('m'), true, [] (Window& w)
          { return E::getChoiceIndex (w.processor.valueTreeState, "clipMode") == 1
                && w.editor->limiterModeButton.getButtonText() == "SAFE" && w.flashedOver (w.editor->limiterModeButton); } },
        { "P opens the preset menu", letter ('p'), false, [] (Window& w) { return w.editor->presetCallout != nullptr; } },
        { "Shift+Right is >", shift (juce::KeyPress::rightKey), false, [] (Window& w) { return w.flashedOver (w.editor->nextPresetButton); } },
        { "Shift+Left is <", shift (juce::KeyPress::leftKey), false, [] (Window& w) { return w.flashedOver (w.editor->prevPresetButton); } },
        { "G opens the tuning panel", letter ('g'), true, [] (Window& w) { return w.editor->tuningPanel.isVisible(); } },
    };

    enum class Mode { shortcutsOn, shortcutsOff, dialogOpen };

    for (const auto& c : cases)
    {
        for (const auto mode : { Mode::shortcutsOn, Mode::shortcutsOff, Mode::dialogOpen })
        {
            SCOPED_TRACE (juce::String (c.name) + (mode == Mode::shortcutsOn  ? ", shortcuts on"
                                                 : mode == Mode::shortcutsOff ? ", shortcuts off"
                                                                              : ", behind a dialog"));
            // A fresh window for each mode, so no effect carries over from the mode before.
            Window w;
            // The limiter starts at choice 0, so one M press is expected to reach choice 1, shown
            // as SAFE.
            parameter (w.processor, "clipMode").setValueNotifyingHost (0.0f);
            // flagsFor turns the on/off switch into the flags value that the key listener reads.
            w.processor.uiShortcutsFlags = wexUiShortcuts::flagsFor (mode != Mode::shortcutsOff);

            // An empty component serves as the dialog; the editor learns of it only through
            // registerModalDialog.
            juce::Component dialogHost;

            if (mode == Mode::dialogOpen)
            {
                w.editor->addAndMakeVisible (dialogHost);
                w.editor->registerModalDialog (&dialogHost);
            }

            const Look before (w);

            // Used in every mode but with shortcuts off, also where it does nothing.
            EXPECT_EQ (w.press (c.key), mode != Mode::shortcutsOff);

            // Behind a dialog, keys not marked actsBehindADialog are still consumed, as the press
            // check above expects, but must change nothing.
            if (mode == Mode::shortcutsOn || (mode == Mode::dialogOpen && c.actsBehindADialog))
                EXPECT_TRUE (c.acted (w));
            else
                EXPECT_TRUE (Look (w) == before);

            if (mode == Mode::dialogOpen)
            {
                // Unregistered and removed here so the editor keeps no hold on dialogHost, which
                // is destroyed at the end of this iteration.
                w.editor->unregisterModalDialog (&dialogHost);
                w.editor->removeChildComponent (&dialogHost);
            }
        }
    }
}

TEST (EditorCommands, KeysWithoutACommandAreLeftForOthers)
{
    Window w;
    const Look before (w);

    // Keys without a command must return false so that the host or another listener can take them;
    // Return is tried here besides the keys in the mapping table.
    for (const auto& key : { letter ('x'), shift (juce::KeyPress::upKey), juce::KeyPress (juce::KeyPress::rightKey),
                             juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey) })
        EXPECT_FALSE (w.press (key)) << key.getTextDescription();

    EXPECT_TRUE (Look (w) == before);

    // A listener whose editor is gone does nothing at all.
    InfoKeyListener orphan (*w.editor);
    // Once the editor it was built from is destroyed, the listener must consume nothing, and
    // bypass must stay off.
    w.editor.reset();
    EXPECT_FALSE (orphan.keyPressed (letter ('b'), nullptr));
    EXPECT_FALSE (w.on ("bypassOn"));
}

//==============================================================================
TEST (EditorCommands, EveryButtonActsAndFlashesButTheDisplayAndTheAttachedToggles)
{
    using Pick = std::function<juce::Button& (E&)>;
    using Check = std::function<bool (Window&)>;

    // flashes is false for the preset display and for the TRAFO and PH toggles; acted is null for
    // < and >, whose only checked effect is the flash.
    struct Case { const char* name; Pick button; bool flashes; Check acted; };
    const Case cases[] = {
        { "A", [] (E& e) -> juce::Button& { return e.slotButtonA; }, true,
          [] (Window& w) { return w.processor.isStateA.load() && w.editor->slotButtonA.isActive(); } },
        { "B", [] (E& e) -> juce::Button& { return e.slotButtonB; }, true,
          [] (Window& w) { return ! w.processor.isStateA.load() && w.editor->slotButtonB.isActive(); } },
        { "<", [] (E& e) -> juce::Button& { return e.prevPresetButton; }, true, nullptr },
        { ">", [] (E& e) -> juce::Button& { return e.nextPresetButton; }, true, nullptr },
        { "display", [] (E& e) -> juce::Button& { return e.presetDisplay; }, false,
          [] (Window& w) { return w.editor->presetCallout != nullptr; } },
        { "+", [] (E& e) -> juce::Button& { return e.advancedButton; }, true,
          [] (Window& w) { return w.editor->advancedPanel.isVisible(); } },
        { "BYP", [] (E& e) -> juce::Button& { return e.bypassButton; }, true,
          [] (Window& w) { return w.on ("bypassOn"); } },
        { "MANUAL", [] (E& e) -> juce::Button& { return e.manualButton; }, true,
          [] (Window&) { return OpenedPages::pages() == juce::StringArray { "https://wexlab.com/pikfold/manual" }; } },
        { "WEBSITE", [] (E& e) -> juce::Button& { return e.websiteButton; }, true,
          [] (Window&) { return OpenedPages::pages() == juce::StringArray { "https://wexlab.com/pikfold" }; } },
        { "SHORTCUTS", [] (E& e) -> juce::Button& { return e.shortcutsButton; }, true,
          [] (Window& w) { return w.processor.uiShortcutsFlags.load() == 2 && ! w.editor->shortcutsButton.getToggleState(); } },
        { "limiter mode", [] (E& e) -> juce::Button& { return e.limiterModeButton; }, true,
          [] (Window& w) { return w.editor->limiterModeButton.getButtonText() == "SAFE"; } },
        { "RESO AFTER", [] (E& e) -> juce::Button& { return e.resoOrderButton; }, true,
          [] (Window& w) { return ! w.processor.isBassResoPostDrive() && w.editor->resoOrderButton.getButtonText() == "RESO BEFORE"; } },
        { "V3", [] (E& e) -> juce::Button& { return e.driftButton; }, true,
          [] (Window& w) { return w.processor.isDriftEnabled() && w.editor->driftButton.getButtonText() == "V3 ON"; } },
        { "TRAFO", [] (E& e) -> juce::Button& { return e.trafoButton; }, false,
          [] (Window& w) { return w.on ("trafoOn"); } },
        { "PH", [] (E& e) -> juce::Button& { return e.phaseButton; }, false,
          [] (Window& w) { return w.on ("wetPolarity") && w.editor->phaseButton.getButtonText() == "PH 180"; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Declared before the window, so capture is in place while the editor exists and is undone
        // only after the window is gone.
        OpenedPages opened;
        Window w;

        // The switches start at 0, so one click is expected to bring the limiter to SAFE and turn
        // bypass, trafo and phase on.
        for (auto* id : { "clipMode", "bypassOn", "trafoOn", "wetPolarity" })
            parameter (w.processor, id).setValueNotifyingHost (0.0f);

        auto& button = c.button (*w.editor);
        // The click is posted, so it runs only when the next line dispatches the message queue.
        button.triggerClick();   // the click path of a real click, posted
        testsupport::dispatchPendingMessages();
        // The pollers then carry any state the click changed between the processor and the editor.
        w.settle();

        // Checked both ways: a button that should not flash must not have the flash over it.
        EXPECT_EQ (w.flashedOver (button), c.flashes);

        if (c.flashes)
        {
            // Every flashing button is expected to use the same white flash at 0.4.
            EXPECT_FLOAT_EQ (w.editor->pressFlash.target, 0.4f);
            EXPECT_EQ (w.editor->pressFlash.colour, juce::Colours::white);
        }

        if (c.acted != nullptr)
            EXPECT_TRUE (c.acted (w));

        // Only the two link buttons may open a page.
        if (juce::String (c.name) != "MANUAL" && juce::String (c.name) != "WEBSITE")
            EXPECT_TRUE (OpenedPages::pages().isEmpty());
    }
}

TEST (EditorCommands, TheFlashTakesTheShapeOfItsButtonAndStaysBehindAnOpenDialog)
{
    Window w;
    auto& e = *w.editor;

    // Slot B is rounded on the right only; a plain component gets all four corners at 12.
    e.flashComponent (e.slotButtonB, 0.35f);
    // The flash copies the button's corner radius and its rounded corners, so over slot B only the
    // right-hand corners are rounded.
    EXPECT_TRUE (w.flashedOver (e.slotButtonB));
    EXPECT_FLOAT_EQ (e.pressFlash.target, 0.35f);
    EXPECT_FLOAT_EQ (e.pressFlash.cornerRadius, e.slotButtonB.getCornerRadius());
    EXPECT_FALSE (e.pressFlash.roundTopLeft);
    EXPECT_TRUE (e.pressFlash.roundTopRight);
    EXPECT_FALSE (e.pressFlash.roundBottomLeft);
    EXPECT_TRUE (e.pressFlash.roundBottomRight);
    // The flash is the editor's last child, so it paints above the other children.
    EXPECT_EQ (e.getChildComponent (e.getNumChildComponents() - 1), &e.pressFlash);

    // Over a panel button the flash moves into the panel.
    e.flashComponent (e.manualButton, 1.5f);
    // For a button inside linksPanel the flash is moved into that panel and takes the button's
    // bounds there; the target of 1.5 is expected to be clamped to 1.
    EXPECT_EQ (e.pressFlash.getParentComponent(), &e.linksPanel);
    EXPECT_EQ (e.pressFlash.getBounds(), e.manualButton.getBounds());
    EXPECT_FLOAT_EQ (e.pressFlash.target, 1.0f);   // clamped

    juce::Label plain;
    e.addAndMakeVisible (plain);
    plain.setBounds (10, 10, 40, 20);

    juce::Component host;
    e.addAndMakeVisible (host);
    e.registerModalDialog (&host);

    // A Label carries no corner information, so it gets radius 12 on all four corners, and with a
    // dialog registered the flash sits in the editor below the dialog.
    e.flashComponent (plain, 0.4f);
    EXPECT_EQ (e.pressFlash.getParentComponent(), static_cast<juce::Component*> (&e));
    EXPECT_FLOAT_EQ (e.pressFlash.cornerRadius, 12.0f);
    EXPECT_TRUE (e.pressFlash.roundTopLeft && e.pressFlash.roundTopRight && e.pressFlash.roundBottomLeft && e.pressFlash.roundBottomRight);
    EXPECT_EQ (e.getChildComponent (e.getNumChildComponents() - 1), &host);   // the dialog stays on top

    e.unregisterModalDialog (&host);
    e.removeChildComponent (&host);
    e.removeChildComponent (&plain);

    // The flash ends hidden: 60 ms up, 260 ms down.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return ! e.pressFlash.isVisible(); }, 2000));
}

//==============================================================================
TEST (EditorCommands, TheLimiterCyclesAndBypassFlipsEachInOneHostGesture)
{
    Window w;
    auto& e = *w.editor;
    // Both start at 0, so the limiter cycle starts from OFF and bypass starts off.
    parameter (w.processor, "clipMode").setValueNotifyingHost (0.0f);
    parameter (w.processor, "bypassOn").setValueNotifyingHost (0.0f);

    HostEar ear;
    w.processor.addListener (&ear);

    // From OFF the cycle is SAFE, AGGRO, OFF, then SAFE again, which covers the wrap.
    for (const auto* expected : { "SAFE", "AGGRO", "OFF", "SAFE" })
    {
        SCOPED_TRACE (expected);
        // Counts are reset before each press, so each press must make exactly one gesture begin,
        // one change and one end.
        ear = {};
        ASSERT_TRUE (w.press (letter ('m')));
        EXPECT_EQ (e.limiterModeButton.getButtonText(), expected);
        EXPECT_EQ (parameter (w.processor, "clipMode").getCurrentValueAsText(), expected);
        EXPECT_EQ (ear.begins, 1);
        EXPECT_EQ (ear.ends, 1);
        EXPECT_EQ (ear.changes, 1);
    }

    for (const bool expected : { true, false, true })
    {
        ear = {};
        // A capital B typed without Shift, which is expected to toggle bypass like b.
        ASSERT_TRUE (w.press (letter ('B')));
        EXPECT_EQ (w.on ("bypassOn"), expected);
        EXPECT_EQ (ear.begins, 1);
        EXPECT_EQ (ear.ends, 1);
        EXPECT_EQ (ear.changes, 1);
    }

    // The listener is removed before ear goes out of scope.
    w.processor.removeListener (&ear);
}

TEST (EditorCommands, TuningTogglesFlipAndTheirTextsFollow)
{
    Window w;
    auto& e = *w.editor;
    // The defaults: the resonance after the drive, and drift off.
    ASSERT_TRUE (w.processor.isBassResoPostDrive());
    ASSERT_FALSE (w.processor.isDriftEnabled());
    EXPECT_EQ (e.resoOrderButton.getButtonText(), "RESO AFTER");
    EXPECT_EQ (e.driftButton.getButtonText(), "V3 OFF");

    struct Step { BarButton* button; bool resoAfter; bool drift; const char* resoText; const char* driftText; };
    const Step steps[] = {
        { &e.resoOrderButton, false, false, "RESO BEFORE", "V3 OFF" },
        { &e.driftButton,     false, true,  "RESO BEFORE", "V3 ON" },
        { &e.resoOrderButton, true,  true,  "RESO AFTER",  "V3 ON" },
        { &e.driftButton,     true,  false, "RESO AFTER",  "V3 OFF" },
    };

    for (const auto& s : steps)
    {
        // Calling buttonClicked directly skips the posted click; each button must flip only its
        // own setting.
        e.buttonClicked (s.button);
        EXPECT_EQ (w.processor.isBassResoPostDrive(), s.resoAfter);
        EXPECT_EQ (w.processor.isDriftEnabled(), s.drift);
        EXPECT_EQ (e.resoOrderButton.getButtonText(), s.resoText);
        EXPECT_EQ (e.driftButton.getButtonText(), s.driftText);
        // The hover colour kept in the button's properties follows its toggle state and is
        // compared as an int ARGB value.
        EXPECT_EQ (e.resoOrderButton.getProperties()["hoverARGB"], juce::var ((int) purpleToggleColours (s.resoAfter).hover));
        EXPECT_EQ (e.driftButton.getProperties()["hoverARGB"], juce::var ((int) purpleToggleColours (s.drift).hover));
    }
}

//==============================================================================
TEST (EditorCommands, TheShortcutSwitchReachesEveryOpenEditorAndTheFile)
{
    // Two editors on two processors in one process, each with its own flags.
    Window first, second;
    const auto file = wexUiShortcuts::getPreferenceFile ("pikFOLD");

    struct Step { Window* clickedIn; bool enabled; const char* fileText; };
    const Step steps[] = {
        { &first,  false, "0\n" },
        { &second, true,  "1\n" },
        { &second, false, "0\n" },
    };

    for (const auto& s : steps)
    {
        // A click in one editor must reach both: their flags, their button states and hover
        // colours, their key listeners and the preference file.
        s.clickedIn->editor->buttonClicked (&s.clickedIn->editor->shortcutsButton);

        for (auto* w : { &first, &second })
        {
            EXPECT_EQ (w->processor.uiShortcutsFlags.load(), wexUiShortcuts::flagsFor (s.enabled));
            EXPECT_EQ (w->editor->shortcutsButton.getToggleState(), s.enabled);
            EXPECT_EQ (w->editor->shortcutsButton.getProperties()["hoverARGB"],
                       juce::var ((int) accentToggleColours (s.enabled).hover));
            // g is pressed in both windows to show that each key listener follows the switch.
            EXPECT_EQ (w->press (letter ('g')), s.enabled);   // the keys follow
        }

        EXPECT_EQ (file.loadFileAsString(), s.fileText);
    }

    // A window closed since hears nothing; the one left switches alone.
    second.editor.reset();
    // With the second editor gone, a click in the first still updates its own flags and the file,
    // while the second processor keeps the off value it last received.
    first.editor->buttonClicked (&first.editor->shortcutsButton);
    EXPECT_EQ (first.processor.uiShortcutsFlags.load(), 3);
    EXPECT_EQ (second.processor.uiShortcutsFlags.load(), 2);
    EXPECT_EQ (file.loadFileAsString(), "1\n");
}

TEST (EditorCommands, TheStandaloneSwitchStaysInItsOwnWindow)
{
    Window other;
    // The wrapper type applies only to the next processor built, so it is reset straight after to
    // keep later processors from being standalone.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    PikFOLDAudioProcessor standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (standalone.wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    E editor (standalone);

    // Turning shortcuts off in the standalone editor must change only the standalone processor;
    // the other window keeps its initial flags.
    editor.buttonClicked (&editor.shortcutsButton);

    EXPECT_EQ (standalone.uiShortcutsFlags.load(), 2);
    EXPECT_FALSE (editor.shortcutsButton.getToggleState());
    EXPECT_EQ (other.processor.uiShortcutsFlags.load(), 1);   // untouched
    EXPECT_EQ (wexUiShortcuts::getPreferenceFile ("pikFOLD").loadFileAsString(), "0\n");
}

//==============================================================================
TEST (EditorCommands, ALinkOpensThePageAndLeavesNoChildProcessWithOrWithoutABrowser)
{
    // Every process whose parent is this one, running or a zombie.
    const auto childrenOfThisProcess = []
    {
        // Entries read as "pid state", where the state shows whether a child is still running or
        // is a zombie.
        juce::StringArray children;

        // Only directories in /proc whose names are all digits are processes.
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            if (! entry.getFile().getFileName().containsOnly ("0123456789"))
                continue;

            // "pid (name) state ppid ...", read as a stream: the file claims a size of 0.
            std::ifstream in (entry.getFile().getChildFile ("stat").getFullPathName().toStdString());
            const juce::String stat (std::string (std::istreambuf_iterator<char> (in), {}));
            // The process name in parentheses may contain spaces, so the fields are split after
            // the last ')': fields[0] is the state and fields[1] the parent pid.
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

            if (fields.size() > 2 && fields[1].getIntValue() == (int) getpid())
                children.add (entry.getFile().getFileName() + " " + fields[0]);
        }

        return children;
    };

    // The launcher also tries this absolute path, so with it present the test could not control
    // which browser runs.
    if (juce::File ("/etc/alternatives/x-www-browser").exists())
        GTEST_SKIP() << "this machine has a browser at an absolute path the launcher tries";

    // Required before starting, so any child found later was left by openWebPage.
    ASSERT_TRUE (childrenOfThisProcess().isEmpty());
    // The opener must be the real launcher, so no OpenedPages capture may still be in place.
    EXPECT_EQ (WebLinks::opener.load(), &WebLinks::launchInDefaultBrowser);

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);   // this test's own
    const auto opened = home.getChildFile ("opened.txt");
    // A shell script that writes its first argument and a newline to opened.txt; the trailing
    // newline tells the wait loop that the write has finished.
    const auto fakeBrowserScript = "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + opened.getFullPathName() + "'\n";

    struct Case { const char* name; bool withBrowser; };

    for (const auto& c : { Case { "a browser on the PATH", true }, Case { "no browser at all", false } })
    {
        SCOPED_TRACE (c.name);

        // Only this folder is searched: a stand-in xdg-open that notes the
        // address it was given, or nothing at all.
        const auto folder = home.getChildFile (c.withBrowser ? "browser" : "no-browser");
        ASSERT_TRUE (folder.createDirectory());
        // PATH is replaced by this one folder, so xdg-open is found here or nowhere.
        ASSERT_EQ (setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1), 0);

        if (c.withBrowser)
        {
            const auto script = folder.getChildFile ("xdg-open");
            ASSERT_TRUE (script.replaceWithText (fakeBrowserScript, false, false, "\n"));
            ASSERT_TRUE (script.setExecutePermission (true));
        }

        // Returns at once: it never waits for the shell or the browser.
        EXPECT_TRUE (WebLinks::openWebPage (WebLinks::manualPage));
        // Checked right after openWebPage returns: no child may remain, running or unreaped,
        // whether or not xdg-open was found.
        EXPECT_TRUE (childrenOfThisProcess().isEmpty()) << childrenOfThisProcess().joinIntoString (", ");

        if (c.withBrowser)
        {
            // The browser got the address (waited for at most 20 s).
            const auto end = juce::Time::getMillisecondCounter() + 20000;

            // Polls every 5 ms until the newline appears or 20 seconds have passed.
            while (! opened.loadFileAsString().endsWith ("\n") && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (5);

            EXPECT_EQ (opened.loadFileAsString(), juce::String (WebLinks::manualPage) + "\n");
        }
    }
}

//==============================================================================
TEST (EditorCommands, TheStateMenuStaysOpenUntilTheUserClosesIt)
{
    // No window of this process has the focus here, as inside many hosts:
    // the menu must not close on its own.
    Window w;
    w.editor->openStateMenu (1, w.editor->slotButtonB);
    // The SafePointer becomes null once the callout is deleted, which lets the checks tell whether
    // it has closed.
    juce::Component::SafePointer<juce::Component> box (w.editor->stateMenuCallout.getComponent());
    ASSERT_NE (box.getComponent(), nullptr);

    // About 700 ms of message loop with no focused window; the callout must survive and stay the
    // only modal component.
    pumpMessages (700);
    EXPECT_NE (box.getComponent(), nullptr);
    EXPECT_TRUE (box->isVisible());
    EXPECT_EQ (w.editor->stateMenuCallout.getComponent(), box.getComponent());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    // Deletion may come later than the dismissal, so the test pumps until the pointer clears.
    w.editor->dismissStateMenu();
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return box == nullptr; }, 1000));
}

TEST (EditorCommands, TheReopenBlockLasts220msAndIsSafeAcrossTheCounterWrap)
{
    constexpr juce::uint32 wrap = std::numeric_limits<juce::uint32>::max();
    // manualClock reads this value, so setting it moves the time the editor sees.
    auto& clock = testsupport::manualClockNow;

    PikFOLDAudioProcessor p;
    E e (p);
    // The editor reads its milliseconds through this pointer instead of the system counter.
    e.millisecondClock = &testsupport::manualClock;

    struct Case { const char* name; juce::uint32 blockedAt, now; bool blocked; };
    // A block lasts from blockedAt until blockedAt + 220. From 5000 it holds at 5219 and ends at
    // 5220; from wrap − 99 the deadline wraps to 120, so 119 is blocked and 120 is not; from wrap
    // − 299 the deadline is wrap − 79, which is already past once the counter reads 16; the last
    // case is just over 2^31 ms later and must not be blocked.
    const Case cases[] = {
        { "at the close",                               5000, 5000, true },
        { "1 ms before the end",                        5000, 5219, true },
        { "at the end",                                 5000, 5220, false },
        { "deadline past the wrap, before it",          wrap - 99, wrap - 9, true },
        { "deadline past the wrap, after it",           wrap - 99, 119, true },
        { "deadline past the wrap, reached",            wrap - 99, 120, false },
        { "deadline before the wrap, counter wrapped",  wrap - 299, 16, false },
        { "deadline from 24.9 days ago",                1000, 1000 + 0x80000000u + 5, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clock = c.blockedAt;
        e.blockPresetMenuReopen();
        // The deadline is computed in unsigned arithmetic and wraps, so blocking at wrap − 99
        // stores 120.
        EXPECT_EQ (e.presetMenuReopenBlockedUntil, c.blockedAt + 220);

        clock = c.now;
        EXPECT_EQ (e.isPresetMenuReopenBlocked(), c.blocked);
    }

    // Never blocked, wherever the counter is.
    E fresh (p);
    fresh.millisecondClock = &testsupport::manualClock;

    for (juce::uint32 now : { 0u, 5u, 0x80000000u, wrap - 1000 })
    {
        clock = now;
        EXPECT_FALSE (fresh.isPresetMenuReopenBlocked()) << now;
    }
}
