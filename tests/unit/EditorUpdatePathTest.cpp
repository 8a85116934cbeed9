// How changes made outside the window reach it: host automation of every
// parameter, preset loads, slot switches, toggles and host state restores,
// each as an event and what the window shows after it. The pollers and the
// processor's change message are driven by hand, one tick at a time, so "on
// the next tick" is exact and no test waits on the clock.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "presets/PresetManager.h"
#include "processor/PikFOLDAudioProcessor.h"

#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

namespace
{
    using E = PikFOLDAudioProcessorEditor;

    /** The processor with its window open, the window's opening baseline
        capture long past (the processor and the window run on the test clock). */
    struct OpenWindow
    {
        OpenWindow()
        {
            statetest::useTestClock (p, 5000);
            p.setRateAndBufferSizeDetails (48000.0, 512);
            p.prepareToPlay (48000.0, 512);
            e = std::make_unique<E> (p);
            e->millisecondClock = &statetest::testClock;
            statetest::clockNow += 1000;
        }

        juce::String display() const  { return e->presetDisplay.getButtonText(); }

        /** One tick of the window's poller. */
        void windowTick()  { e->uiPoller.timerCallback(); }

        /** One tick of the processor's poller, then the change message it sent. */
        void processorTick()
        {
            statetest::tick (p);
            p.dispatchPendingMessages();
        }

        /** Everything a couple of 16 ms ticks would deliver. */
        void settle()
        {
            processorTick();
            windowTick();
            processorTick();
        }

        /** Sets a parameter (normalised) as a host does, from the given thread. */
        void automate (const juce::String& id, float value, bool onAudioThread)
        {
            auto* parameter = p.valueTreeState.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;

            if (onAudioThread)
                std::thread ([=] { parameter->setValueNotifyingHost (value); }).join();
            else
                parameter->setValueNotifyingHost (value);
        }

        float value (const juce::String& id) const
        {
            return p.valueTreeState.getParameter (id)->getValue();
        }

        /** The window's copies of both slots are those of the processor. */
        void expectCopiesMatchTheProcessor()
        {
            for (size_t slot = 0; slot < 2; ++slot)
            {
                SCOPED_TRACE ("slot " + juce::String ((int) slot));
                EXPECT_EQ (e->slotPresetIds[slot], p.getSlotPresetName ((int) slot));
                EXPECT_EQ (e->slotBaselineCache[slot].dirty.load(), p.slotDirty[slot].load());
                EXPECT_EQ (e->slotBaselineCache[slot].hasBaseline.load(), p.slotHasBaseline[slot].load());

                for (size_t i = 0; i < 17; ++i)
                    EXPECT_EQ (e->slotBaselineCache[slot].baselines[i], p.slotBaselines[slot][i].load());
            }

            EXPECT_EQ (e->slotButtonA.isActive(), p.isStateA.load());
            EXPECT_EQ (e->slotButtonB.isActive(), ! p.isStateA.load());
        }

        PikFOLDAudioProcessor p;
        std::unique_ptr<E> e;
    };

    /** The processor's state document, edited, as a host would hand it back. */
    juce::MemoryBlock editedState (PikFOLDAudioProcessor& source, const std::function<void (juce::XmlElement& root, juce::XmlElement& ui)>& edit)
    {
        juce::MemoryBlock block;
        source.getStateInformation (block);
        auto root = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        jassert (root != nullptr && root->getChildByName ("UI") != nullptr);
        edit (*root, *root->getChildByName ("UI"));

        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*root, edited);
        return edited;
    }

    /** Restores a state on a thread of its own, as a host does while the window is open. */
    void restoreOnHostThread (PikFOLDAudioProcessor& p, const juce::MemoryBlock& state)
    {
        std::thread ([&] { p.setStateInformation (state.getData(), (int) state.getSize()); }).join();
    }

    juce::String baselineList (float value)
    {
        return juce::String::repeatedString (juce::String (value, 9) + ",", 16) + juce::String (value, 9);
    }

    /** The far end of the range: a different value for switches and choices too. */
    float awayFrom (float normalised)  { return normalised > 0.5f ? 0.0f : 1.0f; }
}

