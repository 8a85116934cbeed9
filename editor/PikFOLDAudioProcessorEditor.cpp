// Construction, teardown and the dialog hooks of the product editor.

#include "PikFOLDAudioProcessorEditor.h"

#include "ProcessorLevelSource.h"

#include "presets/EmbeddedResources.h"
#include "presets/PresetManager.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/shortcuts/ShortcutPreference.h"

#include "pikfold/Version.h"

namespace
{
    // The key for the per-user shortcut preference and for this editor's entry in the shortcut
    // registry.
    const juce::String productName { "pikFOLD" };
    // Bypass gets its own button attachment and its own parameter listener, apart from the tracked
    // ids.
    const juce::String bypassId { "bypassOn" };

    juce::Font topBarFont (float height)  { return EmbeddedFonts::montserratMediumStrict (height); }
    juce::Font panelButtonFont()          { return EmbeddedFonts::montserratMediumStrict (15.0f); }
}

//==============================================================================
PikFOLDAudioProcessorEditor::PikFOLDAudioProcessorEditor (PikFOLDAudioProcessor& p)
    : wexAaxAutomation::Editor (p),
      uiPoller ([this] { handleAsyncUpdate(); }),
      audioProcessor (p),
      presetManager (p.presetManager.get()),
      presetDisplay ("Default", EmbeddedFonts::montserratMedium (17.0f)),
      prevPresetButton ("<", topBarFont (18.0f)),
      nextPresetButton (">", topBarFont (18.0f)),
      slotButtonA ("A", topBarFont (18.0f)),
      slotButtonB ("B", topBarFont (18.0f)),
      advancedButton ("+", topBarFont (23.0f)),
      bypassButton ("BYP", topBarFont (18.0f)),
      manualButton ("MANUAL", panelButtonFont()),
      websiteButton ("WEBSITE", panelButtonFont()),
      shortcutsButton ("SHORTCUTS", panelButtonFont()),
      limiterModeButton ("SAFE", panelButtonFont()),
      trafoButton ("TRAFO", panelButtonFont()),
      phaseButton ("PH 0", panelButtonFont()),
      resoOrderButton ("RESO AFTER", panelButtonFont()),
      driftButton ("V3", panelButtonFont()),
      ledMeter (std::make_unique<ProcessorLevelSource> (p))
{
    auto& state = audioProcessor.valueTreeState;

    // 1. Shortcut switch: the per-user preference, then this editor's entry in
    //    the registry that carries a switch made in one window to the others.
    wexUiShortcuts::readPreference (&audioProcessor.uiShortcutsFlags, productName);
    // A switch made in another window reaches this editor through this callback. The destructor
    // unsubscribes first, so the callback never runs on a half-destroyed editor.
    shortcutSubscription.subscribe (&audioProcessor.uiShortcutsFlags, productName, (int) audioProcessor.wrapperType,
                                    [this] { updateShortcutsButton(); });

    // 2. The two controls bound to a parameter without an attachment.
    wexAaxAutomation::attachParameter (limiterModeButton, state, "clipMode");
    wexAaxAutomation::attachParameter (delayControl, state, "msDelayForPhase");

    // 3.-6.
    setLookAndFeel (&kestLookAndFeel);
    calloutLookAndFeel = std::make_unique<TransparentCalloutLaf_Global>();
    // Balanced by removeChangeListener in the destructor, before the parameter listeners are
    // removed.
    audioProcessor.addChangeListener (this);
    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::PF_BG_png, BinaryData::PF_BG_pngSize);

    // 7.-11. Knobs, sliders, panels and their contents.
    buildMainKnobs();
    buildDriveSliders();
    buildAdvancedKnobs();
    buildPanels();
    buildPanelContents();

    // 12. Top bar.
    buildTopBar();
    styleTopBar();

    // 13. Panel buttons and the toggles that mirror processor state.
    stylePanelButtons();
    updateShortcutsButton();
    updateTuningToggles();

    // 14.-15.
    bypassAttachment = attachButton (state, bypassId, bypassButton);
    buildOverlaysAndMeter();

    // 16. Both slots name a preset; an empty one gets the default.
    if (! presetListLoaded)
        refreshPresetList();

    // The two slot ids are read from the processor, so a reopened editor shows the presets the
    // slots already hold.
    slotPresetIds[0] = audioProcessor.getSlotPresetName (0);
    slotPresetIds[1] = audioProcessor.getSlotPresetName (1);

    // Example: if A holds "X" and B is empty, B gets the default id. Both ids are then written
    // back (A unchanged), so the processor and the editor agree.
    if (slotPresetIds[0].isEmpty() || slotPresetIds[1].isEmpty())
    {
        const auto defaultId = getDefaultPresetId (presetList);

        for (auto& id : slotPresetIds)
            if (id.isEmpty())
                id = defaultId;

        audioProcessor.setSlotPresetName (0, slotPresetIds[0]);
        audioProcessor.setSlotPresetName (1, slotPresetIds[1]);
    }

    // 17.
    {
        // The dirty flags are copied while holding the processor's stateLock.
        const juce::ScopedLock sl (audioProcessor.stateLock);

        for (size_t slot = 0; slot < 2; ++slot)
            slotBaselineCache[slot].dirty.store (audioProcessor.slotDirty[slot].load());
    }

    // 18.
    trackedIds.assign (audioProcessor.trackedParameterIds.begin(), audioProcessor.trackedParameterIds.end());
    // Runs after trackedIds is filled and after the slot ids are settled above.
    updatePresetDisplay();

    // 19.-20. Bypass as it stands at opening.
    {
        const auto* bypass = state.getParameter (bypassId);
        // A missing bypass parameter counts as off. Otherwise its normalised value above 0.5
        // counts as on.
        const bool on = bypass != nullptr && bypass->getValue() > 0.5f;

        bypassState.store (on);
        bypassShown = on;
        // The overlay is set directly at its full alpha, so an editor that opens already bypassed
        // shows it without a fade.
        bypassOverlay.setAlpha (on ? bypassOverlayAlpha : 0.0f);
        bypassOverlay.setVisible (on);
    }

    // Lines up the BYP toggle and the stacking order with bypassState.
    syncBypassView();

    // 21.
    updateLimiterModeButton();
    updateTrafoAndPhaseButtons();

    // 22.
    keyListener = std::make_unique<InfoKeyListener> (*this);
    addKeyListener (keyListener.get());

    // 23.
    trackedIdIndex.clear();

    // Maps each id to its position in trackedIds, which is also its index in each slot's
    // baselines. For example, trackedIds[3] maps to 3.
    for (size_t i = 0; i < trackedIds.size(); ++i)
        trackedIdIndex[trackedIds[i]] = (int) i;

    // 24. The processor's slot records as they stand.
    for (size_t slot = 0; slot < 2; ++slot)
    {
        const juce::ScopedLock sl (audioProcessor.stateLock);
        auto& cache = slotBaselineCache[slot];

        // Re-read under the lock, with the baselines and the dirty flag, so this slot's three
        // records come from one moment.
        cache.hasBaseline.store (audioProcessor.slotHasBaseline[slot].load());

        // Copies cache.baselines.size() values, 17, from the processor's per-slot array.
        for (size_t i = 0; i < cache.baselines.size(); ++i)
            cache.baselines[i] = audioProcessor.slotBaselines[slot][i].load (std::memory_order_relaxed);

        cache.dirty.store (audioProcessor.slotDirty[slot].load());
    }

    // 25.
    syncSlotFromProcessor (0);
    // Done before the parameter listeners are added, so no change arrives while the slots are half
    // synced.
    syncSlotFromProcessor (1);

    // 26. Listen only once everything parameterChanged reads exists.
    for (const auto& id : trackedIds)
        if (state.getParameter (id) != nullptr)
            state.addParameterListener (id, this);

    state.addParameterListener (bypassId, this);

    // 27.-29.
    setSize (baseWidth, baseHeight);
    // Every 16 ms the poller runs handleAsyncUpdate on the message thread. That is where the dirty
    // flags set by parameterChanged are acted on.
    uiPoller.startTimer (16);

    // Each pair of adjacent top-bar controls is drawn as one joined shape, with a seam of this
    // colour between them.
    topBarUnderlay.pairs = { { { &prevPresetButton, &presetDisplay },
                               { &presetDisplay, &nextPresetButton },
                               { &slotButtonA, &slotButtonB } } };
    topBarUnderlay.seamColour = juce::Colour (0xFF383838u);
    topBarUnderlay.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (topBarUnderlay);
    // Goes behind the first top-bar button, so it draws under the bar's controls and never takes
    // their clicks.
    topBarUnderlay.toBehind (&prevPresetButton);
    topBarUnderlay.setBounds (getLocalBounds());
}

