// The A/B slots in a real window, driven as a user drives them: left clicks on
// "A" and "B", the A and C keys, right clicks that open a slot's state menu
// and clicks on its rows; a state copied in one instance and pasted into
// another; clipboard blocks that are foreign or damaged. After every step:
// which slot is live, the two markers, the preset display, both slots' preset
// ids and modified flags, the live values and the bypass, which stays as it is.

#include "editor/AbStateClipboard.h"
#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/ManualClock.h"
#include "support/TestWindow.h"
#include "toolkit/dialogs/WexStateMenu.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::pumpMessages;
using testsupport::pumpUntil;

namespace
{
    using E = PikFOLDAudioProcessorEditor;

    // The preset ids the steps expect: kick is slot A's id in every Instance, and fallback is the
    // id of a slot never named (slot B) and of a slot after a reset.
    const juce::String kick { "Factory/Kick Drum Huge" };
    const juce::String fallback { "Factory/Default" };

    // The id must exist. A missing one is recorded as a failure, but the test goes on.
    juce::RangedAudioParameter& parameter (PikFOLDAudioProcessor& p, const char* id)
    {
        auto* param = p.valueTreeState.getParameter (id);
        EXPECT_NE (param, nullptr) << id;
        return *param;
    }

    // The live input gain in dB, mapped back from the normalised value through the parameter's
    // range.
    float inputGainDb (PikFOLDAudioProcessor& p)
    {
        auto& gain = parameter (p, "inputGain");
        return gain.convertFrom0to1 (gain.getValue());
    }

    /** One plug-in instance with its window: slot A comes from "Kick Drum
        Huge" and has +3 dB input gain on top of it (so it is modified), slot
        B holds the state the instance was prepared with. */
    struct Instance
    {
        /** Windows must not overlap: the window system tells which one a click lands in. */
        explicit Instance (bool bypassed, juce::Point<int> windowAt = { 100, 100 })
        {
            window.setTopLeftPosition (windowAt);
            processor.prepareToPlay (48000.0, 512);   // slot B takes the state as it stands
            // Both baselines are taken from the same prepared values, so slot A differs from B
            // only by its name until the gain change.
            processor.captureBaseline (1);
            processor.setSlotPresetName (0, kick);
            processor.captureBaseline (0);
            // +3 dB is a value slot A's baseline does not hold (the first test asserts this), so
            // slot A is modified. The bypass is set afterwards and is not counted as a change.
            parameter (processor, "inputGain").setValueNotifyingHost (parameter (processor, "inputGain").convertTo0to1 (3.0f));
            parameter (processor, "bypassOn").setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            {
                // Refreshes slot A's modified flag now, under the state lock, rather than on a
                // later poller tick, so that the editor opens with the marker already shown.
                const juce::ScopedLock sl (processor.stateLock);
                processor.recomputeDirty (0);
            }

            // The editor is made only once the state is set up, so that its first display already
            // shows slot A modified.
            editor = std::make_unique<E> (processor);
            window.addAndMakeVisible (*editor);
            // Lets the window show and the editor's first timers and paints run before any click.
            pumpMessages (30);
            // A click on the background moves the keyboard focus into the window.
            EXPECT_EQ (editor->getComponentAt (background), editor.get());
            window.click (background);
        }

        // The editor goes first, and 300 ms of messages let its fades and queued callbacks finish
        // while the window and processor still exist.
        ~Instance()
        {
            editor.reset();
            pumpMessages (300);
        }

        // A component's centre in the editor's coordinates, which the test window's clicks take.
        juce::Point<int> centreOf (juce::Component& c)  { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

        // The state menu inside the open call-out box, or null when no box is open or the box
        // holds no menu.
        WexStateMenu* openMenu() const
        {
            if (auto* box = editor->stateMenuCallout.getComponent())
                for (auto* child : box->getChildren())
                    if (auto* menu = dynamic_cast<WexStateMenu*> (child))
                        return menu;

            return nullptr;
        }

        // The middle of the 896 px width, near the top: a spot where the editor itself is hit, as
        // the constructor checks.
        static constexpr juce::Point<int> background { 448, 60 };

        // The declaration order makes the editor outlive neither the window nor the processor.
        PikFOLDAudioProcessor processor;
        testsupport::TestWindow window { 896, 528 };
        std::unique_ptr<E> editor;
    };

