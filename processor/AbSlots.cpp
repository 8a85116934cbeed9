/*
 * Implements the processor's A/B comparison slots: the live slot's values sit in valueTreeState,
 * and the other slot is kept as an encoded block in slotState. Switching stores the live state
 * into its block, flips isStateA, then decodes and applies the other block. Blocks from outside
 * pass through decodeSlotTree, which checks, completes and strips them before they are stored or
 * applied. Alongside its block, each slot carries a preset name, a dirty flag and mask, and a
 * baseline of normalised values; copySlot copies these and resetSlotToDefaults resets them.
 */
#include "PikFOLDAudioProcessor.h"

#include "ParameterDocument.h"
#include "SlotBlock.h"

// The two A/B slots. One is live (its values are the parameters'); the other
// is kept as a slot block. Every operation runs under stateLock, which is
// re-entrant because they call one another.

namespace
{
    // This is used wherever a slot would otherwise get an empty preset name.
    const juce::String defaultPresetId (pikfold::defaultSlotPresetId);

    /** A block as a clean, complete and stripped parameter tree, checked like
        every document that comes from outside; invalid when refused. */
    juce::ValueTree decodeSlotTree (const juce::MemoryBlock& block, const juce::AudioProcessorValueTreeState& state)
    {
        auto xml = pikfold::xmlFromBinary (block);

        // No alternative roots are passed, so the root tag must match the state's own type.
        if (xml == nullptr || ! pikfold::checkStateXml (*xml, state, {}))
            return {};

        auto tree = juce::ValueTree::fromXml (*xml);

        // Excluding bypassOn drops any bypass entry in the block, and every other parameter the
        // block lacks is filled from its current value.
        if (! pikfold::completeStateTree (tree, state, { pikfold::ParamId::bypassOn }))
            return {};

        pikfold::stripSlotExcludedKeys (tree);
        return tree;
    }

    void replaceLiveState (PikFOLDAudioProcessor& p, const juce::ValueTree& tree)
    {
        p.valueTreeState.replaceState (tree);

        // JUCE 7 notifies only the parameters whose value changed, so the
        // recomputation that a change would request is requested here for all.
        p.needsDirtyRecompute.store (true);
        // The raise lets the message thread run the recomputation on its next tick.
        p.messagePoller.raise();
    }
}

void PikFOLDAudioProcessor::selectSlotA()
{
    const juce::ScopedLock sl (stateLock);

    // Selecting the slot that is already live does nothing, so its stored block stays as it was.
    if (isStateA.load())
        return;

    // The outgoing values are stored before isStateA changes, and the incoming block is applied
    // only after the new slot is marked live.
    storeSlotState (slotState[1]);
    isStateA.store (true);
    applySlotState (slotState[0]);
}

void PikFOLDAudioProcessor::selectSlotB()
{
    const juce::ScopedLock sl (stateLock);

    if (! isStateA.load())
        return;

    storeSlotState (slotState[0]);
    isStateA.store (false);
    applySlotState (slotState[1]);
}

void PikFOLDAudioProcessor::storeSlotState (juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (stateLock);

    auto tree = valueTreeState.copyState();
    pikfold::stripSlotExcludedKeys (tree);
    pikfold::stateTreeToBinary (tree, block);
}

void PikFOLDAudioProcessor::applySlotState (const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (stateLock);

    // An empty block, such as a slot that was never stored, leaves the live state unchanged.
    if (block.isEmpty())
        return;

    auto tree = decodeSlotTree (block, valueTreeState);

    if (! tree.isValid())
        return;

    // The decoded tree has no bypass entry, so the live bypass entry is carried into it and
    // applying a slot keeps the current bypass.
    const auto live = valueTreeState.copyState();
    pikfold::replaceParamChild (live, tree, pikfold::ParamId::bypassOn);
    replaceLiveState (*this, tree);
    postStateNotification();
}

bool PikFOLDAudioProcessor::readSlotState (int slot, juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (stateLock);
    const auto i = pikfold::slotIndex (slot);

    // The live slot is encoded from the current parameters; the other slot comes from its stored
    // block.
    if ((int) i == getLiveSlotIndex())
    {
        storeSlotState (block);
    }
    else
    {
        block = slotState[i];

        // A compatible stored block is re-encoded without the excluded keys; an incompatible one
        // is returned as it is, and the method returns false.
        if (isCompatibleSlotState (block))
        {
            // isCompatibleSlotState has just parsed this block, so the element is present here.
            auto tree = juce::ValueTree::fromXml (*pikfold::xmlFromBinary (block));
            pikfold::stripSlotExcludedKeys (tree);
            pikfold::stateTreeToBinary (tree, block);
        }
    }

    return isCompatibleSlotState (block);
}

bool PikFOLDAudioProcessor::writeSlotState (int slot, const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (stateLock);

    // A cheap check of the root type comes before the full decode.
    if (! isCompatibleSlotState (block))
        return false;

    const auto tree = decodeSlotTree (block, valueTreeState);
    juce::MemoryBlock encoded;

    if (! tree.isValid() || ! pikfold::stateTreeToBinary (tree, encoded))
        return false;

    const auto i = pikfold::slotIndex (slot);
    // The block is stored even for the live slot, which is then applied from that block.
    slotState[i] = std::move (encoded);

    if ((int) i == getLiveSlotIndex())
        applySlotState (slotState[i]);
    else
        postStateNotification();

    return true;
}