//==============================================================================
TEST (EditorUpdatePath, AutomationOfATrackedParameterMarksTheDisplayOnTheNextTick)
{
    // The window listens after the processor, so the framework tells it first:
    // the marker must still be right on the window's next tick.
    OpenWindow w;
    ASSERT_EQ (w.display(), " Default ");

    for (const bool onAudioThread : { false, true })
    {
        for (const auto& id : w.p.trackedParameterIds)
        {
            SCOPED_TRACE (id + (onAudioThread ? " from the audio thread" : " from the message thread"));
            const auto baseline = w.value (id);

            w.automate (id, awayFrom (baseline), onAudioThread);
            w.windowTick();
            EXPECT_EQ (w.display(), " Default * ");

            w.automate (id, baseline, onAudioThread);
            w.windowTick();
            EXPECT_EQ (w.display(), " Default ");
        }
    }

    w.settle();
    EXPECT_EQ (w.display(), " Default ");
    w.expectCopiesMatchTheProcessor();
}

TEST (EditorUpdatePath, BypassAutomationShowsTheDimmerAndNeverTheMarker)
{
    OpenWindow w;
    auto& overlay = w.e->bypassOverlay;

    struct Case { const char* event; std::vector<float> values; bool shown; };
    const Case cases[] = {
        { "bypass on",                          { 1.0f },             true },
        { "off and on again between two ticks", { 0.0f, 1.0f },       true },
        { "bypass off",                         { 0.0f },             false },
        { "on and off again between two ticks", { 1.0f, 0.0f },       false },
        { "a value just above the middle",      { 0.51f },            true },
        { "a value just below the middle",      { 0.49f },            false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.event);

        // Something else came to the front meanwhile: the tick restores the order.
        w.e->ledMeter.toFront (false);

        for (const auto v : c.values)
            w.automate ("bypassOn", v, true);

        w.windowTick();
        EXPECT_EQ (w.e->bypassShown, c.shown);

        if (c.shown)
        {
            EXPECT_TRUE (overlay.isVisible());
            EXPECT_EQ (overlay.mode, EphemeralOverlay::Mode::show);
            EXPECT_FLOAT_EQ (overlay.target, E::bypassOverlayAlpha);
            EXPECT_GT (w.e->getIndexOfChildComponent (&overlay), w.e->getIndexOfChildComponent (&w.e->ledMeter));
        }
        else
        {
            // Fading out, or gone at once when it had not risen yet.
            EXPECT_TRUE (overlay.mode == EphemeralOverlay::Mode::hide || ! overlay.isVisible());
        }

        EXPECT_EQ (w.display(), " Default ");
    }
}