    /** A closed menu stays modal while it fades out: the next click must wait for it. */
    bool noMenuLeft()  { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }

    // The four rows of the state menu. rowOf maps reset after the switch, so that every path
    // returns a button.
    enum class Row { first, copy, paste, reset };

    BarButton& rowOf (WexStateMenu& menu, Row row)
    {
        switch (row)
        {
            case Row::first: return menu.firstButton;
            case Row::copy:  return menu.copyButton;
            case Row::paste: return menu.pasteButton;
            case Row::reset: break;
        }

        return menu.resetButton;
    }

    /** Where each slot stands after a step. */
    struct Slots
    {
        int live;
        // The preset display's text: the name padded with spaces, with " * " after it when the
        // live slot is modified.
        const char* display;
        juce::String idA, idB;
        bool modifiedA, modifiedB;
        float gainDb;   // the live input gain
    };

    // The editor and the processor must agree on every point: the live slot against the active
    // markers, each slot's id in the editor's cache and the processor, and the modified flag in
    // both. The gain is compared within 0.01 dB, and the bypass both as a parameter and as the
    // button's toggle.
    void expectSlots (Instance& in, const Slots& s, bool bypassed)
    {
        auto& e = *in.editor;
        auto& p = in.processor;

        EXPECT_EQ (p.getLiveSlotIndex(), s.live);
        EXPECT_EQ (e.slotButtonA.isActive(), s.live == 0);
        EXPECT_EQ (e.slotButtonB.isActive(), s.live == 1);
        EXPECT_EQ (e.presetDisplay.getButtonText(), s.display);

        const juce::String ids[] { s.idA, s.idB };
        const bool modified[] { s.modifiedA, s.modifiedB };

        for (size_t slot = 0; slot < 2; ++slot)
        {
            SCOPED_TRACE (slot == 0 ? "slot A" : "slot B");
            EXPECT_EQ (e.slotPresetIds[slot], ids[slot]);
            EXPECT_EQ (p.getSlotPresetName ((int) slot), ids[slot]);
            EXPECT_EQ (e.slotBaselineCache[slot].dirty.load(), modified[slot]);
            EXPECT_EQ (p.slotDirty[slot].load(), modified[slot]);
            // Both slots have a baseline in every step, since each Instance captures one for each
            // slot.
            EXPECT_TRUE (p.slotHasBaseline[slot].load());
        }

        EXPECT_NEAR (inputGainDb (p), s.gainDb, 0.01f);
        EXPECT_EQ (parameter (p, "bypassOn").getValue() > 0.5f, bypassed);
        EXPECT_EQ (e.bypassButton.getToggleState(), bypassed);
    }
}

//==============================================================================
TEST (AbFlowsWindow, ClicksKeysAndTheStateMenuMoveTheSlotsAndKeepTheBypass)
{
    // The first instance is bypassed and the second is not. The second window starts at x = 1000,
    // past the first one's right edge at 100 + 896 = 996.
    Instance one (true), two (false, { 1000, 100 });
    // Slot B's input gain in dB, read from its stored binary XML state; it is -100 if no inputGain
    // PARAM is found. It must differ from 3, so that switching between the slots visibly moves the
    // gain.
    const auto baseGainDb = [&]
    {
        juce::MemoryBlock b;
        one.processor.readSlotState (1, b);
        auto xml = juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "inputGain")
                return (float) param->getDoubleAttribute ("value");
        return -100.0f;
    }();
    ASSERT_NE (baseGainDb, 3.0f);

    // The gain in dB a reset slot gets: the parameter's default, mapped through its range.
    const auto defaultGainDb = parameter (one.processor, "inputGain").convertFrom0to1 (parameter (one.processor, "inputGain").getDefaultValue());

