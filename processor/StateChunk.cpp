/*
 * Saves and restores the host state chunk with stateLock held throughout. getStateInformation
 * first passes the live slot's block to storeSlotState, then writes both slot blocks and the
 * per-slot UI attributes. setStateInformation parses the chunk and builds one SlotSnapshot per
 * slot through readSlot. Only once both snapshots exist does it swap the blocks in, apply the live
 * slot, and set the bypass and both slots' info. The helpers here find children by tag and read or
 * write the baseline lists, with one 0..1 value per tracked parameter.
 */
#include "PikFOLDAudioProcessor.h"

#include "ParameterDocument.h"
#include "SlotBlock.h"

#include "pikfold/Version.h"

// The host state chunk: the pikFOLDState document in the framework's binary
// XML form. It holds both A/B slots (their blocks as memory-block text), their
// preset ids, modified flags and baselines, the live slot, the bypass, the
// shortcut flag and the resonance order.
//
// Reading checks everything before it changes anything: a chunk that is not
// ours or holds no usable slot is ignored as a whole, one bad slot is repaired
// from the good one, a bad baseline is rebuilt from the slot's own values.

namespace
{
    // Held as a juce::String so that every SlotSnapshot starts out with the default preset id.
    const juce::String defaultPresetId (pikfold::defaultSlotPresetId);

    /** One slot as read from a chunk, before anything is applied. */
    struct SlotSnapshot
    {
        juce::MemoryBlock block;
        juce::ValueTree tree;
        juce::String presetId { defaultPresetId };
        std::vector<float> baseline;
        // Set only when the slot has passed every check and has been encoded into block; an
        // invalid snapshot is later replaced by a copy of the other slot.
        bool valid = false;
        bool dirty = false;
    };

    // Tag matching ignores case and skips text nodes; the first match wins, and nullptr means the
    // element is absent.
    const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const char* tag)
    {
        for (auto* child : parent.getChildIterator())
            if (! child->isTextElement() && child->getTagName().equalsIgnoreCase (tag))
                return child;

        return nullptr;
    }

    // Empty pieces are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty
    // piece.
    juce::StringArray splitAtCommas (const juce::String& text)
    {
        juce::StringArray pieces;
        int start = 0;

        for (;;)
        {
            const auto comma = text.indexOfChar (start, ',');

            if (comma < 0)
            {
                pieces.add (text.substring (start));
                return pieces;
            }

            pieces.add (text.substring (start, comma));
            start = comma + 1;
        }
    }

    // out changes only on success. The piece count must equal count exactly, every piece must
    // parse strictly, and each value is clamped, so 1.5 is stored as 1.0 and -2 as 0.0.
    bool parseBaselineList (const juce::String& text, size_t count, std::vector<float>& out)
    {
        const auto pieces = splitAtCommas (text);

        if ((size_t) pieces.size() != count)
            return false;

        std::vector<float> values;

        for (const auto& piece : pieces)
        {
            double value = 0.0;

            if (! pikfold::parseStrictNumber (piece, value))
                return false;

            values.push_back ((float) juce::jlimit (0.0, 1.0, value));
        }

        out = std::move (values);
        return true;
    }

    /** A slot's baseline values, nine decimals each, comma-separated. */
    juce::String formatBaselineList (const PikFOLDAudioProcessor& p, int slot)
    {
        juce::StringArray values;

        for (const auto& value : p.slotBaselines[pikfold::slotIndex (slot)])
            values.add (juce::String ((double) value.load (std::memory_order_relaxed), 9));

        return values.joinIntoString (",");
    }
}

void PikFOLDAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The lock keeps setStateInformation from swapping the slot blocks while they are written.
    const juce::ScopedLock sl (stateLock);

    const auto* bypass = rawParameterValues[pikfold::kBypassOn];

    juce::XmlElement root ("pikFOLDState");
    root.setAttribute ("isStateA", isStateA.load() ? 1 : 0);
    // Only bit 0 of uiShortcutsFlags goes into the chunk.
    root.setAttribute ("uiShortcutsEnabled", uiShortcutsFlags.load() & 1);
    root.setAttribute ("bassResoPostDrive", isBassResoPostDrive() ? 1 : 0);
    // Written as 0 when the bypass parameter has no raw value.
    root.setAttribute ("globalBypassOn", bypass != nullptr && bypass->load() >= 0.5f ? 1 : 0);

    // The live slot's block goes through storeSlotState before either block is written, so both
    // blocks are read after it.
    storeSlotState (slotState[(size_t) getLiveSlotIndex()]);

    root.createNewChildElement ("STATE_A")->addTextElement (pikfold::blockToText (slotState[0]));
    root.createNewChildElement ("STATE_B")->addTextElement (pikfold::blockToText (slotState[1]));

    root.setAttribute ("pluginVersion", pikfold::productVersion);

    const auto presetA = getSlotPresetName (0);
    const auto presetB = getSlotPresetName (1);

    auto* ui = root.createNewChildElement ("UI");
    // Each preset id is written under two names; the reader prefers the Path form and falls back
    // to the plain one.
    ui->setAttribute ("presetAPath", presetA);
    ui->setAttribute ("presetBPath", presetB);
    ui->setAttribute ("presetA", presetA);
    ui->setAttribute ("presetB", presetB);
    ui->setAttribute ("dirtyA", slotDirty[0].load() ? 1 : 0);
    ui->setAttribute ("dirtyB", slotDirty[1].load() ? 1 : 0);
    ui->setAttribute ("hasBaselineA", slotHasBaseline[0].load() ? 1 : 0);
    ui->setAttribute ("hasBaselineB", slotHasBaseline[1].load() ? 1 : 0);
    ui->setAttribute ("baselineA01", formatBaselineList (*this, 0));
    ui->setAttribute ("baselineB01", formatBaselineList (*this, 1));

    destData.reset();
    copyXmlToBinary (root, destData);
}

void PikFOLDAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (stateLock);

    // An empty or negative size leaves every piece of state as it is.
    if (sizeInBytes <= 0)
        return;

    const auto root = pikfold::xmlFromBinary (data, (size_t) sizeInBytes);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("pikFOLDState"))
        return;

    // ui may be null; then each slot keeps the default preset id and rebuilds its baseline from
    // its own values.
    const auto* ui = findChildIgnoringCase (*root, "UI");

    // Any failed step returns the snapshot still invalid. suffix "A" or "B" selects the
    // attributes, for example presetAPath and baselineA01.
    auto readSlot = [&] (const char* stateTag, const juce::String& suffix)
    {
        SlotSnapshot snapshot;
        const auto* element = findChildIgnoringCase (*root, stateTag);
        juce::MemoryBlock bytes;

        if (element == nullptr || ! pikfold::blockFromText (element->getAllSubText(), bytes))
            return snapshot;

        const auto xml = pikfold::xmlFromBinary (bytes);

        if (xml == nullptr || ! pikfold::checkStateXml (*xml, valueTreeState, {}))
            return snapshot;

        auto tree = juce::ValueTree::fromXml (*xml);

        if (! pikfold::completeStateTree (tree, valueTreeState, { pikfold::ParamId::bypassOn }))
            return snapshot;

        // Stripped before encoding, so the kept block never carries isStateA or the bypass PARAM.
        pikfold::stripSlotExcludedKeys (tree);

        if (! pikfold::stateTreeToBinary (tree, snapshot.block))
            return snapshot;

        snapshot.tree = tree;
        snapshot.valid = true;

        bool hasBaseline = false;
        juce::String baselineText;

        if (ui != nullptr)
        {
            hasBaseline = ui->getBoolAttribute ("hasBaseline" + suffix, false);

            if (ui->hasAttribute ("preset" + suffix + "Path"))
                snapshot.presetId = ui->getStringAttribute ("preset" + suffix + "Path");
            else if (ui->hasAttribute ("preset" + suffix))
                snapshot.presetId = ui->getStringAttribute ("preset" + suffix);

            baselineText = ui->getStringAttribute ("baseline" + suffix + "01");
        }

        // The saved baseline is used only when hasBaseline is set and the list has exactly one
        // value per tracked parameter. hasBaseline can only be true when ui exists, so ui is not
        // null here.
        if (hasBaseline && parseBaselineList (baselineText, trackedParameters.size(), snapshot.baseline))
        {
            snapshot.dirty = ui->getBoolAttribute ("dirty" + suffix, false);
            return snapshot;
        }

        // No usable baseline: the slot's own values are its baseline.
        snapshot.baseline.assign (trackedParameters.size(), 0.0f);

        // A null tracked parameter leaves 0. A missing PARAM converts 0 in the parameter's own
        // units, which need not map to 0 in 0..1.
        for (size_t k = 0; k < trackedParameters.size(); ++k)
        {
            if (auto* parameter = trackedParameters[k])
            {
                const auto child = tree.getChildWithProperty ("id", trackedParameterIds[k]);
                const auto value = child.isValid() ? (float) (double) child.getProperty ("value") : 0.0f;
                snapshot.baseline[k] = parameter->convertTo0to1 (value);
            }
        }

        // The baseline was just taken from the slot itself, so the slot cannot differ from it.
        snapshot.dirty = false;
        return snapshot;
    };

    std::array<SlotSnapshot, 2> slots { readSlot ("STATE_A", "A"), readSlot ("STATE_B", "B") };

    // With neither slot usable, the whole chunk is ignored and nothing changes.
    if (! slots[0].valid && ! slots[1].valid)
        return;

    // A missing isStateA means slot A. If the chosen slot is invalid, the other is used:
    // isStateA=1 with A invalid gives live 1.
    auto live = root->getBoolAttribute ("isStateA", true) ? 0 : 1;

    if (! slots[(size_t) live].valid)
        live = 1 - live;

    // The copy takes over block, tree, preset id, baseline and dirty flag.
    if (! slots[0].valid)
        slots[0] = slots[1];
    else if (! slots[1].valid)
        slots[1] = slots[0];

    const auto* bypassRaw = rawParameterValues[pikfold::kBypassOn];
    const auto liveBypass = bypassRaw != nullptr && bypassRaw->load() >= 0.5f;
    // When globalBypassOn is absent, the bypass the processor already has is kept.
    const auto bypass = root->getBoolAttribute ("globalBypassOn", liveBypass);

    // Everything is checked; from here on the state changes.
    slotState[0].swapWith (slots[0].block);
    slotState[1].swapWith (slots[1].block);
    isStateA.store (live == 0);

    const auto shortcuts = root->getIntAttribute ("uiShortcutsEnabled", 1) != 0 ? 1 : 0;

    // The saved shortcut flag is stored only while bit 1 is clear. A failed compare_exchange_weak
    // reloads flags, so the loop rechecks bit 1. A store replaces the whole value with 0 or 1.
    for (auto flags = uiShortcutsFlags.load(); (flags & 2) == 0;)
        if (uiShortcutsFlags.compare_exchange_weak (flags, shortcuts))
            break;

    // An absent attribute means post-drive.
    bassResoPostDrive.store (root->getIntAttribute ("bassResoPostDrive", 1) != 0, std::memory_order_relaxed);

    applySlotState (slotState[(size_t) live]);

    // The slot blocks hold no bypass PARAM, so the bypass is set on its own here.
    if (auto* bypassParameter = valueTreeState.getParameter (pikfold::ParamId::bypassOn))
        bypassParameter->setValueNotifyingHost (bypass ? 1.0f : 0.0f);

    for (int i = 0; i < 2; ++i)
        setSlotInfo (i, slots[(size_t) i].presetId, slots[(size_t) i].dirty, true, slots[(size_t) i].baseline);

    // Reached only after a usable chunk has been applied; every early return leaves this flag
    // unchanged.
    slotsInitialised = true;
}
