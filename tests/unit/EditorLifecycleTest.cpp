// Opening and closing the product window: what it reads from the processor
// at opening, the dialog registry, the controls bound to parameters and the
// tuning knobs, and many windows opened and closed while audio runs.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/FindComponent.h"
#include "support/MessagePump.h"
#include "support/RealtimeGuard.h"

#include "pikfold/Version.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
    // Returns only whether the component itself takes clicks; the flag for its children is
    // ignored.
    bool takesClicks (const juce::Component& c)
    {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self;
    }

    using E = PikFOLDAudioProcessorEditor;

    // Looks a parameter up by id in valueTreeState and records the id with any failure. Returning
    // a reference lets callers call setValueNotifyingHost on the result directly.
    juce::RangedAudioParameter& parameter (PikFOLDAudioProcessor& p, const char* id)
    {
        auto* param = p.valueTreeState.getParameter (id);
        EXPECT_NE (param, nullptr) << id;
        return *param;
    }

    /** Counts what the host would hear. */
    struct HostEar : juce::AudioProcessorListener
    {
        // Each value change the processor reports to its listeners adds one, whatever its index or
        // value.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override  { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Counts the start of each change gesture.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }

        int changes = 0;
        int gestures = 0;
    };

    /** A dialog host stand-in: a component the editor owns while registered. */
    struct Host : juce::Component
    {
        // The optional flag points to a bool owned by the test. Because the flag outlives the
        // Host, the test can see its destruction after the object is gone.
        explicit Host (bool* deletedFlag = nullptr) : deleted (deletedFlag) {}
        ~Host() override { if (deleted != nullptr) *deleted = true; }
        bool* deleted;
    };
}

//==============================================================================
TEST (EditorLifecycle, BypassAsItStandsAtOpeningShowsOnTheButtonAndTheOverlay)
{
    // Both states are tried, because the editor must pick up the bypass as it stands at
    // construction, not only react to later changes.
    for (const bool on : { true, false })
    {
        SCOPED_TRACE (on ? "bypass on" : "bypass off");
        PikFOLDAudioProcessor p;
        // Set before the editor exists.
        parameter (p, "bypassOn").setValueNotifyingHost (on ? 1.0f : 0.0f);

        E e (p);
        EXPECT_EQ (e.bypassButton.getToggleState(), on);
        // The atomic mirror, the shown flag, the button and the overlay all agree with the
        // parameter.
        EXPECT_EQ (e.bypassState.load(), on);
        EXPECT_EQ (e.bypassShown, on);
        EXPECT_EQ (e.bypassOverlay.isVisible(), on);
        // The overlay dims to 0.8 alpha when bypassed and sits at 0 otherwise.
        EXPECT_FLOAT_EQ (e.bypassOverlay.getAlpha(), on ? 0.8f : 0.0f);
        EXPECT_EQ (e.bypassOverlay.colour.getARGB(), 0xFF000000u);
        // The overlay dims the window but lets clicks through to the controls beneath.
        EXPECT_FALSE (takesClicks (e.bypassOverlay));
    }
}