    using Act = std::function<void (Instance&)>;
    const auto leftClick = [] (int slot) -> Act
    {
        return [slot] (Instance& in) { in.window.click (in.centreOf (slot == 0 ? in.editor->slotButtonA : in.editor->slotButtonB)); };
    };
    // The key code and character are both c. The window must report the key as handled.
    const auto key = [] (juce::juce_wchar c) -> Act
    {
        return [c] (Instance& in) { EXPECT_TRUE (in.window.key (juce::KeyPress ((int) c, {}, c))); };
    };
    // Right-clicks the slot's button to open its menu and checks the first row's label and whether
    // paste is offered. It then clicks the chosen row, and the menu must close.
    const auto menu = [] (int slot, Row row, const char* firstText, bool pasteEnabled) -> Act
    {
        return [=] (Instance& in)
        {
            auto& button = slot == 0 ? in.editor->slotButtonA : in.editor->slotButtonB;
            in.window.click (in.centreOf (button), juce::ModifierKeys::rightButtonModifier);

            auto* open = in.openMenu();
            ASSERT_NE (open, nullptr);
            EXPECT_EQ (open->firstButton.getButtonText(), firstText);
            EXPECT_EQ (open->pasteButton.isEnabled(), pasteEnabled);
            // With the menu open, the A marker still follows the live slot.
            EXPECT_TRUE (in.editor->slotButtonA.isActive() == (in.processor.getLiveSlotIndex() == 0));

            auto& target = rowOf (*open, row);
            in.window.click (in.centreOf (target));
            EXPECT_EQ (in.editor->stateMenuCallout.getComponent(), nullptr);   // every row closes the menu
        };
    };

    // The button a flash covers, its target strength and its repeat count. A slot of -1 means no
    // flash over a slot button.
    struct Flash { int slot; float strength; int repeats; };
    const Flash noFlash { -1, 0.0f, 0 };

    struct Step
    {
        const char* name;
        Instance* in;
        Act act;
        Flash flash;
        Slots after;
    };

    // The steps run in order on shared state, each starting where the last left off. For example,
    // "C key" gives B kick's id and the modified flag while A stays live, with a double flash on
    // B. Paste stays disabled in B's menu until "copy A to the clipboard", and instance two finds
    // the clipboard filled on its first menu. Resetting its A shows Default with no marker and the
    // default gain.
    const Step steps[] = {
        { "opening", &one, [] (Instance&) {}, noFlash,
          { 0, " Kick Drum Huge * ", kick, fallback, true, false, 3.0f } },
        { "click B", &one, leftClick (1), { 1, 0.4f, 1 },
          { 1, " Default ", kick, fallback, true, false, baseGainDb } },
        { "click B while B is live", &one, leftClick (1), { 1, 0.4f, 1 },
          { 1, " Default ", kick, fallback, true, false, baseGainDb } },
        { "A key", &one, key ('a'), noFlash,
          { 0, " Kick Drum Huge * ", kick, fallback, true, false, 3.0f } },
        { "C key copies A into B", &one, key ('c'), { 1, 0.4f, 2 },
          { 0, " Kick Drum Huge * ", kick, kick, true, true, 3.0f } },
        { "reset B from its menu", &one, menu (1, Row::reset, "Copy B to A", false), { 1, 0.3f, 1 },
          { 0, " Kick Drum Huge * ", kick, fallback, true, false, 3.0f } },
        { "copy A to the clipboard", &one, menu (0, Row::copy, "Copy A to B", false), { 0, 0.4f, 2 },
          { 0, " Kick Drum Huge * ", kick, fallback, true, false, 3.0f } },
        { "paste into B", &one, menu (1, Row::paste, "Copy B to A", true), { 1, 0.35f, 1 },
          { 0, " Kick Drum Huge * ", kick, kick, true, true, 3.0f } },
        { "A key makes the pasted B live", &one, key ('A'), noFlash,
          { 1, " Kick Drum Huge * ", kick, kick, true, true, 3.0f } },
        { "reset the live B", &one, menu (1, Row::reset, "Copy B to A", true), { 1, 0.3f, 1 },
          { 1, " Default ", kick, fallback, true, false, defaultGainDb } },
        { "copy A onto the live B", &one, menu (0, Row::first, "Copy A to B", true), { 1, 0.4f, 2 },
          { 1, " Kick Drum Huge * ", kick, kick, true, true, 3.0f } },
        { "click A", &one, leftClick (0), { 0, 0.4f, 1 },
          { 0, " Kick Drum Huge * ", kick, kick, true, true, 3.0f } },

        // Another instance in the same process finds the copied state on the clipboard.
        { "the other instance opens", &two, [] (Instance&) {}, noFlash,
          { 0, " Kick Drum Huge * ", kick, fallback, true, false, 3.0f } },
        { "reset its A", &two, menu (0, Row::reset, "Copy A to B", true), { 0, 0.3f, 1 },
          { 0, " Default ", fallback, fallback, false, false, defaultGainDb } },
        { "paste the first instance's A into it", &two, menu (0, Row::paste, "Copy A to B", true), { 0, 0.35f, 1 },
          { 0, " Kick Drum Huge * ", kick, fallback, true, false, 3.0f } },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        auto& in = *s.in;
        // The flash is checked at once, since a single flash is over in 320 ms.
        s.act (in);

        // The flash runs right after the action (a single one is over in 320 ms).
        auto& flash = in.editor->pressFlash;

        // Without an expected flash, a flash may still show elsewhere (instance one opens
        // bypassed) but never over a slot button.
        if (s.flash.slot < 0)
        {
            const bool overASlot = flash.getBounds() == in.editor->slotButtonA.getBounds()
                                || flash.getBounds() == in.editor->slotButtonB.getBounds();
            EXPECT_FALSE (flash.isVisible() && overASlot);
        }
        else
        {
            auto& button = s.flash.slot == 0 ? in.editor->slotButtonA : in.editor->slotButtonB;
            EXPECT_TRUE (flash.isVisible());
            EXPECT_EQ (flash.getBounds(), button.getBounds());
            EXPECT_FLOAT_EQ (flash.target, s.flash.strength);
            EXPECT_EQ (flash.repeats, s.flash.repeats);
        }

        pumpMessages (350);   // fades, poller ticks, the closed menu gone
        // A closed menu stays modal while it fades, so the next step's clicks wait until no modal
        // component is left.
        EXPECT_TRUE (pumpUntil (noMenuLeft, 5000));
        EXPECT_TRUE (pumpUntil ([&] { return ! flash.isVisible(); }, 5000));
        // Only the first instance was opened bypassed.
        expectSlots (in, s.after, &in == &one);
    }
}