TEST (EditorUpdatePath, ChangesMadeThroughTheProcessorReachTheWindow)
{
    OpenWindow w;
    auto& p = w.p;
    const auto kick = p.presetManager->resolvePresetFile ("Factory/Kick Drum Huge");
    ASSERT_TRUE (kick.existsAsFile());

    const auto liveBaseline = [&p]
    {
        std::vector<float> values;
        for (auto* parameter : p.trackedParameters)
            values.push_back (parameter->getValue());
        return values;
    };

    // A saved project: slot B live, named, modified against its baseline, the
    // keyboard shortcuts off and the resonance after the drive.
    const auto savedProject = editedState (p, [] (juce::XmlElement& root, juce::XmlElement& ui)
    {
        root.setAttribute ("isStateA", 0);
        root.setAttribute ("uiShortcutsEnabled", 0);
        root.setAttribute ("bassResoPostDrive", 1);
        ui.setAttribute ("presetBPath", "User/Bass");
        ui.setAttribute ("hasBaselineB", 1);
        ui.setAttribute ("dirtyB", 1);
        ui.setAttribute ("baselineB01", baselineList (0.25f));
    });

    struct Case
    {
        const char* event;
        std::function<void()> action;
        const char* display;
        bool slotALive;
        const char* resoText;
        const char* driftText;
        bool shortcuts;
    };

    const Case cases[] = {
        { "a preset loaded through the processor, the slot record untouched",
          [&] { ASSERT_TRUE (p.presetManager->loadPresetFile (kick)); },
          " Default * ", true, "RESO AFTER", "V3 OFF", true },
        { "the processor names the slot and takes the loaded values as its baseline",
          [&] { p.setSlotInfo (0, "Factory/Kick Drum Huge", false, true, liveBaseline()); },
          " Kick Drum Huge ", true, "RESO AFTER", "V3 OFF", true },
        { "slot B made live through the processor",
          [&] { p.selectSlotB(); },
          " Default ", false, "RESO AFTER", "V3 OFF", true },
        { "slot A made live through the processor",
          [&] { p.selectSlotA(); },
          " Kick Drum Huge ", true, "RESO AFTER", "V3 OFF", true },
        { "the resonance moved before the drive",
          [&] { p.setBassResoPostDrive (false); },
          " Kick Drum Huge ", true, "RESO BEFORE", "V3 OFF", true },
        { "the drift stage switched on",
          [&] { p.setDriftEnabled (true); },
          " Kick Drum Huge ", true, "RESO BEFORE", "V3 ON", true },
        { "the host restores a saved project with slot B live",
          [&] { restoreOnHostThread (p, savedProject); },
          " Bass * ", false, "RESO AFTER", "V3 ON", false },
        { "the host restores the same project again (no value changes)",
          [&] { restoreOnHostThread (p, savedProject); },
          " Bass * ", false, "RESO AFTER", "V3 ON", false },
        { "the host restores a state that renames slot B and clears its mark",
          [&] { restoreOnHostThread (p, editedState (p, [] (juce::XmlElement&, juce::XmlElement& ui)
                {
                    ui.setAttribute ("presetBPath", "Factory/808 Transition");
                    ui.setAttribute ("hasBaselineB", 0);
                })); },
          " 808 Transition ", false, "RESO AFTER", "V3 ON", false },
        { "the host restores a state with slot A live",
          [&] { restoreOnHostThread (p, editedState (p, [] (juce::XmlElement& root, juce::XmlElement&) { root.setAttribute ("isStateA", 1); })); },
          " Default ", true, "RESO AFTER", "V3 ON", false },   // slot A as the saved project had it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.event);
        c.action();
        w.settle();

        EXPECT_EQ (w.display(), c.display);
        EXPECT_EQ (w.e->slotButtonA.isActive(), c.slotALive);
        EXPECT_EQ (w.e->slotButtonB.isActive(), ! c.slotALive);
        EXPECT_EQ (w.e->resoOrderButton.getButtonText(), c.resoText);
        EXPECT_EQ (w.e->driftButton.getButtonText(), c.driftText);
        EXPECT_EQ (w.e->shortcutsButton.getToggleState(), c.shortcuts);
        w.expectCopiesMatchTheProcessor();
    }
}

TEST (EditorUpdatePath, AfterABaselineCaptureTheMarkerWaitsForTheProcessorsNextTick)
{
    OpenWindow w;
    const juce::String id ("pik");
    const auto baseline = w.value (id);

    w.p.captureBaseline (0);
    w.e->refreshSlotAfterChange (0);

    // at: ms after the capture; the processor's flag right after the change;
    // the display after the window's tick, then after the processor's tick.
    struct Case { juce::uint32 at; float value; bool flagAtOnce; const char* afterWindowTick; const char* afterProcessorTick; };
    const Case cases[] = {
        { 10,  awayFrom (baseline), false, " Default ",   " Default * " },   // paused: the recomputation marks it
        { 150, baseline,            true,  " Default * ", " Default " },     // still paused
        { 190, awayFrom (baseline), false, " Default ",   " Default * " },
        { 201, baseline,            false, " Default ",   " Default " },     // the pause is over
        { 210, awayFrom (baseline), true,  " Default * ", " Default * " },
    };

    const auto captureTime = statetest::clockNow.load();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at);
        statetest::clockNow = captureTime + c.at;

        w.automate (id, c.value, true);
        EXPECT_EQ (w.p.slotDirty[0].load(), c.flagAtOnce);

        w.windowTick();
        EXPECT_EQ (w.display(), c.afterWindowTick);

        w.processorTick();
        EXPECT_EQ (w.display(), c.afterProcessorTick);
    }
}

TEST (EditorUpdatePath, TheIgnoreWindowHoldsBackOnlyTheMarkersImmediateMirror)
{
    OpenWindow w;
    const auto mix = w.value ("globalMix");
    const auto trafo = w.value ("trafoOn") > 0.5f;

    w.e->ignoreParameterChangesFor (80);
    w.automate ("globalMix", awayFrom (mix), true);
    w.automate ("trafoOn", trafo ? 0.0f : 1.0f, true);

    EXPECT_FALSE (w.e->displayDirty.load());
    EXPECT_FALSE (w.e->slotBaselineCache[0].dirty.load());

    w.windowTick();
    EXPECT_EQ (w.display(), " Default ");
    EXPECT_EQ ((juce::uint32) (int) w.e->trafoButton.getProperties()["hoverARGB"], purpleToggleColours (! trafo).hover);

    // The processor's own flag reaches the window with its change message.
    w.processorTick();
    EXPECT_EQ (w.display(), " Default * ");
}

