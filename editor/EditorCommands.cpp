// Every click on a bar button and every keyboard shortcut ends here: the
// button actions, the keyboard commands and their key listener, the press
// flash, the preset menu's open/close toggle with its reopen block, the
// limiter-mode cycle, the shortcut switch and the links to the maker's pages.

#include "PikFOLDAudioProcessorEditor.h"

#include "UiCommand.h"
#include "WebLinks.h"

#include "processor/MillisecondDeadline.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "toolkit/shortcuts/ShortcutPreference.h"

namespace
{
    // The name passed with the shortcut switch, both to find its preference file and to broadcast
    // the new setting.
    const juce::String productName { "pikFOLD" };

    constexpr float buttonFlashStrength = 0.4f;
    constexpr int flashFadeInMs = 60;
    constexpr int flashFadeOutMs = 260;
    // After the preset menu is closed through togglePresetMenu, any further toggle within the next
    // 220 ms is ignored.
    constexpr juce::uint32 presetMenuReopenBlockMs = 220;
}

//==============================================================================
void PikFOLDAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // While the editor closes, clicks start no flash and no action.
    if (closing)
        return;

    // Every bar button flashes on click except the preset display, which opens or closes the
    // preset menu instead. Commands that run through buttonClicked get this flash as well.
    if (auto* bar = dynamic_cast<BarButton*> (button); bar != nullptr && bar != &presetDisplay)
        flashComponent (*bar, buttonFlashStrength);

    // Buttons that match no branch, such as the advanced and bypass buttons, only get the flash
    // here. The advanced button's panel toggle runs from its onClick.
    if (button == &slotButtonA)           selectSlotByClick (0);
    else if (button == &slotButtonB)      selectSlotByClick (1);
    else if (button == &prevPresetButton) stepPreset (-1);
    else if (button == &nextPresetButton) stepPreset (1);
    else if (button == &presetDisplay)    togglePresetMenu();
    else if (button == &manualButton)     WebLinks::openWebPage (WebLinks::manualPage);
    else if (button == &websiteButton)    WebLinks::openWebPage (WebLinks::productPage);
    else if (button == &shortcutsButton)  switchShortcuts();
    else if (button == &resoOrderButton)
    {
        // Both tuning toggles read the processor's current setting and write its inverse. The
        // toggle buttons are then redrawn from the processor.
        audioProcessor.setBassResoPostDrive (! audioProcessor.isBassResoPostDrive());
        updateTuningToggles();
    }
    else if (button == &driftButton)
    {
        audioProcessor.setDriftEnabled (! audioProcessor.isDriftEnabled());
        updateTuningToggles();
    }
    else if (button == &limiterModeButton)
    {
        cycleLimiterMode();
    }
}

//==============================================================================
void PikFOLDAudioProcessorEditor::handleCommandMessage (int commandId)
{
    // Ids that match no UiCommand fall through to the default and do nothing.
    switch (static_cast<UiCommand> (commandId))
    {
        case UiCommand::toggleAdvancedPanel:
            // The button's own click path: buttonClicked (the flash), then toggleAdvancedPanel.
            advancedButton.setToggleState (! advancedButton.getToggleState(), juce::sendNotificationSync);
            break;

        case UiCommand::switchAbSlot:      switchAbSlot(); break;
        case UiCommand::toggleBypass:      toggleBypass(); break;
        case UiCommand::copySlotToOther:   copySlotToOther(); break;
        // These three go through buttonClicked, so a key press flashes its button the same way a
        // click does. The slot and bypass commands call their actions directly and get no button
        // flash from here.
        case UiCommand::cycleLimiterMode:  buttonClicked (&limiterModeButton); break;
        case UiCommand::togglePresetMenu:  togglePresetMenu(); break;
        case UiCommand::nextPreset:        buttonClicked (&nextPresetButton); break;
        case UiCommand::previousPreset:    buttonClicked (&prevPresetButton); break;
        case UiCommand::toggleTuningPanel: toggleTuningPanel(); break;

        default: break;
    }
}

namespace
{
    /** The commands that would replace the live state or open a menu. An open
        dialog asks about the live state (an overwrite saves it), and a menu
        would open beneath the dialog's backdrop and take its keys. */
    bool isHeldBackByADialog (UiCommand command)
    {
        return command == UiCommand::switchAbSlot || command == UiCommand::togglePresetMenu
            || command == UiCommand::nextPreset || command == UiCommand::previousPreset;
    }
}

// The checks run in order: editor gone, text field focused, shortcuts off, key unmapped. Any of
// them returns false, which leaves the key to other listeners and the host.
bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The weak reference turns null once the editor is deleted. The key is then passed on.
    auto* editor = getEditorFromWeakReference (editorRef);

    // Typing into a text field must not trigger shortcuts.
    if (editor == nullptr || PikFOLDAudioProcessorEditor::isTextEditingActive())
        return false;

    // Bit 0 of uiShortcutsFlags is the on/off switch for keyboard shortcuts.
    if ((editor->audioProcessor.uiShortcutsFlags.load() & 1) == 0)
        return false;

    const auto command = commandForKey (key);

    if (! command.has_value())
        return false;

    // Still reported as used, so that the host does not act on the key either.
    if (editor->dialogCount > 0 && isHeldBackByADialog (*command))
        return true;

    // A key takes the same path as a posted command message.
    editor->handleCommandMessage (static_cast<int> (*command));
    return true;
}

