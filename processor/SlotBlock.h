#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/*  Slot blocks: a parameter document in the framework's binary XML form (magic
    number, text length, UTF-8 text, terminating zero), always stripped of the
    root property `isStateA` and of the bypass PARAM. They travel through the
    host state chunk as memory-block text and through the A/B clipboard.

    Plain functions on caller-owned data: no lock of their own.
*/
namespace pikfold
{

/** The preset id of a slot that has no other: the default preset. */
inline constexpr const char* defaultSlotPresetId = "Factory/Default";

/** A slot index clamped into 0 (slot A) .. 1 (slot B). */
inline size_t slotIndex (int slot) noexcept { return slot <= 0 ? 0u : 1u; }

/** Largest slot block accepted from outside. A complete slot block is well
    under 2 KiB. */
inline constexpr size_t maxSlotBlockBytes = 1u << 20;

/** Removes the root property `isStateA` and every PARAM child of `bypassOn`. */
void stripSlotExcludedKeys (juce::ValueTree& tree);

/** Removes every direct PARAM child whose `id` is exactly `id`. */
void removeParamChild (juce::ValueTree& tree, const juce::String& id);

/** Replaces `into`'s PARAM of `id` by a copy of the first one in `from`
    (appended last); false when `from` has none (then `into` has none either). */
bool replaceParamChild (const juce::ValueTree& from, juce::ValueTree& into, const juce::String& id);

/** Sets every PARAM at any depth that names a parameter of `state` to that
    parameter's default, in its own units. */
void fillDefaultParamValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state);

/** The tree in binary XML form; false (and an empty block) when the tree gives
    no XML. */
bool stateTreeToBinary (const juce::ValueTree& tree, juce::MemoryBlock& block);

/** Reads binary XML as the framework writes it, refusing what could make the
    reader misbehave: a short or foreign header, data shorter than the text
    length the header declares (truncated), a text that is not valid UTF-8,
    and anything parseDocumentText refuses. */
std::unique_ptr<juce::XmlElement> xmlFromBinary (const void* data, size_t size);
std::unique_ptr<juce::XmlElement> xmlFromBinary (const juce::MemoryBlock& block);

/** A block in the framework's memory-block text form ("<byte count>.<6-bit
    groups>"; "0." for an empty block). */
juce::String blockToText (const juce::MemoryBlock& block);

/** Reads memory-block text. The framework's reader allocates whatever byte
    count the text declares before looking at the data, so the count is
    checked first: decimal digits only, 1 ... maxSlotBlockBytes, and no more
    than the text's data characters can hold. False (block emptied) when the
    text is refused. */
bool blockFromText (const juce::String& text, juce::MemoryBlock& block);

} // namespace pikfold