//==============================================================================
PikFOLDAudioProcessorEditor::~PikFOLDAudioProcessorEditor()
{
    auto& state = audioProcessor.valueTreeState;

    // 1.-2. Nothing reaches this editor from other windows or from its poller.
    shortcutSubscription.unsubscribe();
    uiPoller.stopAndWait();

    // 3. Open dialogs go at once; their result callbacks never run. A host
    //    registered twice is deleted once (its second pointer is null by then).
    for (auto& entry : dialogHosts)
    {
        // A null SafePointer means that host is already gone.
        if (auto* host = entry.getComponent())
        {
            // Cleared so the host no longer refers to a look-and-feel the editor is about to
            // release.
            host->setLookAndFeel (nullptr);

            // Removed only when this editor is its parent.
            if (host->getParentComponent() == this)
                removeChildComponent (host);

            delete host;
        }
    }

    // Leaves the dialog state at "none open" for the steps below.
    dialogHosts.clear();
    topDialogHost = nullptr;
    dialogCount = 0;

    // 4.-6.
    closing.store (true);

    // Ends the panel fades in their final state, so no animation step touches a panel as it is
    // destroyed.
    panelAnimator.cancelAllAnimations (true);

    // Only this editor's own fades on the process-wide animator: another
    // plug-in window's call-out fades must run on.
    auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();

    for (auto* box : { presetCallout.getComponent(), stateMenuCallout.getComponent() })
        if (box != nullptr)
            desktopAnimator.cancelAnimation (box, true);

    // Drops any update still queued for the message thread.
    cancelPendingUpdate();

    // 7. Callbacks into this editor.
    linksPanelToggle.onClick = nullptr;
    linksPanelClickAway.onClick = nullptr;

    for (auto* knob : { &tuningDriveKnob, &tuningMixKnob, &tuningLimitKnob, &tuningHpKnob, &tuningLpKnob, &tuningBiasKnob })
        knob->onValueChange = nullptr;

    slotButtonA.onRightClick = nullptr;
    slotButtonB.onRightClick = nullptr;
    advancedButton.onClick = nullptr;

    // 8.
    for (auto* button : listenedBarButtons())
        button->removeListener (this);

    trafoButton.removeListener (this);
    phaseButton.removeListener (this);

    // 9. Attachments, in member order.
    for (auto* attachment : { &inputGainAttachment, &bassFrequencyAttachment, &headroomAttachment,
                              &bassAmplitudeAttachment, &bassDriveAmountAttachment, &bassDriveAttachment,
                              &pikAttachment, &outputGainAttachment, &mainDriveQAttachment,
                              &mainDriveFrequencyAttachment, &mainDriveAmountAttachment,
                              &mainDriveSaturationAttachment, &globalMixAttachment })
        attachment->reset();

    bypassAttachment.reset();
    trafoAttachment.reset();
    phaseAttachment.reset();

    // 10.
    for (auto* knob : allKnobs())
        knob->closeInlineEditor();

    // 11.
    audioProcessor.removeChangeListener (this);

    for (const auto& id : trackedIds)
        state.removeParameterListener (id, this);

    state.removeParameterListener (bypassId, this);

    // 12.
    removeKeyListener (keyListener.get());
    keyListener.reset();

    // 13. Call-outs close at once, without fades.
    if (auto* box = presetCallout.getComponent())
    {
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        closePresetMenu();
    }

    dismissStateMenu();

    // A box closed a moment ago stays a child until the modal manager gets to
    // deleting it, which it never does once its parent is gone: it goes now.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (getChildComponent (i)))
        {
            box->removeComponentListener (this);
            box->setLookAndFeel (nullptr);
            removeChildComponent (box);
            delete box;
        }

    // 14.
    calloutLookAndFeel.reset();
    // The toggle uses hitboxLookAndFeel, so it lets go of it before that object is released.
    linksPanelToggle.setLookAndFeel (nullptr);
    hitboxLookAndFeel.reset();
    // Last of all, so no child asks for the editor's look-and-feel once it has been released.
    setLookAndFeel (nullptr);

    // 15. Members go in reverse declaration order.
}

