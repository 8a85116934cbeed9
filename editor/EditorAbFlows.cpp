// The A/B flows: making a slot live by click or key, copying the live slot
// into the other, and the state menu of the "A" and "B" buttons with its
// copy, paste and reset rows and the process-wide state clipboard. The slot
// operations themselves are the processor's; the editor sequences them, keeps
// its copies of the slot records in step and flashes the slot buttons.

#include "PikFOLDAudioProcessorEditor.h"

#include "AbStateClipboard.h"

#include "processor/PikFOLDAudioProcessor.h"
#include "toolkit/dialogs/CallOutLauncher.h"
#include "toolkit/dialogs/WexStateMenu.h"

namespace
{
    using SafeEditor = juce::Component::SafePointer<PikFOLDAudioProcessorEditor>;

    constexpr int slotSwitchIgnoreMs = 60;
    constexpr int stateMenuWidth = 160;
    constexpr int stateMenuHeight = 4 * WexStateMenu::rowHeight;
    constexpr int stateMenuLift = 12;
    constexpr int stateMenuFadeInMs = 250;

    constexpr float slotFlashStrength = 0.4f;
    constexpr float pasteFlashStrength = 0.35f;
    constexpr float resetFlashStrength = 0.3f;

    const juce::String factoryDefaultId { "Factory/Default" };

    int clampSlot (int slot) noexcept  { return juce::jlimit (0, 1, slot); }

    /** A menu row's action: runs on the editor while it exists. */
    std::function<void()> onEditor (PikFOLDAudioProcessorEditor& editor,
                                    std::function<void (PikFOLDAudioProcessorEditor&)> action)
    {
        return [safeEditor = SafeEditor (&editor), action = std::move (action)]
        {
            if (auto* e = safeEditor.getComponent())
                action (*e);
        };
    }
}

//==============================================================================
BarButton& PikFOLDAudioProcessorEditor::slotButton (int slot) noexcept
{
    return clampSlot (slot) == 0 ? slotButtonA : slotButtonB;
}

void PikFOLDAudioProcessorEditor::showLiveSlot (int slot)
{
    slotButtonA.setActive (slot == 0);
    slotButtonB.setActive (slot != 0);
}

void PikFOLDAudioProcessorEditor::selectSlotByClick (int slot)
{
    slot = clampSlot (slot);

    ignoreParameterChangesFor (slotSwitchIgnoreMs);   // the switch's own notifications are no edits
    dismissStateMenu();

    if (slot == 0)
        audioProcessor.selectSlotA();
    else
        audioProcessor.selectSlotB();

    showLiveSlot (slot);
    syncSlotFromProcessor (getActiveSlot());
    updatePresetDisplay();
}

void PikFOLDAudioProcessorEditor::switchAbSlot()
{
    ignoreParameterChangesFor (slotSwitchIgnoreMs);

    if (getActiveSlot() == 0)
    {
        audioProcessor.selectSlotB();
        showLiveSlot (1);
    }
    else
    {
        audioProcessor.selectSlotA();
        showLiveSlot (0);
    }

    syncSlotFromProcessor (getActiveSlot());
    updatePresetDisplay();
}

void PikFOLDAudioProcessorEditor::copySlotToOther()
{
    const auto live = getActiveSlot();
    const auto other = 1 - live;

    if (audioProcessor.copySlot (live, other))
        refreshSlotAfterChange (other);

    flashSlotButton (other);   // also when the copy was refused
}

//==============================================================================
bool PikFOLDAudioProcessorEditor::isPastableSlotState (const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (audioProcessor.stateLock);
    return audioProcessor.isCompatibleSlotState (data);
}