TEST (EditorUpdatePath, APresetLoadHoldsBackTheMarkerFor80msAndASlotSwitchFor60ms)
{
    OpenWindow w;
    auto& e = *w.e;

    // at: ms after the event when a tracked parameter moves; whether the
    // window's mirror of the modified flag is held back then.
    struct Case { const char* event; std::function<void()> action; juce::uint32 at; bool heldBack; };
    const auto load = [&] { ASSERT_TRUE (e.loadPreset ("Factory/Kick Drum Huge")); };
    const auto switchSlot = [&] { e.switchAbSlot(); };
    const Case cases[] = {
        { "preset load", load, 0, true },
        { "preset load", load, 79, true },
        { "preset load", load, 80, false },
        { "preset load", load, 81, false },
        { "slot switch", switchSlot, 0, true },
        { "slot switch", switchSlot, 59, true },
        { "slot switch", switchSlot, 60, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.event) + " then a change " + juce::String (c.at) + " ms later");
        statetest::clockNow += 10000;   // every earlier window long over
        const auto eventAt = statetest::clockNow.load();

        c.action();
        w.settle();
        ASSERT_FALSE (e.displayDirty.load());

        statetest::clockNow = eventAt + c.at;
        w.automate ("globalMix", awayFrom (w.value ("globalMix")), true);
        EXPECT_EQ (e.displayDirty.exchange (false), ! c.heldBack);
        EXPECT_EQ (e.uiPoller.isPending(), ! c.heldBack);
        w.settle();
    }
}

TEST (EditorUpdatePath, IgnoreWindowsLastAtLeastOneMillisecondAndNeverShorten)
{
    PikFOLDAudioProcessor p;
    E e (p);
    e.millisecondClock = &statetest::testClock;

    // One window after the other on one window: the counter when it is asked
    // for, the request, and the deadline afterwards.
    struct Case { juce::uint32 at; int requestMs; juce::uint32 until; };
    const Case cases[] = {
        { 10000, 0,  10001 },   // a request of nothing still opens a window
        { 10000, -5, 10001 },
        { 10000, 60, 10060 },
        { 10030, 20, 10060 },   // shorter than the open one: no change
        { 10030, 80, 10110 },   // longer: extends
        { 10109, 1,  10110 },
        { 10110, 1,  10111 },   // the last one had run out: a new one
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requestMs) + " ms at " + juce::String (c.at));
        statetest::clockNow = c.at;
        e.ignoreParameterChangesFor (c.requestMs);
        EXPECT_EQ (e.ignoreChangesUntilMs.load(), c.until);
        EXPECT_TRUE (e.areParameterChangesIgnored());

        statetest::clockNow = c.until - 1;
        EXPECT_TRUE (e.areParameterChangesIgnored());
        statetest::clockNow = c.until;
        EXPECT_FALSE (e.areParameterChangesIgnored());
    }
}

