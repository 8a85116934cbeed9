/*
 * Maps a key press to an editor command. Letters are matched on the typed character in either case
 * before any modifier is looked at, and only after that do Shift with the right or left arrow step
 * through presets.
 */
#include "UiCommand.h"

std::optional<UiCommand> commandForKey (const juce::KeyPress& key)
{
    struct Letter { juce::juce_wchar lower; UiCommand command; };

    static constexpr Letter letters[] {
        { 'i', UiCommand::toggleAdvancedPanel },
        { 'a', UiCommand::switchAbSlot },
        { 'b', UiCommand::toggleBypass },
        { 'c', UiCommand::copySlotToOther },
        { 'g', UiCommand::toggleTuningPanel },
        { 'm', UiCommand::cycleLimiterMode },
        { 'p', UiCommand::togglePresetMenu },
    };

    const auto c = key.getTextCharacter();

    for (const auto& letter : letters)
        if (c == letter.lower || c == juce::CharacterFunctions::toUpperCase (letter.lower))
            return letter.command;

    if (key.getModifiers().isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return UiCommand::nextPreset;

        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return UiCommand::previousPreset;
    }

    // Any other key gives none, and so do the arrows without Shift.
    return std::nullopt;
}
