#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The editor's keyboard commands. Only the editor's key listener produces
    them; it hands them straight to the editor's handleCommandMessage.
    0xB7E6 to 0xB7E9 are not used. */
enum class UiCommand : int
{
    toggleAdvancedPanel = 0xB7E1,   // I
    switchAbSlot        = 0xB7E2,   // A
    toggleBypass        = 0xB7E3,   // B
    copySlotToOther     = 0xB7E4,   // C
    cycleLimiterMode    = 0xB7E5,   // M
    togglePresetMenu    = 0xB7EA,   // P
    nextPreset          = 0xB7EB,   // Shift+Right arrow
    previousPreset      = 0xB7EC,   // Shift+Left arrow
    toggleTuningPanel   = 0xB7ED    // G
};

/** The command a key stands for, or none: the letter keys by the character
    they type (either case, other modifiers not looked at), the arrows only
    with Shift held. Says nothing about whether shortcuts are on or a text
    field has the focus: the key listener checks those first. */
std::optional<UiCommand> commandForKey (const juce::KeyPress& key);
