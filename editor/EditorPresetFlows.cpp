// The preset menu and the preset flows: opening the menu, stepping with "<"
// and ">", loading a preset into the active slot, saving the current state as
// a user preset (asking before replacing one), deleting the active user
// preset. Every failure ends in a dialog inside the window.
//
// Message thread only. A load and a save hold the processor's state lock
// (re-entrant) throughout, so the parameter notifications of a load run under
// it on this thread; they only set atomics and raise the poller, and never
// wait for another thread.

#include "PikFOLDAudioProcessorEditor.h"

#include "PresetFlowTexts.h"
#include "PresetMenuRows.h"

#include "presets/PresetManager.h"
#include "presets/PresetNames.h"
#include "presets/ShippedPresets.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "toolkit/dialogs/CallOutLauncher.h"
#include "toolkit/dialogs/ConfirmContent.h"
#include "toolkit/dialogs/PresetCalloutContent.h"
#include "toolkit/dialogs/PresetNameContent.h"

namespace
{
    using SafeEditor = juce::Component::SafePointer<PikFOLDAudioProcessorEditor>;

    // Falls back to this id when an empty id finds no default, and after a deleted preset's slot
    // fails to load the default. The preset menu is a callout under the three preset buttons, and
    // its row callbacks reach the editor through SafePointers, so a callback that arrives after
    // the editor is gone does nothing. Stepping, choosing a row and a successful save all end in
    // loadPreset. loadPreset loads the file, restores the bypass and records the slot's new preset
    // id. It then captures the processor's baseline for the slot and copies it into
    // slotBaselineCache. Save and delete ask first through a confirm dialog in which answer 1
    // confirms; any other answer only repaints.
    const juce::String factoryDefaultId { "Factory/Default" };
    const juce::String bypassId { "bypassOn" };

    constexpr int menuGap = 6;
    constexpr int menuFadeInMs = 250;
    // For 80 ms after a load starts, parameterChanged stops before the slot-tracking part, so the
    // load's own parameter changes do not mark the slot modified.
    constexpr int loadIgnoreMs = 80;

    // A null callback is replaced with a no-op, so the dialog always gets a callable.
    void show (PikFOLDAudioProcessorEditor& editor, const presetflow::DialogText& text, std::function<void (int)> onResult = nullptr)
    {
        WexDialog::showConfirmDialog (&editor, text.title, text.message, text.confirm, text.cancel,
                                      onResult != nullptr ? std::move (onResult) : [] (int) {});
    }

    /** The processor's record of a slot (baseline, modified and has-baseline
        flags) into the editor's copy. */
    void copySlotRecord (PikFOLDAudioProcessorEditor& editor, int slot)
    {
        auto& processor = editor.audioProcessor;
        auto& cache = editor.slotBaselineCache[(size_t) slot];
        // stateLock is a re-entrant CriticalSection, so loadPreset, which already holds it, can
        // call this without deadlocking.
        const juce::ScopedLock sl (processor.stateLock);

        for (size_t i = 0; i < cache.baselines.size(); ++i)
            cache.baselines[i] = processor.slotBaselines[(size_t) slot][i].load (std::memory_order_relaxed);

        cache.dirty.store (processor.slotDirty[(size_t) slot].load());
        cache.hasBaseline.store (processor.slotHasBaseline[(size_t) slot].load());
    }
}

