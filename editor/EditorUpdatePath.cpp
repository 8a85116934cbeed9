// How changes made outside the window reach it: parameter notifications (any
// thread) become flags that the editor's poller consumes on the message
// thread; change messages of the processor; the refreshes every flow calls.

#include "PikFOLDAudioProcessorEditor.h"

#include "processor/MillisecondDeadline.h"
#include "processor/PikFOLDAudioProcessor.h"

namespace
{
    // Parameter notifications may come on any thread, so parameterChanged only stores atomics and
    // raises uiPoller. handleAsyncUpdate runs on the message thread, takes each flag back to false
    // and does the matching refresh, so any number of notifications between two ticks become one
    // update. Change messages from the processor take the heavier path, which re-reads both slots'
    // records under stateLock. The preset display's " *" comes from slotBaselineCache, which these
    // functions fill from the processor's slot arrays. The window set by ignoreParameterChangesFor
    // keeps a load's own notifications from reaching the slot tracking.
    bool isOn (juce::AudioProcessorValueTreeState& state, const char* id)
    {
        const auto* parameter = state.getParameter (id);
        return parameter != nullptr && parameter->getValue() > 0.5f;
    }

    const juce::String factoryDefaultId { "Factory/Default" };

    /** Copies one slot's baseline values and flags into the editor's copy and
        returns the slot's preset id ("Factory/Default" when it has none). The
        caller holds the processor's stateLock. */
    juce::String copySlotRecord (PikFOLDAudioProcessor& processor, PikFOLDAudioProcessorEditor::SlotBaselineCache& cache, size_t slot)
    {
        juce::String id;
        {
            // The name has its own lock, taken inside the stateLock the caller already holds.
            const juce::ScopedLock nameLock (processor.presetNameLock);
            id = processor.slotPresetNames[slot];
        }

        for (size_t i = 0; i < cache.baselines.size(); ++i)
            cache.baselines[i] = processor.slotBaselines[slot][i].load (std::memory_order_relaxed);

        cache.dirty.store (processor.slotDirty[slot].load());
        cache.hasBaseline.store (processor.slotHasBaseline[slot].load());

        return id.isNotEmpty() ? id : factoryDefaultId;
    }
}

//==============================================================================
void PikFOLDAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Any thread, the audio thread included: atomics and the poller's flag only.
    if (parameterID == "bypassOn")
    {
        // The bypass returns early, before any slot tracking, so switching it never marks a slot
        // modified.
        bypassState.store (newValue > 0.5f);
        bypassDirty.store (true);
        uiPoller.raise();
        return;
    }

    // These flags are set even inside the ignore window, so the buttons follow a preset load.
    if (parameterID == "trafoOn" || parameterID == "wetPolarity")
    {
        trafoDirty.store (true);
        uiPoller.raise();
    }

    if (parameterID == "clipMode")
    {
        clipDirty.store (true);
        uiPoller.raise();
    }

    if (areParameterChangesIgnored())
        return;

    // Only tracked parameters count towards the modified state.
    if (trackedIdIndex.find (parameterID) == trackedIdIndex.end())
        return;

    const auto slot = (size_t) getActiveSlot();
    auto& cache = slotBaselineCache[slot];

    // A slot without a baseline has nothing to compare against, so its flag is left alone.
    if (! cache.hasBaseline.load())
        return;

    cache.dirty.store (audioProcessor.slotDirty[slot].load());

    // The framework calls the last-added listener first, so the processor may
    // not have updated its flag for this very change yet: the next tick reads
    // it again and redraws the display from what it finds then.
    displayDirty.store (true);
    uiPoller.raise();
}

void PikFOLDAudioProcessorEditor::handleAsyncUpdate()
{
    if (closing)
        return;

    // exchange clears each flag before its work runs; a notification that arrives during the work
    // sets it again, and the next tick handles it.
    if (bypassDirty.exchange (false))
    {
        const bool on = bypassState.load();

        // bypassShown holds what is on screen, so the overlay is shown or hidden only on a real
        // change.
        if (on != bypassShown)
        {
            bypassShown = on;

            if (on)
                bypassOverlay.show (bypassOverlayAlpha);
            else
                bypassOverlay.hide();
        }

        // Restacked even without a change, which also hides the dimmer again if a dialog is open.
        bringOverlaysToFront();
    }

    if (clipDirty.exchange (false))
        updateLimiterModeButton();

    if (trafoDirty.exchange (false))
        updateTrafoAndPhaseButtons();

    if (displayDirty.exchange (false))
    {
        const auto slot = (size_t) getActiveSlot();
        auto& cache = slotBaselineCache[slot];

        if (cache.hasBaseline.load())
            cache.dirty.store (audioProcessor.slotDirty[slot].load());

        updatePresetDisplay();
    }
}

void PikFOLDAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only messages from this editor's own processor are handled.
    if (closing || source != static_cast<juce::ChangeBroadcaster*> (&audioProcessor))
        return;

    syncBypassView();
    updateLimiterModeButton();
    updateTrafoAndPhaseButtons();
    updateTuningToggles();
    updateShortcutsButton();

    // A host restoring a state, a slot operation and the processor's own
    // recomputation of the modified flag all end in a change message, and
    // none can be told from another: take everything the window shows of
    // the slots from the processor each time.
    refreshSlotsFromProcessor();
    repaint();
}

//==============================================================================
void PikFOLDAudioProcessorEditor::updatePresetDisplay()
{
    const auto slot = (size_t) getActiveSlot();
    auto id = slotPresetIds[slot];

    // A slot without an id gets the default and keeps it in the editor only; the processor is not
    // told.
    if (id.isEmpty())
    {
        if (! presetListLoaded)
            refreshPresetList();

        id = getDefaultPresetId (presetList);

        if (id.isEmpty())
            id = "Default";

        slotPresetIds[slot] = id;
    }

    juce::String folder, name;

    // If the id splits into folder and name, only the name is shown. E.g. if "User/Bass" splits
    // into User and Bass and the slot is modified, the button reads " Bass * ".
    if (! splitPresetId (id, folder, name))
        name = id;

    if (slotBaselineCache[slot].dirty.load())
        name << " *";

    presetDisplay.setButtonText (" " + name + " ");
}

juce::String PikFOLDAudioProcessorEditor::getDefaultPresetId (const std::vector<PresetListEntry>& list)
{
    // "Factory/Default" is tried before "Default", ignoring case, and the list's own spelling is
    // returned. Otherwise the first entry is used, and an empty list gives "Default".
    for (const auto* wanted : { "Factory/Default", "Default" })
        for (const auto& entry : list)
            if (entry.id.equalsIgnoreCase (wanted))
                return entry.id;

    return list.empty() ? juce::String ("Default") : list.front().id;
}

void PikFOLDAudioProcessorEditor::syncSlotFromProcessor (int slot)
{
    // Any other slot number is ignored.
    if (slot != 0 && slot != 1)
        return;

    auto& cache = slotBaselineCache[(size_t) slot];

    // A slot that already has a baseline is only redrawn.
    if (cache.hasBaseline.load())
    {
        updatePresetDisplay();
        return;
    }

    if (slotPresetIds[(size_t) slot].isEmpty())
    {
        if (! presetListLoaded)
            refreshPresetList();

        auto id = getDefaultPresetId (presetList);
        slotPresetIds[(size_t) slot] = id.isNotEmpty() ? id : factoryDefaultId;
        audioProcessor.setSlotPresetName (slot, slotPresetIds[(size_t) slot]);
    }

    {
        const juce::ScopedLock sl (audioProcessor.stateLock);

        // The processor captures a baseline only if it has none, so an existing one is never
        // replaced here.
        if (! audioProcessor.slotHasBaseline[(size_t) slot].load())
            audioProcessor.captureBaseline (slot);

        for (size_t i = 0; i < cache.baselines.size(); ++i)
            cache.baselines[i] = audioProcessor.slotBaselines[(size_t) slot][i].load (std::memory_order_relaxed);

        cache.dirty.store (audioProcessor.slotDirty[(size_t) slot].load());
        cache.hasBaseline.store (audioProcessor.slotHasBaseline[(size_t) slot].load());
    }

    updatePresetDisplay();
}

void PikFOLDAudioProcessorEditor::refreshSlotAfterChange (int slot)
{
    // Out-of-range slots are clamped instead of ignored: 5 becomes 1 and −1 becomes 0.
    slot = juce::jlimit (0, 1, slot);

    {
        const juce::ScopedLock sl (audioProcessor.stateLock);
        slotPresetIds[(size_t) slot] = copySlotRecord (audioProcessor, slotBaselineCache[(size_t) slot], (size_t) slot);
    }

    // The display shows only the active slot, so an inactive slot is just copied.
    if (slot == getActiveSlot())
        updatePresetDisplay();

    bringOverlaysToFront();
    repaint();
}

void PikFOLDAudioProcessorEditor::refreshSlotsFromProcessor()
{
    int active = 0;

    {
        // One consistent picture: a host thread restoring a state holds this lock.
        const juce::ScopedLock sl (audioProcessor.stateLock);
        // Read under the same lock as the records, so the active slot and both records come from
        // one state.
        active = getActiveSlot();

        for (size_t slot = 0; slot < 2; ++slot)
            slotPresetIds[slot] = copySlotRecord (audioProcessor, slotBaselineCache[slot], slot);
    }

    slotButtonA.setActive (active == 0);
    slotButtonB.setActive (active == 1);
    updatePresetDisplay();
}