TEST (EditorLifecycle, EmptySlotIdsGetTheDefaultAndBothAreWrittenBack)
{
    struct Case { const char* name; const char* a; const char* b; };
    const Case cases[] = {
        { "both empty", "", "" },
        { "A empty",    "", "User/Bass" },
        { "B empty",    "Factory/Kick Drum Huge", "" },
        { "neither",    "User/One", "User/Two" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PikFOLDAudioProcessor p;
        // Both slot names are stored before opening, so the editor sees them at construction.
        p.setSlotPresetName (0, c.a);
        p.setSlotPresetName (1, c.b);

        E e (p);
        // The expected default comes from the editor's own preset list, through the function
        // tested separately below.
        const auto defaultId = E::getDefaultPresetId (e.presetList);
        // An empty id is replaced by the default; any other id is kept as it is.
        const juce::String expectedA = juce::String (c.a).isEmpty() ? defaultId : juce::String (c.a);
        const juce::String expectedB = juce::String (c.b).isEmpty() ? defaultId : juce::String (c.b);

        EXPECT_FALSE (defaultId.isEmpty());
        EXPECT_EQ (e.slotPresetIds[0], expectedA);
        EXPECT_EQ (e.slotPresetIds[1], expectedB);
        // Both slots are written back to the processor, even when an id was kept unchanged.
        EXPECT_EQ (p.getSlotPresetName (0), expectedA);
        EXPECT_EQ (p.getSlotPresetName (1), expectedB);
    }
}

TEST (EditorLifecycle, TheDefaultPresetIdComesFromTheList)
{
    const auto list = [] (std::initializer_list<const char*> ids)
    {
        std::vector<PresetListEntry> entries;
        // Each id fills the first two fields of the entry, and the third field is false.
        for (auto* id : ids)
            entries.push_back ({ id, id, false });
        return entries;
    };

    struct Case { std::vector<PresetListEntry> entries; const char* expected; };
    // "factory/DEFAULT" wins over the "Default" that comes after it. A bare "DEFAULT" is found in
    // the middle of a list. With no such name, the first entry, "User/A", is chosen. An empty list
    // yields "Default".
    const Case cases[] = {
        { list ({ "Factory/808 Transition", "factory/DEFAULT", "Default" }), "factory/DEFAULT" },
        { list ({ "User/A", "DEFAULT", "Factory/Kick" }),                   "DEFAULT" },
        { list ({ "User/A", "Factory/Kick" }),                              "User/A" },
        { list ({}),                                                        "Default" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (E::getDefaultPresetId (c.entries), c.expected);
}

TEST (EditorLifecycle, OpeningCopiesTheSlotRecordsAndGivesEachSlotABaseline)
{
    PikFOLDAudioProcessor p;
    // Slot 0's baseline is recorded before the drive moves, so the move below makes the slot
    // differ from it.
    p.captureBaseline (0);
    parameter (p, "bassDrive").setValueNotifyingHost (0.9f);
    {
        // Both slot records are changed under the processor's stateLock.
        const juce::ScopedLock sl (p.stateLock);
        p.recomputeDirty (0);
        // Slot 1 is left without a baseline, so opening the editor has to capture one.
        p.slotHasBaseline[1].store (false);
    }
    ASSERT_TRUE (p.slotDirty[0].load());

    E e (p);

    EXPECT_TRUE (e.slotBaselineCache[0].dirty.load());
    EXPECT_TRUE (e.slotBaselineCache[0].hasBaseline.load());
    EXPECT_TRUE (e.slotBaselineCache[1].hasBaseline.load());   // captured at opening
    EXPECT_TRUE (p.slotHasBaseline[1].load());

    // All 17 values are compared one by one, matching the 17 tracked ids checked below.
    for (size_t i = 0; i < 17; ++i)
        EXPECT_EQ (e.slotBaselineCache[0].baselines[i], p.slotBaselines[0][i].load()) << i;

    // Because slot 0 is marked modified, the display text ends in " * ".
    EXPECT_TRUE (e.presetDisplay.getButtonText().endsWith (" * "));
    EXPECT_EQ (e.trackedIds.size(), 17u);
    // globalMix is the last tracked id, at index 16.
    EXPECT_EQ (e.trackedIdIndex.at ("globalMix"), 16);
    // Slot 0 is the active slot, so "A" is active and "B" is not.
    EXPECT_TRUE (e.slotButtonA.isActive());
    EXPECT_FALSE (e.slotButtonB.isActive());
}

//==============================================================================
TEST (EditorLifecycle, DialogHostsAreCountedAndTheNewestCoversTheWindow)
{
    PikFOLDAudioProcessor p;
    // Bypass is on, so the test can show that the overlay is hidden while any dialog is
    // registered.
    parameter (p, "bypassOn").setValueNotifyingHost (1.0f);
    E e (p);
    ASSERT_TRUE (e.bypassOverlay.isVisible());

    auto* first = new Host();
    auto* second = new Host();
    e.addAndMakeVisible (first);
    e.registerModalDialog (first);

    EXPECT_EQ (e.dialogCount, 1);
    EXPECT_EQ (e.topDialogHost.getComponent(), first);
    // Registering resizes the host to cover the editor's whole area.
    EXPECT_EQ (first->getBounds(), e.getLocalBounds());
    EXPECT_FALSE (e.bypassOverlay.isVisible());   // never over a dialog, even while bypassed

    e.addAndMakeVisible (second);
    e.registerModalDialog (second);
    EXPECT_EQ (e.dialogCount, 2);
    EXPECT_EQ (e.topDialogHost.getComponent(), second);
    // The newest host is brought to the front, as the last child.
    EXPECT_EQ (e.getChildComponent (e.getNumChildComponents() - 1), second);

    // The host is unregistered first, then removed from the editor, then deleted.
    e.unregisterModalDialog (second);
    e.removeChildComponent (second);
    delete second;

    EXPECT_EQ (e.dialogCount, 1);
    EXPECT_EQ (e.topDialogHost.getComponent(), first);
    // The remaining host becomes the top one and returns to the front.
    EXPECT_EQ (e.getChildComponent (e.getNumChildComponents() - 1), first);
    EXPECT_FALSE (e.bypassOverlay.isVisible());

    // The last one gone: the bypass dimmer fades back in to 0.8.
    e.unregisterModalDialog (first);
    e.removeChildComponent (first);
    delete first;

    EXPECT_EQ (e.dialogCount, 0);
    EXPECT_EQ (e.topDialogHost.getComponent(), nullptr);
    EXPECT_TRUE (e.bypassOverlay.isVisible());
    // The overlay is set to show, fading towards an alpha of 0.8.
    EXPECT_EQ (e.bypassOverlay.mode, EphemeralOverlay::Mode::show);
    EXPECT_FLOAT_EQ (e.bypassOverlay.target, 0.8f);
}

TEST (EditorLifecycle, HostsDeletedBehindTheEditorsBackAreDropped)
{
    PikFOLDAudioProcessor p;
    E e (p);

    auto* gone = new Host();
    e.addAndMakeVisible (gone);
    e.registerModalDialog (gone);
    // Deleting the host this way leaves the editor's record pointing at a component that no longer
    // exists.
    delete gone;   // by its parent, without unregistering

    auto* twice = new Host();
    e.addAndMakeVisible (twice);
    e.registerModalDialog (twice);
    // The next registration drops the record whose component is gone, so the count is 1, not 2.
    EXPECT_EQ (e.dialogCount, 1);   // the dead entry is gone

    e.registerModalDialog (twice);
    EXPECT_EQ (e.dialogCount, 2);   // registered twice, listed twice

    // One unregister removes both entries for the same host.
    e.unregisterModalDialog (twice);
    EXPECT_EQ (e.dialogCount, 0);
    EXPECT_EQ (e.topDialogHost.getComponent(), nullptr);

    // The test removes and deletes the host itself, because it is no longer registered.
    e.removeChildComponent (twice);
    delete twice;
}

TEST (EditorLifecycle, ClosingWithDialogsOpenDeletesThemOnce)
{
    PikFOLDAudioProcessor p;
    bool firstDeleted = false, secondDeleted = false;
    // SafePointers become null when their component is deleted, so the checks after closing never
    // touch freed memory.
    juce::Component::SafePointer<juce::Component> first, second;

    {
        // The editor is destroyed at the closing brace, with both hosts still registered.
        E e (p);
        first = new Host (&firstDeleted);
        second = new Host (&secondDeleted);
        e.addAndMakeVisible (first);
        e.addAndMakeVisible (second);
        e.registerModalDialog (first);
        e.registerModalDialog (second);
        e.registerModalDialog (second);   // twice: still deleted once (ASan would tell)
    }

    // The flags show that each destructor ran; the null SafePointers show that nothing is left
    // alive.
    EXPECT_TRUE (firstDeleted);
    EXPECT_TRUE (secondDeleted);
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (second.getComponent(), nullptr);
}

//==============================================================================
TEST (EditorLifecycle, EveryAttachedControlMovesItsParameterAndFollowsIt)
{
    struct Case { const char* id; juce::Component* (*control) (E&); };
    const Case cases[] = {
        { "inputGain",           [] (E& e) -> juce::Component* { return &e.inputKnob; } },
        { "bassFrequency",       [] (E& e) -> juce::Component* { return &e.lowFreqKnob; } },
        { "headroom",            [] (E& e) -> juce::Component* { return &e.headroomKnob; } },
        { "bassAmplitude",       [] (E& e) -> juce::Component* { return &e.lowResoKnob; } },
        { "bassDriveAmount",     [] (E& e) -> juce::Component* { return &e.lowMixKnob; } },
        { "bassDrive",           [] (E& e) -> juce::Component* { return &e.lowDriveSlider; } },
        { "pik",                 [] (E& e) -> juce::Component* { return &e.lowGritKnob; } },
        { "outputGain",          [] (E& e) -> juce::Component* { return &e.outputKnob; } },
        { "mainDriveQ",          [] (E& e) -> juce::Component* { return &e.hiWidthKnob; } },
        { "mainDriveFrequency",  [] (E& e) -> juce::Component* { return &e.hiFreqKnob; } },
        { "mainDriveAmount",     [] (E& e) -> juce::Component* { return &e.hiMixKnob; } },
        { "mainDriveSaturation", [] (E& e) -> juce::Component* { return &e.hiDriveSlider; } },
        { "globalMix",           [] (E& e) -> juce::Component* { return &e.globalMixKnob; } },
        { "bypassOn",            [] (E& e) -> juce::Component* { return &e.bypassButton; } },
        { "trafoOn",             [] (E& e) -> juce::Component* { return &e.trafoButton; } },
        { "wetPolarity",         [] (E& e) -> juce::Component* { return &e.phaseButton; } },
    };

    PikFOLDAudioProcessor p;
    E e (p);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& param = parameter (p, c.id);
        auto* control = c.control (e);

        // Sliders and buttons are checked separately, because a slider carries a value while a
        // button carries an on/off state.
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
        {
            // The control moves the parameter...
            const auto target = slider->proportionOfLengthToValue (0.8);
            slider->setValue (target, juce::sendNotificationSync);
            // Both sides are compared on the parameter's normalised 0 to 1 scale.
            EXPECT_NEAR (param.getValue(), param.convertTo0to1 ((float) target), 1.0e-4f);

            // ...and the host moves the control.
            param.setValueNotifyingHost (0.25f);
            // The tolerance is 0.1 % of the slider's range, so a wide range such as a frequency is
            // treated the same as a narrow one.
            EXPECT_NEAR (slider->getValue(), param.convertFrom0to1 (0.25f), 1.0e-3 * (slider->getMaximum() - slider->getMinimum()));
        }
        else
        {
            auto* button = dynamic_cast<juce::Button*> (control);
            ASSERT_NE (button, nullptr);
            // The parameter counts as on when its normalised value is above 0.5.
            const bool before = param.getValue() > 0.5f;

            button->triggerClick();
            testsupport::pumpMessages (5);   // a click is delivered as a message
            EXPECT_EQ (param.getValue() > 0.5f, ! before);

            // The host sets the value opposite to the one the click produced, and the button must
            // follow it back.
            param.setValueNotifyingHost (before ? 1.0f : 0.0f);
            EXPECT_EQ (button->getToggleState(), before);
        }
    }
}

//==============================================================================
TEST (EditorLifecycle, TuningKnobsWriteClampedFiniteValuesWithoutTellingTheHost)
{
    using Getter = float (PikFOLDAudioProcessor::*) () const noexcept;
    struct Case { const char* name; InteractiveSlider E::* knob; Getter get; float low, high, inside; };
    const Case cases[] = {
        { "DRIVE", &E::tuningDriveKnob, &PikFOLDAudioProcessor::getTuningDrive,   0.0f, 400.0f, 250.0f },
        { "MIX",   &E::tuningMixKnob,   &PikFOLDAudioProcessor::getTuningMix,     0.0f, 400.0f, 33.0f },
        { "LIMIT", &E::tuningLimitKnob, &PikFOLDAudioProcessor::getTuningLimit,   10.0f, 500.0f, 222.0f },
        { "HP X",  &E::tuningHpKnob,    &PikFOLDAudioProcessor::getTuningHpRatio, 0.5f, 2.0f, 1.5f },
        { "LP X",  &E::tuningLpKnob,    &PikFOLDAudioProcessor::getTuningLpRatio, 3.0f, 10.0f, 4.25f },
        { "BIAS",  &E::tuningBiasKnob,  &PikFOLDAudioProcessor::getTuningBias,    0.0f, 0.5f, 0.25f },
    };

    PikFOLDAudioProcessor p;
    HostEar ear;
    p.addListener (&ear);
    E e (p);
    // Recorded so the test can show that the tuning knobs leave slot 0's modified flag untouched.
    const bool dirtyBefore = p.slotDirty[0].load();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& knob = e.*c.knob;

        // Opened showing the processor's value.
        EXPECT_FLOAT_EQ ((float) knob.getValue(), (p.*c.get)());
        EXPECT_EQ (knob.getMinimum(), c.low);
        EXPECT_EQ (knob.getMaximum(), c.high);

        // Sent synchronously, so the processor's value can be read straight after.
        knob.setValue (c.inside, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ ((p.*c.get)(), c.inside);

        // Typed beyond the range: the knob stops at its end, and so does the value.
        knob.setValue (knob.getValueFromText (juce::String (c.high * 1.125f)), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ ((float) knob.getValue(), c.high);
        EXPECT_FLOAT_EQ ((p.*c.get)(), c.high);

        // One below the bottom of the range; LIMIT, for example, is asked for 9 and must hold 10.
        knob.setValue (c.low - 1.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ ((p.*c.get)(), c.low);

        // A value that is not a number never reaches the processor.
        knob.setValue (c.inside, juce::sendNotificationSync);
        knob.setValue (std::numeric_limits<double>::quiet_NaN(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ ((p.*c.get)(), c.inside);
    }

    // No value change or gesture reached the listener, and slot 0's modified flag is unchanged.
    EXPECT_EQ (ear.changes, 0);
    EXPECT_EQ (ear.gestures, 0);
    EXPECT_EQ (p.slotDirty[0].load(), dirtyBefore);
    // The listener is removed while ear still exists; ear is destroyed before the processor that
    // holds the listener.
    p.removeListener (&ear);
}

TEST (EditorLifecycle, TheDelayControlSetsTheParameterInMillisecondsWithinItsRange)
{
    PikFOLDAudioProcessor p;
    HostEar ear;
    p.addListener (&ear);
    E e (p);
    auto& param = parameter (p, "msDelayForPhase");

    struct Case { float typed, stored; };
    // 2.5 is kept as it is, 7 is stored as 6, -1 as 0, and 6 as 6.
    for (const auto c : { Case { 2.5f, 2.5f }, Case { 7.0f, 6.0f }, Case { -1.0f, 0.0f }, Case { 6.0f, 6.0f } })
    {
        SCOPED_TRACE (c.typed);
        // Each case starts from the same state: the control is set to 0.37 and the parameter to 3
        // ms. A stored result therefore cannot carry over from the previous case.
        e.delayControl.setValueFromUser (0.37f);
        param.setValueNotifyingHost (param.convertTo0to1 (3.0f));
        e.delayControl.setValueFromUser (c.typed);
        // The stored value is converted back to milliseconds before comparing.
        EXPECT_NEAR (param.convertFrom0to1 (param.getValue()), c.stored, 1.0e-3f);
    }

    // Unlike the tuning knobs, this control does reach the host listener.
    EXPECT_GT (ear.changes, 0);
    p.removeListener (&ear);
}

TEST (EditorLifecycle, TheVersionLabelNamesThePlugInAndItsVersion)
{
    PikFOLDAudioProcessor p;
    E e (p);
    EXPECT_EQ (e.versionLabel.getText(), "pikFOLD v" + juce::String (pikfold::productVersion));
}

//==============================================================================
TEST (EditorLifecycle, ParameterNotificationsNeverAllocateOrLock)
{
    PikFOLDAudioProcessor p;
    E e (p);

    // Ids made before the check, as the host's parameter objects hold theirs.
    std::vector<juce::String> ids (p.trackedParameterIds.begin(), p.trackedParameterIds.end());
    // bypassOn goes through the same entry point, and an unknown id must be handled as cheaply as
    // a known one.
    ids.push_back ("bypassOn");
    ids.push_back ("notAParameter");

    for (const float value : { 1.0f, 0.0f })
    {
        // Once modified, once back: the mirror of the modified flag flips both ways.
        p.slotDirty[0].store (value > 0.5f);

        // Counts allocations and locks from this point until the check goes out of scope at the
        // end of each pass.
        testsupport::RealtimeCheck check;

        for (const auto& id : ids)
            e.parameterChanged (id, value);

        // The message reports both counts whenever the check is not clean.
        EXPECT_TRUE (check.counts().clean()) << check.counts().allocations << " allocations, " << check.counts().locks << " locks";
    }

    // After the calls, a pending poll and the raised flags are left behind.
    EXPECT_TRUE (e.uiPoller.isPending());
    EXPECT_TRUE (e.displayDirty.load());
    EXPECT_TRUE (e.bypassDirty.load());
    EXPECT_TRUE (e.trafoDirty.load());
    EXPECT_TRUE (e.clipDirty.load());
}

//==============================================================================
TEST (EditorLifecycle, AHundredWindowsOpenAndCloseWhileAudioAndAutomationRun)
{
    PikFOLDAudioProcessor p;
    // Prepared at 48 kHz with 64-sample blocks, matching the buffer the audio thread uses.
    p.setRateAndBufferSizeDetails (48000.0, 64);
    p.prepareToPlay (48000.0, 64);

    // Shared between the test thread and the audio thread, so both are atomic.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    // The host's audio thread: blocks of 64 samples, with host automation of
    // the bypass, a toggle and a tracked parameter applied on that thread.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        auto* bypass = p.valueTreeState.getParameter ("bypassOn");
        auto* trafo = p.valueTreeState.getParameter ("trafoOn");
        auto* drive = p.valueTreeState.getParameter ("bassDrive");
        int n = 0;

        while (! stop.load())
        {
            // The sine phase runs on across blocks: sample i of block n is at index n*64 + i.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (n * 64 + i)));

            // The bypass flips every 7th block: n=0 turns it on, n=7 off ((7/7)%2 = 1), and n=14
            // on again.
            if (n % 7 == 0)  bypass->setValueNotifyingHost ((n / 7) % 2 == 0 ? 1.0f : 0.0f);
            // The trafo toggle flips every 5th block.
            if (n % 5 == 0)  trafo->setValueNotifyingHost ((n / 5) % 2 == 0 ? 1.0f : 0.0f);
            // The drive is set every 3rd block to (n % 100) / 100; at n = 42, for example, that is
            // 0.42.
            if (n % 3 == 0)  drive->setValueNotifyingHost ((float) (n % 100) / 100.0f);

            // Processed on this thread while windows open and close on the test thread.
            p.processBlock (buffer, midi);
            blocks.fetch_add (1);
            ++n;
            // The pause between blocks gives the test thread time to run as well.
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        // createEditorIfNeeded makes this window the processor's active editor, and resetting
        // window deletes it again.
        std::unique_ptr<juce::AudioProcessorEditor> window (p.createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        // As a host opens it: the product editor inside what the processor hands out.
        auto* e = testsupport::findComponentOfType<E> (*window);
        ASSERT_NE (e, nullptr);

        // Every third window opens the advanced panel through its toggle.
        if (i % 3 == 0)
            e->advancedButton.setToggleState (true, juce::sendNotificationSync);

        // Every fourth window also toggles the links panel.
        if (i % 4 == 0)
            e->toggleLinksPanel();

        // Every tenth window pumps 40 messages and the others pump 3, so most windows close with
        // messages still queued.
        testsupport::pumpMessages (i % 10 == 0 ? 40 : 3);
        // The window is closed while the audio thread keeps running.
        window.reset();
    }

    testsupport::pumpMessages (300);   // anything the editors left behind runs now, against nothing
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return blocks.load() > 100; }));   // however little of the machine the audio thread got
    stop.store (true);
    audio.join();

    EXPECT_GT (blocks.load(), 100);
    // The processor's own block count is at least the number of blocks counted here.
    EXPECT_GE (p.getProcessedBlockCount(), blocks.load());   // the audio really ran through the chain
    // After all 100 windows have closed, no active editor remains.
    EXPECT_EQ (p.getActiveEditor(), nullptr);
}
