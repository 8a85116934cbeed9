/*
 * Exercises the processor's two A/B parameter slots: switching between them, copying and resetting
 * them, writing raw blocks into them, clamping slot indices, and keeping per-slot baselines and
 * dirty flags. Each test builds a fresh PikFOLDAudioProcessor, sets live parameters through the
 * statetest helpers, and then checks both the live values and the binary-XML blocks held in
 * slotState. A switch is what stores the live values into a slot, so several tests call
 * selectSlotB and then selectSlotA before they inspect slot A's block. The local helpers decode
 * those blocks into ValueTrees and check that each stored block has neither isStateA nor bypassOn
 * but still holds all 17 parameters.
 */
#include "StateTestSupport.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace
{
    // Reads a slot block through JUCE's binary XML format; a block that does not hold binary XML
    // gives an invalid ValueTree, so callers test isValid rather than handle a null pointer.
    juce::ValueTree decode (const juce::MemoryBlock& block)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    // Builds the binary-XML block the write tests feed in; text that fails to parse gives an empty
    // block rather than an error.
    juce::MemoryBlock encode (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        if (auto xml = juce::parseXML (xmlText))
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    /** Neither the bypass nor the live-slot flag ever travels in a slot block. */
    void expectStripped (const juce::MemoryBlock& block, const char* where)
    {
        // The label names which block failed, since one test calls this helper for several blocks.
        SCOPED_TRACE (where);
        const auto tree = decode (block);
        ASSERT_TRUE (tree.isValid());
        EXPECT_FALSE (tree.hasProperty ("isStateA"));
        EXPECT_FALSE (tree.getChildWithProperty ("id", "bypassOn").isValid());
        // Seventeen is also the size of a slot baseline; a written partial block must come out
        // completed to this count.
        EXPECT_EQ (tree.getNumChildren(), 17);
    }

    void expectValues (PikFOLDAudioProcessor& p, const std::map<juce::String, float>& expected)
    {
        // The tolerance is relative for magnitudes above 1 and absolute below, so 120 Hz may be
        // off by 0.012 and 0.5 by 1e-4; the id is printed with any failure.
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (real (p, id.toRawUTF8()), value, 1e-4f * juce::jmax (1.0f, std::abs (value))) << id;
    }

    std::map<juce::String, float> defaults (PikFOLDAudioProcessor& p)
    {
        std::map<juce::String, float> result;
        // Converts each tracked parameter's normalised default back to real units through its own
        // range.
        for (auto* id : pikfold::trackedParameterIdList)
            result[id] = param (p, id).convertFrom0to1 (param (p, id).getDefaultValue());
        return result;
    }

    // A partial set for the live slot: applying it changes only these five parameters.
    const std::map<juce::String, float> otherValues {
        { "inputGain", 6.0f }, { "bassFrequency", 120.0f }, { "clipMode", 2.0f }, { "trafoOn", 1.0f }, { "globalMix", 12.0f },
    };
}

TEST (AbSlots, SwitchingKeepsEachSlotsValuesAndTheLiveBypass)
{
    PikFOLDAudioProcessor p;
    // Set on the live tree so that the final checks show the flag never reaches a stored block.
    p.valueTreeState.state.setProperty ("isStateA", 1, nullptr); // as some presets leave it
    setAll (p, someValues());
    setReal (p, "bypassOn", 1.0f);
    const auto valuesA = values (p);

    // B has never been stored: switching leaves every parameter as it is.
    p.selectSlotB();
    // Slot indices are 0 for A and 1 for B.
    EXPECT_EQ (p.getLiveSlotIndex(), 1);
    EXPECT_EQ (values (p), valuesA);

    setAll (p, otherValues);
    setReal (p, "bypassOn", 0.0f);
    const auto valuesB = values (p);

    p.selectSlotB(); // already live: nothing happens
    EXPECT_EQ (values (p), valuesB);

    p.selectSlotA();
    EXPECT_EQ (p.getLiveSlotIndex(), 0);
    // A's stored values come back except bypassOn, which keeps the live 0 set while B was live
    // instead of the 1 it had when A was stored.
    auto expectedA = valuesA;
    expectedA["bypassOn"] = 0.0f; // the bypass is not part of a slot
    EXPECT_EQ (values (p), expectedA);

    p.selectSlotA();
    EXPECT_EQ (values (p), expectedA);

    p.selectSlotB();
    EXPECT_EQ (values (p), valuesB);

    // Both blocks are stripped even though A was stored with the bypass on and the live tree
    // carried isStateA.
    expectStripped (p.slotState[0], "stored A");
    expectStripped (p.slotState[1], "stored B");
}

TEST (AbSlots, CopyTakesTheLiveValuesAndTheRecord)
{
    PikFOLDAudioProcessor p;
    setAll (p, someValues());
    p.selectSlotB();
    p.selectSlotA(); // slot A's stored block now holds someValues()

    setAll (p, otherValues); // live A moves on; its stored block is older
    const auto live = values (p);
    // The name has spaces on both sides; the copy below reports it trimmed.
    p.setSlotInfo (0, " Factory/Default ", true, true, std::vector<float> (17, 0.25f));

    // Copying a slot onto itself returns true and leaves its stored block as it was, even though
    // live A has moved on from it.
    juce::MemoryBlock unchangedA = p.slotState[0];
    EXPECT_TRUE (p.copySlot (0, 0));
    EXPECT_EQ (p.slotState[0], unchangedA);

    // Copying the live A onto B takes the live values rather than A's older stored block, together
    // with its name, dirty flag and baseline.
    ASSERT_TRUE (p.copySlot (0, 1));
    EXPECT_EQ (p.getSlotPresetName (1), "Factory/Default");
    EXPECT_TRUE (p.slotDirty[1].load());
    EXPECT_TRUE (p.slotHasBaseline[1].load());
    std::vector<float> baseline;
    p.getSlotBaseline (1, baseline);
    EXPECT_EQ (baseline, std::vector<float> (17, 0.25f));

    p.selectSlotB();
    EXPECT_EQ (values (p), live);

    // An empty preset id also arrives as the default id.
    p.setSlotPresetName (1, "");
    // Copying the stored B onto the live A writes into the live parameters, as in the clamping
    // test below.
    ASSERT_TRUE (p.copySlot (1, 0));
    EXPECT_EQ (p.getSlotPresetName (0), "Factory/Default");
}

TEST (AbSlots, WrittenBlocksAreCheckedAndCompleted)
{
    // This lambda hides the statetest param helper for the rest of the test.
    const auto param = [] (const char* id, const char* value)
    {
        return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
    };

    struct Case { const char* name; juce::MemoryBlock block; bool accepted; };
    // Rejected cases: empty, not XML, a foreign root, the root in other letter case, an unknown
    // id, a non-numeric value and a nested element; only the last two cases, a partial block and a
    // lower-case tag, are accepted.
    const Case cases[] = {
        { "empty block", {}, false },
        { "not binary XML", juce::MemoryBlock ("hello world, not xml", 20), false },
        { "foreign root", encode ("<otherPlugin>" + param ("inputGain", "3") + "</otherPlugin>"), false },
        { "root in capitals", encode ("<PIKFOLDPARAMS>" + param ("inputGain", "3") + "</PIKFOLDPARAMS>"), false },
        { "unknown parameter", encode ("<pikFOLDParams>" + param ("gain", "3") + "</pikFOLDParams>"), false },
        { "bad number", encode ("<pikFOLDParams>" + param ("inputGain", "3 dB") + "</pikFOLDParams>"), false },
        { "nested element", encode ("<pikFOLDParams><STATE>" + param ("inputGain", "3") + "</STATE></pikFOLDParams>"), false },
        { "partial, out of range, with bypass and isStateA",
          encode ("<pikFOLDParams isStateA=\"1\">" + param ("inputGain", "99") + param ("bypassOn", "1") + "</pikFOLDParams>"), true },
        { "bypass in a lower-case param tag",
          encode ("<pikFOLDParams>" + param ("inputGain", "99") + juce::String ("<pARAM id=\"bypassOn\" value=\"1\"/>") + "</pikFOLDParams>"), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Each slot gets a fresh processor, so the stored-slot run cannot affect the live-slot
        // run.
        for (int slot : { 1, 0 }) // stored only, then live
        {
            SCOPED_TRACE (slot == 0 ? "live slot" : "stored slot");
            PikFOLDAudioProcessor p;
            setAll (p, someValues());
            setReal (p, "bypassOn", 0.0f);
            // Switching to B and back stores A's block, so slot 0 has a block to compare as well
            // as slot 1.
            p.selectSlotB();
            p.selectSlotA();
            const auto before = values (p);
            const auto storedBefore = p.slotState[(size_t) slot];

            EXPECT_EQ (p.writeSlotState (slot, c.block), c.accepted);

            // A rejected block must leave both the stored block and every live value as they were.
            if (! c.accepted)
            {
                EXPECT_EQ (p.slotState[(size_t) slot], storedBefore);
                EXPECT_EQ (values (p), before);
                continue;
            }

            expectStripped (p.slotState[(size_t) slot], "written block");
            const auto tree = decode (p.slotState[(size_t) slot]);
            // The written 99 comes back as 24, the clamped value, and globalMix, absent from the
            // written block, is filled in at 64.
            EXPECT_EQ ((double) tree.getChildWithProperty ("id", "inputGain")["value"], 24.0);
            EXPECT_NEAR ((double) tree.getChildWithProperty ("id", "globalMix")["value"], 64.0, 1e-4);

            // Writing the live slot applies the block at once, yet the written bypassOn of 1 does
            // not reach the live bypass.
            if (slot == 0)
            {
                EXPECT_EQ (real (p, "inputGain"), 24.0f);
                EXPECT_EQ (real (p, "bypassOn"), 0.0f) << "the live bypass stays";
            }
            else
            {
                // Writing the stored slot changes no live value.
                EXPECT_EQ (values (p), before);
            }
        }
    }
}

TEST (AbSlots, IndicesAreClamped)
{
    PikFOLDAudioProcessor p;
    setAll (p, someValues());

    // Any index above 1 lands on B, and any index below 0 lands on A.
    p.setSlotInfo (7, "User/Seven", false, true, {});
    EXPECT_EQ (p.getSlotPresetName (1), "User/Seven");
    p.setSlotPresetName (-1, "User/MinusOne");
    EXPECT_EQ (p.getSlotPresetName (0), "User/MinusOne");
    EXPECT_EQ (p.getSlotPresetName (-5), "User/MinusOne");
    EXPECT_EQ (p.getSlotPresetName (100), "User/Seven");

    // Resetting B changes only its stored block, so the live values stay at someValues().
    ASSERT_TRUE (p.resetSlotToDefaults (7)); // B, not live
    expectValues (p, someValues());
    // B now holds defaults, so copying it onto the live A sets every live value to its default and
    // names A Factory/Default.
    ASSERT_TRUE (p.copySlot (7, -1)); // B onto the live A
    expectValues (p, defaults (p));
    EXPECT_EQ (p.getSlotPresetName (0), "Factory/Default");

    juce::MemoryBlock block;
    // Reads with out-of-range indices succeed as well, clamped in the same way.
    EXPECT_TRUE (p.readSlotState (-1, block));
    EXPECT_TRUE (p.readSlotState (7, block));
    // Index 9 clamps to B, which had no baseline until this call.
    p.captureBaseline (9);
    EXPECT_TRUE (p.slotHasBaseline[1].load());
}

TEST (AbSlots, ResetOfTheLiveSlotSetsEveryParameterButTheBypass)
{
    PikFOLDAudioProcessor p;
    setAll (p, someValues());
    setReal (p, "bypassOn", 1.0f);
    p.setSlotInfo (0, "User/Bass", true, true, std::vector<float> (17, 0.9f));

    // Resets every live value but the bypass, names the slot Factory/Default, clears the dirty
    // flag and retakes the baseline.
    ASSERT_TRUE (p.resetSlotToDefaults (0));
    expectValues (p, defaults (p));
    EXPECT_EQ (real (p, "bypassOn"), 1.0f);
    EXPECT_EQ (p.getSlotPresetName (0), "Factory/Default");
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_TRUE (p.slotHasBaseline[0].load());

    std::vector<float> baseline;
    p.getSlotBaseline (0, baseline);
    // Baselines hold normalised values in trackedParameters order, so each entry is compared with
    // that parameter's normalised default.
    for (size_t j = 0; j < baseline.size(); ++j)
        EXPECT_FLOAT_EQ (baseline[j], p.trackedParameters[j]->getDefaultValue()) << pikfold::trackedParameterIdList[j];

    // Straight after a reset the live values equal the baseline, so recomputing finds nothing
    // changed.
    p.recomputeDirty (0);
    EXPECT_FALSE (p.slotDirty[0].load());
}

TEST (AbSlots, BaselinesFollowTheLiveValues)
{
    PikFOLDAudioProcessor p;
    EXPECT_FALSE (p.slotHasBaseline[1].load());
    setAll (p, someValues());

    p.ensureBaseline (1); // a baseline for the stored slot is still taken from the live values
    std::vector<float> baseline;
    p.getSlotBaseline (1, baseline);
    // The baseline is the live values in normalised form, so it is compared with getValue rather
    // than real units.
    for (size_t j = 0; j < baseline.size(); ++j)
        EXPECT_FLOAT_EQ (baseline[j], p.trackedParameters[j]->getValue());

    setReal (p, "pik", 90.0f);
    p.ensureBaseline (1); // has one: unchanged
    std::vector<float> again;
    p.getSlotBaseline (1, again);
    EXPECT_EQ (again, baseline);

    // Baseline entries are clamped to 0 ... 1, and a short vector is padded with zeros up to 17
    // entries.
    p.setSlotInfo (0, "User/x", true, true, { 2.0f, -1.0f });
    p.getSlotBaseline (0, baseline);
    ASSERT_EQ (baseline.size(), 17u);
    // Traces the clamping: 2.0 becomes 1.0, -1.0 becomes 0.0, and the missing last entry becomes
    // 0.0.
    EXPECT_EQ (baseline[0], 1.0f);
    EXPECT_EQ (baseline[1], 0.0f);
    EXPECT_EQ (baseline[16], 0.0f);

    p.setSlotInfo (0, "User/x", true, false, baseline);
    EXPECT_FALSE (p.slotDirty[0].load()) << "no baseline, never modified";
}