//==============================================================================
void PikFOLDAudioProcessorEditor::registerModalDialog (juce::Component* host)
{
    // First prunes entries whose hosts are already deleted.
    dialogHosts.erase (std::remove_if (dialogHosts.begin(), dialogHosts.end(),
                                       [] (const auto& entry) { return entry == nullptr; }),
                       dialogHosts.end());

    // A null host adds nothing, but the stack is still re-synced. A host registered twice is
    // stored twice.
    if (host != nullptr)
        dialogHosts.emplace_back (host);

    followDialogStack();
}

void PikFOLDAudioProcessorEditor::unregisterModalDialog (juce::Component* host)
{
    // Removes every entry for this host, duplicates included, along with dead entries.
    dialogHosts.erase (std::remove_if (dialogHosts.begin(), dialogHosts.end(),
                                       [host] (const auto& entry) { return entry == nullptr || entry == host; }),
                       dialogHosts.end());

    followDialogStack();
}

void PikFOLDAudioProcessorEditor::followDialogStack()
{
    // The newest live host is the top one. Null entries were just pruned, so back() is live when
    // the list is not empty.
    topDialogHost = dialogHosts.empty() ? nullptr : dialogHosts.back().getComponent();
    // Counts entries, so a host registered twice counts as two open dialogs.
    dialogCount = (int) dialogHosts.size();

    if (auto* top = topDialogHost.getComponent())
    {
        top->setBounds (0, 0, getWidth(), getHeight());
        // Raises the top host over every sibling, overlays included, and gives it the keyboard
        // focus.
        bringToFrontWithFocus (*top);
    }

    syncBypassView();
}