//==============================================================================
void PikFOLDAudioProcessorEditor::ignoreParameterChangesFor (int milliseconds)
{
    // Overlapping windows extend each other and never shorten.
    pikfold::extendDeadline (ignoreChangesUntilMs, nowMs(), (juce::uint32) juce::jmax (milliseconds, 1));
}

bool PikFOLDAudioProcessorEditor::areParameterChangesIgnored() const noexcept
{
    return pikfold::deadlineIsAhead (ignoreChangesUntilMs.load(), nowMs());
}

//==============================================================================
void PikFOLDAudioProcessorEditor::applyToggleColours (BarButton& button, ToggleColours colours)
{
    button.setCustomColours (colours.fill, colours.text);
    // The hover colour is stored as an int holding the ARGB bits.
    button.getProperties().set ("hoverARGB", (int) colours.hover);
    button.repaint();
}

void PikFOLDAudioProcessorEditor::updateTrafoAndPhaseButtons()
{
    auto& state = audioProcessor.valueTreeState;
    const bool trafo = isOn (state, "trafoOn");
    const bool polarity = isOn (state, "wetPolarity");

    applyToggleColours (trafoButton, purpleToggleColours (trafo));
    phaseButton.setButtonText (polarity ? "PH 180" : "PH 0");
    applyToggleColours (phaseButton, purpleToggleColours (polarity));
}

void PikFOLDAudioProcessorEditor::updateLimiterModeButton()
{
    static const char* const modeNames[] { "OFF", "SAFE", "AGGRO" };
    const auto index = getChoiceIndex (audioProcessor.valueTreeState, "clipMode");

    // The index is clamped again before it indexes the three names.
    limiterModeButton.setButtonText (modeNames[juce::jlimit (0, 2, index)]);
    applyToggleColours (limiterModeButton, limiterModeColours (index));
}

int PikFOLDAudioProcessorEditor::getChoiceIndex (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
        return 0;

    int index = 0;

    // A choice parameter gives its index directly; any other is denormalised and rounded, so a
    // normalised 0.5 over a 0 to 2 range gives 1. A missing parameter gives 0.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        index = choice->getIndex();
    else
        index = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));

    return juce::jlimit (0, 2, index);
}

void PikFOLDAudioProcessorEditor::updateTuningToggles()
{
    const bool resoAfter = audioProcessor.isBassResoPostDrive();
    resoOrderButton.setButtonText (resoAfter ? "RESO AFTER" : "RESO BEFORE");
    applyToggleColours (resoOrderButton, purpleToggleColours (resoAfter));

    const bool drift = audioProcessor.isDriftEnabled();
    driftButton.setButtonText (drift ? "V3 ON" : "V3 OFF");
    applyToggleColours (driftButton, purpleToggleColours (drift));
}

void PikFOLDAudioProcessorEditor::updateShortcutsButton()
{
    // Only bit 0 of the flags turns the shortcuts on.
    const bool enabled = (audioProcessor.uiShortcutsFlags.load() & 1) != 0;
    shortcutsButton.setToggleState (enabled, juce::dontSendNotification);
    applyToggleColours (shortcutsButton, accentToggleColours (enabled));
}

//==============================================================================
void PikFOLDAudioProcessorEditor::resetMenuHoverLocks()
{
    // The locks stay while the preset menu is on screen.
    if (isShowingCallOut (presetCallout.getComponent()))
        return;

    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
    {
        button->getProperties().set ("menuHoverLock", false);

        // A button still under the mouse keeps its hover; the others fade back.
        if (! button->getScreenBounds().contains (mouse))
            button->animateHoverTo (0.0f);
    }
}

void PikFOLDAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (closing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // Deferred so it runs after the box has finished changing. A state menu that is no longer
    // showing is forgotten, so the next request opens a new one.
    juce::Timer::callAfterDelay (1, [safeThis = juce::Component::SafePointer<PikFOLDAudioProcessorEditor> (this)]
    {
        if (safeThis == nullptr)
            return;

        safeThis->resetMenuHoverLocks();

        if (auto* box = dynamic_cast<juce::CallOutBox*> (safeThis->stateMenuCallout.getComponent()))
            if (! box->isShowing())
                safeThis->stateMenuCallout = nullptr;
    });
}

void PikFOLDAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (closing)
        return;

    if (presetCallout.getComponent() == &component)
        presetCallout = nullptr;

    if (stateMenuCallout.getComponent() == &component)
        stateMenuCallout = nullptr;

    // Runs after the pointers are cleared, so a deleted preset box no longer counts as showing and
    // the locks are released.
    resetMenuHoverLocks();
}