TEST (AbFlowsWindow, SwitchesHoldBackTheMarkerAndOnlyTheClickClosesTheMenu)
{
    Instance in (false);
    auto& e = *in.editor;
    auto& p = in.processor;

    // A switch by click or key holds back the modified marker for its own notifications.
    auto& clock = testsupport::manualClockNow;
    // The editor reads time from the manual clock, so the ignore window is an exact number of
    // milliseconds past the switch.
    e.millisecondClock = &testsupport::manualClock;

    for (const bool byKey : { false, true })
    {
        SCOPED_TRACE (byKey ? "key" : "click");
        clock += 1000;   // any earlier window long over
        ASSERT_FALSE (e.areParameterChangesIgnored());
        const auto live = p.getLiveSlotIndex();
        const auto switchedAt = clock.load();

        if (byKey)
            EXPECT_TRUE (in.window.key (juce::KeyPress ('a', {}, 'a')));
        else
            in.window.click (in.centreOf (live == 0 ? e.slotButtonB : e.slotButtonA));

        EXPECT_EQ (p.getLiveSlotIndex(), 1 - live);
        // For example, a switch at clock 3000 ignores changes until 3060.
        EXPECT_EQ (e.ignoreChangesUntilMs.load(), switchedAt + 60);   // a 60 ms window from the switch on
    }

    // The two switches toggle from slot A: the click makes B live, and the 'a' key makes A live
    // again.
    ASSERT_EQ (p.getLiveSlotIndex(), 0);

    // The key switches the slot under an open menu and leaves it open.
    ASSERT_TRUE (pumpUntil ([&] { return ! e.pressFlash.isVisible(); }, 5000));
    e.openStateMenu (0, e.slotButtonA);
    pumpMessages (600);   // open until the user closes it, long after the first 200 ms
    ASSERT_NE (in.openMenu(), nullptr);
    EXPECT_TRUE (E::isShowingCallOut (e.stateMenuCallout.getComponent()));
    // Waits for the menu's fade-in to finish before the key press.
    EXPECT_TRUE (pumpUntil ([&] { return e.stateMenuCallout != nullptr && e.stateMenuCallout->getAlpha() == 1.0f; }));
    EXPECT_TRUE (in.window.key (juce::KeyPress ('a', {}, 'a')));
    EXPECT_EQ (p.getLiveSlotIndex(), 1);
    EXPECT_NE (in.openMenu(), nullptr);
    // A switch by key flashes nothing.
    EXPECT_FALSE (e.pressFlash.isVisible());
    EXPECT_TRUE (in.window.key (juce::KeyPress ('a', {}, 'a')));
    ASSERT_EQ (p.getLiveSlotIndex(), 0);

    // A click on the live "A" changes no parameter but closes the menu and flashes.
    std::vector<float> values;
    // The values before the click on the live A, to show that the click changes none of them.
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());

    // The click handler is called directly.
    e.buttonClicked (&e.slotButtonA);
    EXPECT_EQ (e.stateMenuCallout.getComponent(), nullptr);
    EXPECT_EQ (p.getLiveSlotIndex(), 0);
    EXPECT_TRUE (e.pressFlash.isVisible());
    EXPECT_EQ (e.pressFlash.getBounds(), e.slotButtonA.getBounds());

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (p.getParameters()[(int) i]->getValue(), values[i]) << i;

    // The closed menu stays modal until its fade-out ends.
    EXPECT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}