void PikFOLDAudioProcessorEditor::bringToFrontWithFocus (juce::Component& component)
{
    component.toFront (true);
    component.grabKeyboardFocus();
}

void PikFOLDAudioProcessorEditor::syncBypassView()
{
    // Once teardown has begun, the overlays and the button are left as they are.
    if (closing)
        return;

    bypassShown = bypassState.load();
    bypassButton.setToggleState (bypassShown, juce::dontSendNotification);

    // While any dialog is open the bypass overlay stays hidden, even with bypass on, so it never
    // covers a dialog.
    if (dialogCount > 0)
        bypassOverlay.hide();
    else if (bypassShown)
        bypassOverlay.show (bypassOverlayAlpha);
    else
        bypassOverlay.hide();

    bringOverlaysToFront();
}

//==============================================================================
juce::String PikFOLDAudioProcessorEditor::versionText()
{
    return "pikFOLD v" + juce::String (pikfold::productVersion);
}

int PikFOLDAudioProcessorEditor::getActiveSlot() const noexcept
{
    // Read from the processor on each call, so it always follows the live slot.
    return audioProcessor.isStateA.load() ? 0 : 1;
}

std::vector<InteractiveSlider*> PikFOLDAudioProcessorEditor::allKnobs()
{
    // The 17 InteractiveSliders. The two linear drive sliders are not in this list.
    return { &lowResoKnob, &lowMixKnob, &lowGritKnob, &outputKnob, &inputKnob, &lowFreqKnob, &headroomKnob,
             &hiWidthKnob, &hiFreqKnob, &hiMixKnob, &tuningDriveKnob, &tuningMixKnob, &tuningLimitKnob,
             &tuningHpKnob, &tuningLpKnob, &tuningBiasKnob, &globalMixKnob };
}

std::vector<BarButton*> PikFOLDAudioProcessorEditor::listenedBarButtons()
{
    // The 13 bar buttons this editor listens to.
    return { &presetDisplay, &prevPresetButton, &nextPresetButton, &slotButtonA, &slotButtonB,
             &advancedButton, &bypassButton, &manualButton, &websiteButton, &shortcutsButton,
             &limiterModeButton, &resoOrderButton, &driftButton };
}

//==============================================================================
PikFOLDAudioProcessorEditor* getEditorFromWeakReference (const juce::WeakReference<juce::Component>& reference)
{
    // Null when the reference has expired or points to a component that is not this editor type.
    return dynamic_cast<PikFOLDAudioProcessorEditor*> (reference.get());
}

InfoKeyListener::InfoKeyListener (juce::Component& editor)
    : editorRef (&editor)
{
}