bool PikFOLDAudioProcessor::isCompatibleSlotState (const juce::MemoryBlock& block) const
{
    if (block.isEmpty())
        return false;

    auto xml = pikfold::xmlFromBinary (block);

    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    // Only the root type is compared here; parameter contents are checked by decodeSlotTree.
    return tree.isValid() && tree.getType() == valueTreeState.state.getType();
}

bool PikFOLDAudioProcessor::copySlot (int source, int destination)
{
    const juce::ScopedLock sl (stateLock);
    const auto s = (int) pikfold::slotIndex (source);
    const auto d = (int) pikfold::slotIndex (destination);

    // Copying a slot onto itself succeeds without changing anything.
    if (s == d)
        return true;

    juce::MemoryBlock block;

    if (! readSlotState (s, block))
        return false;

    // The source's name, dirty flag and baseline are read before the write, so the destination
    // gets them as they stood.
    std::vector<float> baseline;
    getSlotBaseline (s, baseline);
    const auto presetId = getSlotPresetName (s).trim();
    const auto dirty = slotDirty[(size_t) s].load();
    const auto hasBaseline = slotHasBaseline[(size_t) s].load();

    if (! writeSlotState (d, block))
        return false;

    // An empty name falls back to the default id.
    setSlotInfo (d, presetId.isEmpty() ? defaultPresetId : presetId, dirty, hasBaseline, baseline);
    return true;
}

bool PikFOLDAudioProcessor::resetSlotToDefaults (int slot)
{
    const juce::ScopedLock sl (stateLock);

    auto tree = valueTreeState.copyState();
    // The tree starts from a copy of the live state, so it keeps its non-parameter content while
    // every parameter value is set to its default.
    pikfold::fillDefaultParamValues (tree, valueTreeState);
    pikfold::stripSlotExcludedKeys (tree);

    juce::MemoryBlock block;

    if (! pikfold::stateTreeToBinary (tree, block))
        return false;

    // The baseline holds each parameter's normalised default, so a freshly reset slot compares as
    // unmodified; a missing parameter stays at 0.
    std::vector<float> baseline (trackedParameters.size(), 0.0f);

    for (size_t j = 0; j < trackedParameters.size(); ++j)
        if (auto* parameter = trackedParameters[j])
            baseline[j] = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());

    if (! writeSlotState (slot, block))
        return false;

    // The slot is marked unmodified with a baseline.
    setSlotInfo (slot, defaultPresetId, false, true, baseline);
    return true;
}

void PikFOLDAudioProcessor::setSlotInfo (int slot, const juce::String& presetId, bool dirty, bool hasBaseline,
                                         const std::vector<float>& baseline)
{
    const juce::ScopedLock sl (stateLock);
    const auto i = pikfold::slotIndex (slot);

    setSlotPresetName ((int) i, presetId.isEmpty() ? defaultPresetId : presetId);

    // A slot counts as modified only when it has a baseline; for example, dirty true with
    // hasBaseline false stores false and clears the mask.
    const auto modified = hasBaseline && dirty;
    slotDirty[i].store (modified);

    if (! modified)
        slotDirtyMask[i].store (0);

    slotHasBaseline[i].store (hasBaseline);

    // A shorter baseline is padded with 0 and a longer one is cut off; values are clamped to 0..1.
    for (size_t j = 0; j < slotBaselines[i].size(); ++j)
        slotBaselines[i][j].store (j < baseline.size() ? juce::jlimit (0.0f, 1.0f, baseline[j]) : 0.0f,
                                   std::memory_order_relaxed);

    postStateNotification();
}

void PikFOLDAudioProcessor::getSlotBaseline (int slot, std::vector<float>& out) const
{
    const juce::ScopedLock sl (stateLock);
    const auto i = pikfold::slotIndex (slot);

    out.resize (slotBaselines[i].size());

    for (size_t j = 0; j < out.size(); ++j)
        out[j] = slotBaselines[i][j].load (std::memory_order_relaxed);
}

juce::String PikFOLDAudioProcessor::getSlotPresetName (int slot)
{
    const juce::ScopedLock sl (stateLock);
    // stateLock is taken before presetNameLock, in the same order as setSlotPresetName.
    const juce::ScopedLock nameLock (presetNameLock);
    return slotPresetNames[pikfold::slotIndex (slot)];
}

void PikFOLDAudioProcessor::setSlotPresetName (int slot, const juce::String& presetId)
{
    const juce::ScopedLock sl (stateLock);
    const juce::ScopedLock nameLock (presetNameLock);
    slotPresetNames[pikfold::slotIndex (slot)] = presetId;
}

void PikFOLDAudioProcessor::captureBaseline (int slot)
{
    const juce::ScopedLock sl (stateLock);
    const auto i = pikfold::slotIndex (slot);

    // Moving the suppression deadline ahead makes parameterChanged skip its immediate mask update
    // while the baseline is replaced.
    suppressDirtyTracking();

    for (size_t j = 0; j < trackedParameters.size(); ++j)
    {
        const auto* parameter = trackedParameters[j];
        const auto value = parameter != nullptr ? juce::jlimit (0.0f, 1.0f, parameter->getValue()) : 0.0f;
        slotBaselines[i][j].store (value, std::memory_order_relaxed);
    }

    // After capture the slot counts as clean: it has a baseline and no dirty bits.
    slotHasBaseline[i].store (true);
    slotDirty[i].store (false);
    slotDirtyMask[i].store (0);
}

void PikFOLDAudioProcessor::ensureBaseline (int slot)
{
    const juce::ScopedLock sl (stateLock);

    // An existing baseline is kept; a new one is captured only when the slot has none.
    if (! slotHasBaseline[pikfold::slotIndex (slot)].load())
        captureBaseline (slot);
}