//==============================================================================
TEST (AbFlowsWindow, TheStateMenuHasItsOwnSizePlaceLookAndFades)
{
    Instance in (false);
    auto& e = *in.editor;

    juce::StringArray fades;
    // Records each fade's kind, direction and duration, such as "menu in 250".
    e.onFadeStarted = [&fades] (juce::Component& c, int ms, bool fadingIn)
    {
        fades.add (juce::String (dynamic_cast<juce::CallOutBox*> (&c) != nullptr ? "menu" : "other")
                   + (fadingIn ? " in " : " out ") + juce::String (ms));
    };

    for (auto* button : { &e.slotButtonA, &e.slotButtonB })
    {
        SCOPED_TRACE (button->getButtonText());
        fades.clear();
        e.openStateMenu (button == &e.slotButtonA ? 0 : 1, *button);

        auto* box = dynamic_cast<juce::CallOutBox*> (e.stateMenuCallout.getComponent());
        auto* menu = in.openMenu();
        ASSERT_NE (box, nullptr);
        ASSERT_NE (menu, nullptr);
        // The menu always has a fixed 160 x 128 size.
        EXPECT_EQ (menu->getLocalBounds().toString(), "0 0 160 128");
        EXPECT_EQ (&box->getLookAndFeel(), static_cast<juce::LookAndFeel*> (e.calloutLookAndFeel.get()));
        EXPECT_EQ (box->getBorderSize(), 0);   // no arrow, and the call-out look draws no border

        // Placed as a box of that size pointing at the button's bounds lifted by 12 px.
        juce::Component content;
        content.setSize (160, 128);
        {
            // A reference box built the same way: the same content size, the button's bounds in
            // editor coordinates lifted 12 px, the call-out look and no arrow. The menu's box must
            // land on exactly its bounds.
            juce::CallOutBox reference (content, e.getLocalArea (button, button->getLocalBounds()).translated (0, -12), &e);
            reference.setLookAndFeel (e.calloutLookAndFeel.get());
            reference.setArrowSize (0.0f);
            EXPECT_EQ (box->getBounds().toString(), reference.getBounds().toString());
            reference.setLookAndFeel (nullptr);
        }

        e.dismissStateMenu();
        // Opening and dismissing give exactly one fade each way, 250 ms long, and no other fade.
        EXPECT_EQ (fades.joinIntoString (", "), "menu in 250, menu out 250");
        ASSERT_TRUE (pumpUntil (noMenuLeft, 5000));
    }

    // Cleared because the hook captures the local fades list.
    e.onFadeStarted = nullptr;
}