//==============================================================================
void PikFOLDAudioProcessorEditor::openPresetMenu()
{
    // The A/B menu is closed even when the editor is closing and returns next.
    dismissStateMenu();

    if (closing)
        return;

    // The list is read from disk only on first need; after that, save and delete refresh it.
    if (! presetListLoaded)
        refreshPresetList();

    const auto activeId = slotPresetIds[(size_t) getActiveSlot()];
    auto rows = makePresetMenuRows (groupPresetList(), activeId);
    const bool deleteEnabled = ! isFactoryPresetId (activeId);
    const int height = presetMenuHeight (rows, presetFolderExpanded);

    const SafeEditor safeThis (this);

    auto content = std::make_unique<WexDialog::PresetCalloutContent> (
        std::move (rows),
        [safeThis] (const juce::String& id)
        {
            if (auto* e = safeThis.getComponent())
                e->loadPreset (id);
        },
        [safeThis]
        {
            if (auto* e = safeThis.getComponent())
            {
                if (e->presetCallout != nullptr)
                    e->closePresetMenu();

                e->openSavePresetDialog();
            }
        },
        [safeThis]
        {
            if (auto* e = safeThis.getComponent())
            {
                if (e->presetCallout != nullptr)
                    e->closePresetMenu();

                e->confirmDeleteCurrentPreset();
            }
        },
        deleteEnabled,
        &presetFolderExpanded,
        [safeThis]
        {
            if (auto* e = safeThis.getComponent())
                e->closePresetMenu();
        });

    content->onFolderExpansionChanged = [safeThis] (const juce::String& folderKey, bool expanded)
    {
        if (auto* e = safeThis.getComponent())
            e->presetFolderExpanded[folderKey] = expanded;
    };

    content->setFactoryPresetWarning (pikfold::shippedPresetsInstallFailed.load());

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
    {
        // menuHoverLock keeps the three buttons lit while the menu is open; resetMenuHoverLocks
        // releases them once the box is hidden or deleted.
        button->getProperties().set ("menuHoverLock", true);
        button->animateHoverTo (1.0f);
    }

    // Under the three top-bar buttons, as wide as they are together.
    auto area = prevPresetButton.getBounds();

    // Empty bounds are skipped, and the first non-empty rectangle replaces an empty area instead
    // of being joined with it.
    for (auto* button : { &presetDisplay, &nextPresetButton })
        if (! button->getBounds().isEmpty())
            area = area.isEmpty() ? button->getBounds() : area.getUnion (button->getBounds());

    const int x = area.getX(), w = area.getWidth();
    const int y = presetDisplay.getBottom() + menuGap;

    content->preferredX = x;
    content->preferredY = y;
    content->preferredWidth = w;
    content->setSize (w, height);

    // Stays open until the user closes it (the framework's own launcher would
    // close it again at once on Linux when the process is not in front).
    auto& box = WexDialog::launchCallOutBox (std::move (content), { x, y, w, 1 }, this);

    // The look-and-feel is set only when the box does not already use it.
    if (&box.getLookAndFeel() != calloutLookAndFeel.get())
        box.setLookAndFeel (calloutLookAndFeel.get());

    box.setArrowSize (0.0f);
    // The editor hears when the box is hidden or deleted, and then clears presetCallout and the
    // hover locks.
    box.addComponentListener (this);
    box.setSize (w, height);
    // Size and position are forced after the launch; the timer below sets the position again
    // shortly after, unless the box is gone by then.
    box.setTopLeftPosition (x, y);

    juce::Timer::callAfterDelay (1, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (&box), x, y]
    {
        if (auto* b = safeBox.getComponent())
            b->setTopLeftPosition (x, y);
    });

    // Fades in from alpha 0 to 1 over 250 ms without moving the box.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().animateComponent (&box, box.getBounds(), 1.0f, menuFadeInMs, false, 1.0, 1.0);

    // Set last: while it is non-null, a click on the display closes the menu instead of opening
    // another.
    presetCallout = &box;
    bringOverlaysToFront();
}

void PikFOLDAudioProcessorEditor::stepPreset (int direction)
{
    if (! presetListLoaded)
        refreshPresetList();

    if (presetManager == nullptr || presetList.empty())
        return;

    auto current = slotPresetIds[(size_t) getActiveSlot()];

    // A slot with no preset steps from the first entry.
    if (current.isEmpty())
        current = presetList.front().id;

    // The exact id first: of the twins "User/Bass" and "user/Bass" each
    // steps on from itself.
    const int index = findPresetEntry (presetList, current);
    const int n = (int) presetList.size();
    const int i = index >= 0 ? index : 0;
    // Wraps both ways: with n = 5, stepping back from index 0 gives (−1 + 5 + 0) % 5 = 4, and
    // forward from 4 gives 10 % 5 = 0. An id that is not found (index −1) steps from entry 0.
    const int next = ((direction + n + i) % n + n) % n;

    loadPreset (presetList[(size_t) next].id);
}

bool PikFOLDAudioProcessorEditor::loadPreset (const juce::String& presetId)
{
    // Held for the whole load, so a host thread restoring a state cannot interleave with it.
    const juce::ScopedLock sl (audioProcessor.stateLock);

    if (presetManager == nullptr)
        return false;

    auto id = presetId;

    if (id.isEmpty())
    {
        if (! presetListLoaded)
            refreshPresetList();

        id = getDefaultPresetId (presetList);

        // Only an empty result from the list lookup falls back to the factory default id.
        if (id.isEmpty())
            id = factoryDefaultId;
    }

    const auto file = id.isNotEmpty() ? presetManager->resolvePresetFile (id) : juce::File();

    // The menu is closed before the load, also when the load then fails.
    if (presetCallout != nullptr)
        closePresetMenu();

    auto* bypass = audioProcessor.valueTreeState.getParameter (bypassId);
    // The bypass is read before the load so it can be put back afterwards.
    const bool bypassWasOn = bypass != nullptr && bypass->getValue() > 0.5f;
    const int slot = getActiveSlot();

    // Opened before the load, so every notification the load causes falls inside the window.
    ignoreParameterChangesFor (loadIgnoreMs);

    // On failure, a dialog shows and the slot keeps its previous id and baseline.
    if (! presetManager->loadPresetFile (file))
    {
        show (*this, presetflow::loadFailed());
        return false;
    }

    slotPresetIds[(size_t) slot] = id;
    audioProcessor.setSlotPresetName (slot, id);

    // The bypass is the user's, not the preset's.
    if (bypass != nullptr)
    {
        const float wanted = bypassWasOn ? 1.0f : 0.0f;

        // Written only when the preset changed it, so the host hears of no change that did not
        // happen.
        if (bypass->getValue() != wanted)
            bypass->setValueNotifyingHost (wanted);
    }

    presetLoadedFlash.setBounds (presetDisplay.getBounds());
    presetLoadedFlash.toFront (false);
    presetLoadedFlash.startFlash (0.4f, 1, 50, 300);

    // The flash was just raised above everything, a dialog included; the newest dialog is raised
    // again and gets its focus back.
    if (dialogCount > 0)
        if (auto* top = topDialogHost.getComponent())
        {
            top->toFront (true);
            top->grabKeyboardFocus();
        }

    // Captured after the bypass is restored, so the slot counts as unmodified as loaded. The flag
    // and the poller make the next tick read the processor's dirty flag again.
    audioProcessor.captureBaseline (slot);
    copySlotRecord (*this, slot);
    displayDirty.store (true);
    uiPoller.raise();

    updateLimiterModeButton();
    updateTrafoAndPhaseButtons();
    updatePresetDisplay();
    return true;
}