// Walks up from the focused component through its parents. Focus anywhere inside a TextEditor
// therefore counts as text editing.
bool PikFOLDAudioProcessorEditor::isTextEditingActive()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

//==============================================================================
void PikFOLDAudioProcessorEditor::toggleBypass()
{
    // If no parameter has this id, the call does nothing. Wrapping the write in a begin/end
    // gesture makes the host record it as one edit. Any value below 0.5 becomes 1, and anything
    // else becomes 0.
    if (auto* bypass = audioProcessor.valueTreeState.getParameter ("bypassOn"))
    {
        bypass->beginChangeGesture();
        bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
        bypass->endChangeGesture();
    }
}

void PikFOLDAudioProcessorEditor::cycleLimiterMode()
{
    auto& state = audioProcessor.valueTreeState;
    // For example, a choice index of 2 gives (2 + 1) % 3 = 0, so the mode wraps back to the first
    // choice.
    const auto next = (getChoiceIndex (state, "clipMode") + 1) % 3;   // OFF -> SAFE -> AGGRO -> OFF

    if (auto* mode = state.getParameter ("clipMode"))
    {
        mode->beginChangeGesture();
        // The index is converted to a normalised value through the parameter's own range before it
        // is sent to the host.
        mode->setValueNotifyingHost (mode->getNormalisableRange().convertTo0to1 ((float) juce::jlimit (0, 2, next)));
        mode->endChangeGesture();
    }

    // The button is refreshed even when the parameter is missing.
    updateLimiterModeButton();
}

void PikFOLDAudioProcessorEditor::switchShortcuts()
{
    auto* shortcutFlags = &audioProcessor.uiShortcutsFlags;
    // The new setting is the inverse of bit 0: a clear bit means shortcuts are being switched on.
    const bool enabled = (shortcutFlags->load() & 1) == 0;

    // The file is only the memory between sessions: a failed write changes nothing below.
    wexUiShortcuts::writePreference (shortcutFlags, wexUiShortcuts::getPreferenceFile (productName), enabled);

    // Only plug-in builds broadcast the change, passing their wrapper type as an int. The
    // standalone build skips this.
    if (audioProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        wexUiShortcuts::broadcastEnabled (shortcutFlags, productName, (int) audioProcessor.wrapperType, enabled);

    updateShortcutsButton();
}

//==============================================================================
void PikFOLDAudioProcessorEditor::togglePresetMenu()
{
    if (closing)
        return;

    // Closing through the toggle also starts the reopen block. Closing by any other route does
    // not.
    if (presetCallout != nullptr)
    {
        closePresetMenu();
        blockPresetMenuReopen();
        return;
    }

    if (isPresetMenuReopenBlocked())
        return;

    openPresetMenu();
}

void PikFOLDAudioProcessorEditor::blockPresetMenuReopen()
{
    // Both sides are uint32 millisecond counts. Whether the deadline is still ahead is left to
    // deadlineIsAhead.
    presetMenuReopenBlockedUntil = nowMs() + presetMenuReopenBlockMs;
}

bool PikFOLDAudioProcessorEditor::isPresetMenuReopenBlocked() const noexcept
{
    return pikfold::deadlineIsAhead (presetMenuReopenBlockedUntil, nowMs());
}

//==============================================================================
void PikFOLDAudioProcessorEditor::flashComponent (juce::Component& target, float strength)
{
    // A single flash. Slot buttons use startPressFlash directly with two repeats.
    startPressFlash (target, strength, 1);
}

void PikFOLDAudioProcessorEditor::startPressFlash (juce::Component& target, float strength, int repeats)
{
    // The flash goes into the target's parent, so the target's bounds, which are in parent
    // coordinates, place it exactly over the target. A target with no parent falls back to the
    // editor.
    auto* parent = target.getParentComponent();

    if (parent == nullptr)
        parent = this;

    pressFlash.colour = juce::Colours::white;
    pressFlash.repaint();

    // Bar buttons lend their own corner radius and rounded corners to the flash. Any other target
    // gets a 12 px radius on all four corners.
    if (auto* bar = dynamic_cast<BarButton*> (&target))
    {
        pressFlash.cornerRadius = bar->getCornerRadius();
        pressFlash.repaint();
        bar->getCorners (pressFlash.roundTopLeft, pressFlash.roundTopRight,
                         pressFlash.roundBottomLeft, pressFlash.roundBottomRight);
    }
    else
    {
        pressFlash.cornerRadius = 12.0f;
        pressFlash.repaint();
        pressFlash.roundTopLeft = pressFlash.roundTopRight = pressFlash.roundBottomLeft = pressFlash.roundBottomRight = true;
    }

    pressFlash.repaint();

    // A single pressFlash component serves every flash, so each new flash moves it, cancels the
    // previous one and restarts. It is reparented only when the parent actually changes.
    if (pressFlash.getParentComponent() != parent)
    {
        if (auto* oldParent = pressFlash.getParentComponent())
            oldParent->removeChildComponent (&pressFlash);

        parent->addAndMakeVisible (pressFlash);
    }

    pressFlash.setBounds (target.getBounds());
    // Brought to the top without taking keyboard focus.
    pressFlash.toFront (false);
    // Each repeat fades in over 60 ms and out over 260 ms.
    pressFlash.startFlash (strength, repeats, flashFadeInMs, flashFadeOutMs);

    // A flash never covers an open dialog.
    if (dialogCount > 0)
        if (auto* top = topDialogHost.getComponent())
            bringToFrontWithFocus (*top);
}