TEST (AbFlowsWindow, AForeignOrDamagedClipboardIsRefusedAndChangesNothing)
{
    // Wraps XML the way the processor's state blocks are wrapped, through copyXmlToBinary.
    const auto encode = [] (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        auto xml = juce::parseXML (xmlText);
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    };

    const auto good = encode ("<pikFOLDParams><PARAM id=\"inputGain\" value=\"-6\"/></pikFOLDParams>");
    // The good block with its last 12 bytes cut off.
    juce::MemoryBlock truncated (good.getData(), good.getSize() - 12);
    juce::MemoryBlock garbage;
    // 64 repeats of a three-byte pattern make 192 bytes that do not form a block.
    for (int i = 0; i < 64; ++i)
        garbage.append ("\xF3\x01\x7F", 3);

    struct Case { const char* name; juce::MemoryBlock data; bool offered; };
    // "offered" is whether the paste row is enabled. The first four cases are refused before the
    // menu offers them, and the last two are offered but fail on their content. Neither kind may
    // change anything.
    const Case cases[] = {
        { "empty",                    {}, false },
        { "another plug-in's state",  encode ("<otherParams><PARAM id=\"inputGain\" value=\"3\"/></otherParams>"), false },
        { "cut short",                truncated, false },
        { "not a block at all",       garbage, false },
        { "a value that is no number", encode ("<pikFOLDParams><PARAM id=\"inputGain\" value=\"loud\"/></pikFOLDParams>"), true },
        { "a parameter we do not have", encode ("<pikFOLDParams><PARAM id=\"volume\" value=\"3\"/></pikFOLDParams>"), true },
    };

    Instance in (true);
    auto& e = *in.editor;
    auto& p = in.processor;

    // Everything a paste could change: both slots' stored states, names with their modified flags
    // and editor ids, every parameter value, and the display.
    const auto snapshot = [&]
    {
        juce::StringArray s;
        for (int slot = 0; slot < 2; ++slot)
        {
            juce::MemoryBlock block;
            p.readSlotState (slot, block);
            s.add (block.toBase64Encoding());
            s.add (p.getSlotPresetName (slot) + (p.slotDirty[(size_t) slot].load() ? " modified" : ""));
            s.add (e.slotPresetIds[(size_t) slot]);
        }
        for (auto* param : p.getParameters())
            s.add (juce::String (param->getValue()));
        s.add (e.presetDisplay.getButtonText());
        return s;
    };

    const auto before = snapshot();
    ASSERT_TRUE (pumpUntil ([&] { return ! e.pressFlash.isVisible(); }, 5000));   // BYP's, from opening bypassed

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        {
            // The other clipboard fields are filled as a copy would fill them (a path, the
            // modified flag, 17 baseline values), so that only the state data differs from case to
            // case.
            auto& clipboard = AbStateClipboard::getInstance();
            const juce::ScopedLock cl (clipboard.lock);
            clipboard.stateData = juce::MemoryBlock (c.data);   // moved in: copying an empty block hands memcpy a null pointer
            clipboard.presetPath = "User/Something Else";
            clipboard.dirty = true;
            clipboard.hasBaseline = true;
            clipboard.baseline.assign (17, 0.5f);
        }

        for (const int slot : { 0, 1 })
        {
            in.window.click (in.centreOf (slot == 0 ? e.slotButtonA : e.slotButtonB), juce::ModifierKeys::rightButtonModifier);
            auto* menu = in.openMenu();
            ASSERT_NE (menu, nullptr);
            EXPECT_EQ (menu->pasteButton.isEnabled(), c.offered);

            in.window.click (in.centreOf (menu->pasteButton));
            EXPECT_EQ (e.stateMenuCallout.getComponent() == nullptr, c.offered);   // a disabled row keeps the menu
            EXPECT_FALSE (e.pressFlash.isVisible());                              // no success, no flash

            // Closes the menu, which stays open when the paste row was disabled.
            e.dismissStateMenu();
            pumpMessages (300);
            ASSERT_TRUE (pumpUntil (noMenuLeft, 5000));

            // A direct paste into the slot fails as well and leaves the snapshot unchanged.
            EXPECT_FALSE (e.pasteSlotFromClipboard (slot));
            EXPECT_EQ (snapshot(), before);
        }
    }
}