void PikFOLDAudioProcessorEditor::openStateMenu (int slot, juce::Component& anchorButton)
{
    if (closing)
        return;

    slot = clampSlot (slot);

    if (isShowingCallOut (stateMenuCallout.getComponent()))
        dismissStateMenu();

    if (presetCallout != nullptr)
        closePresetMenu();

    // Paste is offered only for a block this processor can take. The clipboard
    // lock is released before stateLock is taken.
    const bool pasteEnabled = isPastableSlotState (AbStateClipboard::getInstance().read().stateData);
    const auto other = 1 - slot;

    auto menu = std::make_unique<WexStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A",
        pasteEnabled,
        onEditor (*this, [slot, other] (PikFOLDAudioProcessorEditor& e)
        {
            if (e.audioProcessor.copySlot (slot, other))
            {
                e.refreshSlotAfterChange (other);
                e.flashSlotButton (other);
            }
        }),
        onEditor (*this, [slot] (PikFOLDAudioProcessorEditor& e)
        {
            if (e.copySlotToClipboard (slot))
                e.flashSlotButton (slot);
        }),
        onEditor (*this, [slot] (PikFOLDAudioProcessorEditor& e)
        {
            if (e.pasteSlotFromClipboard (slot))
                e.flashComponent (e.slotButton (slot), pasteFlashStrength);
        }),
        onEditor (*this, [slot] (PikFOLDAudioProcessorEditor& e)
        {
            if (e.audioProcessor.resetSlotToDefaults (slot))
            {
                e.refreshSlotAfterChange (slot);
                e.flashComponent (e.slotButton (slot), resetFlashStrength);
            }
        }),
        onEditor (*this, [] (PikFOLDAudioProcessorEditor& e) { e.dismissStateMenu(); }));

    menu->setSize (stateMenuWidth, stateMenuHeight);

    const auto anchor = getLocalArea (&anchorButton, anchorButton.getLocalBounds()).translated (0, -stateMenuLift);
    auto& box = WexDialog::launchCallOutBox (std::move (menu), anchor, this);

    if (calloutLookAndFeel != nullptr && &box.getLookAndFeel() != calloutLookAndFeel.get())
        box.setLookAndFeel (calloutLookAndFeel.get());

    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, stateMenuFadeInMs);

    tellFadeStarted (box, stateMenuFadeInMs, true);

    stateMenuCallout = &box;
    bringOverlaysToFront();

    if (dialogCount > 0)
        if (auto* top = topDialogHost.getComponent())
            bringToFrontWithFocus (*top);
}

//==============================================================================
bool PikFOLDAudioProcessorEditor::copySlotToClipboard (int slot)
{
    slot = clampSlot (slot);

    juce::MemoryBlock data;

    if (! audioProcessor.readSlotState (slot, data))
        return false;

    auto& clipboard = AbStateClipboard::getInstance();
    const juce::ScopedLock cl (clipboard.lock);   // then stateLock and presetNameLock inside

    clipboard.stateData = std::move (data);
    clipboard.presetPath = audioProcessor.getSlotPresetName (slot);
    clipboard.dirty = audioProcessor.slotDirty[(size_t) slot].load();
    clipboard.hasBaseline = audioProcessor.slotHasBaseline[(size_t) slot].load();
    audioProcessor.getSlotBaseline (slot, clipboard.baseline);
    return true;
}

bool PikFOLDAudioProcessorEditor::pasteSlotFromClipboard (int slot)
{
    slot = clampSlot (slot);

    const auto pasted = AbStateClipboard::getInstance().read();

    {
        // One hold over the check and the apply: no other thread changes the
        // slots in between (the clipboard lock is no longer held).
        const juce::ScopedLock sl (audioProcessor.stateLock);

        if (! audioProcessor.isCompatibleSlotState (pasted.stateData))
            return false;

        if (! audioProcessor.writeSlotState (slot, pasted.stateData))
            return false;

        audioProcessor.setSlotInfo (slot, pasted.presetPath.isNotEmpty() ? pasted.presetPath : factoryDefaultId,
                                    pasted.dirty, pasted.hasBaseline, pasted.baseline);
    }

    refreshSlotAfterChange (slot);
    return true;
}

//==============================================================================
void PikFOLDAudioProcessorEditor::flashSlotButton (int slot)
{
    startPressFlash (slotButton (slot), slotFlashStrength, 2);
}