//==============================================================================
void PikFOLDAudioProcessorEditor::openSavePresetDialog()
{
    if (! presetListLoaded)
        refreshPresetList();

    const auto text = presetflow::askForName();
    const SafeEditor safeThis (this);

    WexDialog::showPresetNameDialog (this, text.title, text.message,
                                     presetflow::suggestedPresetName (slotPresetIds[(size_t) getActiveSlot()]),
                                     [safeThis] (int result, const juce::String& typed)
                                     {
                                         if (auto* e = safeThis.getComponent())
                                             e->handleSavePresetName (result, typed);
                                     });
}

void PikFOLDAudioProcessorEditor::handleSavePresetName (int result, const juce::String& typedText)
{
    // Cancel, or no preset manager: nothing is saved.
    if (result != 1 || presetManager == nullptr)
    {
        repaint();
        return;
    }

    // Cleaned once: this one name is asked about, written, stored and shown.
    const auto name = pikfold::sanitisePresetName (typedText);

    if (name.isEmpty())
    {
        show (*this, presetflow::invalidName());
        repaint();
        return;
    }

    // An existing file with the same name needs a second confirmation; the cleaned name is
    // captured by value for the answer.
    if (presetManager->getUserPresetFile (name).existsAsFile())
    {
        const SafeEditor safeThis (this);

        show (*this, presetflow::overwrite (name), [safeThis, name] (int answer)
        {
            if (auto* e = safeThis.getComponent())
            {
                if (answer == 1)
                    e->savePresetAs (name);

                e->repaint();
            }
        });
        return;
    }

    savePresetAs (name);
    repaint();
}

void PikFOLDAudioProcessorEditor::savePresetAs (const juce::String& cleanName)
{
    const juce::ScopedLock sl (audioProcessor.stateLock);

    if (presetManager == nullptr)
        return;

    juce::String newId;
    juce::File file;
    const auto result = presetManager->saveUserPreset (cleanName, newId, file);

    // Code 0 is success. The list is refreshed before the load so that the new preset is there for
    // the menu and for stepping.
    if (result.code == 0)
    {
        refreshPresetList();
        loadPreset (newId);
    }
    else
    {
        // Any other code goes into the failure text.
        show (*this, presetflow::saveFailed (result.code));
    }
}

//==============================================================================
void PikFOLDAudioProcessorEditor::confirmDeleteCurrentPreset()
{
    if (! presetListLoaded)
        refreshPresetList();

    // The id is taken now, and the answer later deletes this preset even if the active slot
    // changes in between.
    const auto id = slotPresetIds[(size_t) getActiveSlot()];

    if (id.isEmpty())
    {
        show (*this, presetflow::noPresetSelected());
        return;
    }

    if (isFactoryPresetId (id))
    {
        show (*this, presetflow::factoryPresetNotDeletable());
        return;
    }

    const SafeEditor safeThis (this);

    show (*this, presetflow::confirmDelete (presetflow::presetNameOf (id)), [safeThis, id] (int result)
    {
        if (auto* e = safeThis.getComponent())
            e->deleteCurrentPreset (result, id);
    });
}

void PikFOLDAudioProcessorEditor::deleteCurrentPreset (int result, const juce::String& presetId)
{
    if (result != 1)
    {
        repaint();
        return;
    }

    if (presetManager == nullptr || ! presetManager->deleteUserPreset (presetId))
    {
        show (*this, presetflow::deleteFailed());
        return;
    }

    refreshPresetList();

    // Only a slot that still holds the deleted preset gets the default: one
    // switched to while the question was open keeps its state.
    const int slot = getActiveSlot();

    // If loading the default fails, the slot still drops the deleted id, so the display no longer
    // names a preset that is gone; loadPreset has already shown its failure dialog.
    if (slotPresetIds[(size_t) slot] == presetId && ! loadPreset (factoryDefaultId))
    {
        slotPresetIds[(size_t) slot] = factoryDefaultId;
        audioProcessor.setSlotPresetName (slot, factoryDefaultId);
        updatePresetDisplay();
    }

    repaint();
}