TEST (EditorUpdatePath, IgnoreWindowsAreSafeAcrossTheCounterWrap)
{
    constexpr juce::uint32 wrap = std::numeric_limits<juce::uint32>::max();
    using Opening = std::pair<juce::uint32, int>;   // counter, requested ms

    struct Case { const char* name; std::vector<Opening> opened; juce::uint32 now; bool ignored; };
    const Case cases[] = {
        { "deadline past the wrap, before it",         { { wrap - 39, 80 } }, wrap - 9, true },
        { "deadline past the wrap, after it",          { { wrap - 39, 80 } }, 20, true },
        { "deadline past the wrap, reached",           { { wrap - 39, 80 } }, 40, false },
        { "deadline before the wrap, counter wrapped", { { wrap - 99, 60 } }, 16, false },
        { "a shorter window just before the wrap",     { { wrap - 39, 80 }, { wrap - 29, 20 } }, wrap - 5, true },
        { "a new window after an old one",             { { wrap - 99, 60 }, { 16, 60 } }, 75, true },
        { "a new window after an old one, over",       { { wrap - 99, 60 }, { 16, 60 } }, 76, false },
        { "deadline from 24.9 days ago",               { { 1000, 80 } }, 1000 + 0x80000000u + 5, false },
        { "deadline within the last day",              { { 1000, 80 } }, 1000 + 86400000u, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PikFOLDAudioProcessor p;
        E e (p);
        e.millisecondClock = &statetest::testClock;

        for (const auto& [at, ms] : c.opened)
        {
            statetest::clockNow = at;
            e.ignoreParameterChangesFor (ms);
        }

        statetest::clockNow = c.now;
        EXPECT_EQ (e.areParameterChangesIgnored(), c.ignored);
    }

    // A window that never opened holds nothing back, wherever the counter is.
    PikFOLDAudioProcessor p;
    E e (p);
    e.millisecondClock = &statetest::testClock;

    for (juce::uint32 now : { 0u, 5u, 0x80000000u, wrap - 1000 })
    {
        statetest::clockNow = now;
        EXPECT_FALSE (e.areParameterChangesIgnored()) << now;
    }
}

TEST (EditorUpdatePath, ThePresetDisplayShowsTheActiveSlotsName)
{
    PikFOLDAudioProcessor p;
    E e (p);

    const std::vector<PresetListEntry> noPresets, someList { { "Factory/Bass", "Factory/Bass" }, { "factory/default", "factory/default" } };

    struct Case { juce::String id; bool modified; const std::vector<PresetListEntry>* list; const char* shown; const char* storedId; };
    const Case cases[] = {
        { "Factory/Kick Drum Huge", false, &someList,  " Kick Drum Huge ",   "Factory/Kick Drum Huge" },
        { "Factory/Kick Drum Huge", true,  &someList,  " Kick Drum Huge * ", "Factory/Kick Drum Huge" },
        { "User/Sub/Deep/X",        false, &someList,  " X ",                "User/Sub/Deep/X" },
        { "Loose",                  true,  &someList,  " Loose * ",          "Loose" },
        { "/Odd/",                  false, &someList,  " /Odd/ ",            "/Odd/" },
        { "",                       false, &noPresets, " Default ",          "Default" },
        { "",                       false, &someList,  " default ",          "factory/default" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + (c.modified ? " modified" : ""));
        e.presetList = *c.list;
        e.presetListLoaded = true;
        e.slotPresetIds[0] = c.id;
        e.slotBaselineCache[0].dirty = c.modified;

        e.updatePresetDisplay();
        EXPECT_EQ (e.presetDisplay.getButtonText(), c.shown);
        EXPECT_EQ (e.slotPresetIds[0], c.storedId);
    }
}

TEST (EditorUpdatePath, ToggleButtonsFollowTheirParameters)
{
    OpenWindow w;

    struct Case { const char* id; float value; BarButton E::* button; const char* text; ToggleColours colours; };
    const Case cases[] = {
        { "clipMode",    0.0f, &E::limiterModeButton, "OFF",    limiterModeColours (0) },
        { "clipMode",    0.5f, &E::limiterModeButton, "SAFE",   limiterModeColours (1) },
        { "clipMode",    1.0f, &E::limiterModeButton, "AGGRO",  limiterModeColours (2) },
        { "trafoOn",     1.0f, &E::trafoButton,       "TRAFO",  purpleToggleColours (true) },
        { "trafoOn",     0.0f, &E::trafoButton,       "TRAFO",  purpleToggleColours (false) },
        { "wetPolarity", 1.0f, &E::phaseButton,       "PH 180", purpleToggleColours (true) },
        { "wetPolarity", 0.0f, &E::phaseButton,       "PH 0",   purpleToggleColours (false) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        w.automate (c.id, c.value, true);
        w.windowTick();

        auto& button = (*w.e).*(c.button);
        EXPECT_EQ (button.getButtonText(), c.text);
        EXPECT_EQ ((juce::uint32) (int) button.getProperties()["hoverARGB"], c.colours.hover);
    }

    // A choice index can only reach the limiter button as 0, 1 or 2.
    auto& state = w.p.valueTreeState;
    statetest::setReal (w.p, "inputGain", -6.0f);
    statetest::setReal (w.p, "bassFrequency", 80.0f);

    struct Index { const char* id; int index; };
    for (const auto& c : { Index { "clipMode", 2 }, Index { "inputGain", 0 }, Index { "bassFrequency", 2 }, Index { "noSuchParameter", 0 } })
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (E::getChoiceIndex (state, c.id), c.index);
    }
}
