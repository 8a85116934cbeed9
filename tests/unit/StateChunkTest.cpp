/*
 * Tests how the processor writes its host state chunk and reads one back. A Source instance with
 * both slots filled produces a chunk. Observed snapshots everything that chunk carries from a
 * processor, and the tests compare snapshots taken before and after setStateInformation. A
 * damaged, truncated, random or hostile chunk must either restore what is usable or leave the
 * target exactly as it was. A threaded stress test also runs automation against state and slot
 * calls. The helpers below convert between a chunk and its XML document through the framework's
 * binary XML form, and decode a slot's stored block into a ValueTree.
 */
#include "StateTestSupport.h"
#include "processor/SlotBlock.h"
#include "support/MessagePump.h"

#include "pikfold/Version.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace statetest;

namespace
{
    // Returns null when the bytes are not in binary XML form, which is why the first test asserts
    // on the result before using it.
    std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& chunk)
    {
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    // Does the inverse of documentOf. The damaged-chunk test uses it to turn an edited document
    // back into bytes the processor can load.
    juce::MemoryBlock chunkOf (const juce::XmlElement& document)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (document, chunk);
        return chunk;
    }

    // A slot's stored block is itself binary XML. Bytes that do not decode give an invalid
    // ValueTree rather than an error, and Observed::sameAs compares such trees by validity alone.
    juce::ValueTree decodeBlock (const juce::MemoryBlock& block)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    /** Everything a state chunk carries, as the processor holds it. */
    struct Observed
    {
        // Normalised value of every layout parameter, keyed by id, as values() reads them.
        std::map<juce::String, float> parameters;
        int live = 0;
        // Index 0 is slot A and index 1 is slot B, matching the processor's own slot arrays. These
        // are the decoded stored blocks, not the live parameters.
        std::array<juce::ValueTree, 2> slots;
        std::array<juce::String, 2> presetIds;
        std::array<std::vector<float>, 2> baselines;
        // Value-initialised, so both flags start false before the constructor fills them.
        std::array<bool, 2> dirty {}, hasBaseline {};
        int shortcuts = 0;
        bool resoPostDrive = false;

        // Reads every field in one pass, so a snapshot reflects a single moment. The snapshot goes
        // through public getters and the processor's slot arrays directly.
        explicit Observed (PikFOLDAudioProcessor& p)
            : parameters (values (p)), live (p.getLiveSlotIndex()),
              shortcuts (p.uiShortcutsFlags.load()), resoPostDrive (p.isBassResoPostDrive())
        {
            for (int i = 0; i < 2; ++i)
            {
                slots[(size_t) i] = decodeBlock (p.slotState[(size_t) i]);
                presetIds[(size_t) i] = p.getSlotPresetName (i);
                p.getSlotBaseline (i, baselines[(size_t) i]);
                dirty[(size_t) i] = p.slotDirty[(size_t) i].load();
                hasBaseline[(size_t) i] = p.slotHasBaseline[(size_t) i].load();
            }
        }

        // Slots are compared by validity first, and by isEquivalentTo only when both are valid, so
        // two undecodable blocks count as equal. Every other field, including the float baselines,
        // must match exactly.
        bool sameAs (const Observed& o) const
        {
            for (size_t i = 0; i < 2; ++i)
                if (slots[i].isValid() != o.slots[i].isValid()
                     || (slots[i].isValid() && ! slots[i].isEquivalentTo (o.slots[i])))
                    return false;

            return parameters == o.parameters && live == o.live && presetIds == o.presetIds
                && baselines == o.baselines && dirty == o.dirty && hasBaseline == o.hasBaseline
                && shortcuts == o.shortcuts && resoPostDrive == o.resoPostDrive;
        }
    };

    /** An instance with both slots filled, records set and every flag away
        from its default: the source of the chunks below. */
    struct Source
    {
        // The steps build a known history. A's baseline is captured at the defaults, then A takes
        // someValues and becomes modified. B starts from A's values with its own baseline, then
        // moves on with bassDrive and clipMode, so it is modified too. B ends live, which is why
        // the chunk carries isStateA 0.
        Source()
        {
            useTestClock (p, 1000);
            p.captureBaseline (0);                 // A's baseline: the defaults
            clockNow += 1000;
            setAll (p, someValues());              // A modified
            p.setSlotPresetName (0, "User/Alpha");
            p.selectSlotB();                       // B takes A's values ...
            p.captureBaseline (1);
            clockNow += 1000;
            setReal (p, "bassDrive", 75.0f);       // ... and moves on: modified
            setReal (p, "clipMode", 2.0f);
            p.setSlotPresetName (1, "Factory/Beta");
            setReal (p, "bypassOn", 1.0f);
            // These three flags are set opposite to what a restore assumes when they are absent
            // (shortcuts 1, reso post drive on, bypass off). This way a chunk that fails to carry
            // them shows up in the round trip.
            p.uiShortcutsFlags = 0;
            p.setBassResoPostDrive (false);
            // One poller run before saving, so anything it derives from the changes above is
            // settled when the chunk is written.
            tick (p);
            p.getStateInformation (chunk);
        }

        PikFOLDAudioProcessor p;
        juce::MemoryBlock chunk;
    };

    /** A target with its own, different state. */
    void prepareTarget (PikFOLDAudioProcessor& q)
    {
        // Every value here differs from the source: inputGain 9 against -3.25, mainDriveQ 90
        // against 25, and a different preset name. The tuning and drift settings are not in the
        // chunk at all. A refused chunk therefore leaves these visible, and a partial one shows
        // which values survived.
        setReal (q, "inputGain", 9.0f);
        setReal (q, "mainDriveQ", 90.0f);
        q.setSlotPresetName (0, "User/Target");
        q.setTuningDrive (250.0f);
        q.setDriftEnabled (true);
    }

    // Produces the text form a slot takes inside the chunk: the markup parsed, stored as binary
    // XML, then base64-encoded. Markup that does not parse leaves the block empty.
    juce::String blockText (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        if (auto xml = juce::parseXML (xmlText))
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block.toBase64Encoding();
    }
}

TEST (StateChunk, WritesTheDocumentInItsOwnForm)
{
    Source s;
    auto doc = documentOf (s.chunk);
    ASSERT_NE (doc, nullptr);

    EXPECT_EQ (doc->getTagName(), "pikFOLDState");
    const juce::StringArray attributes { "isStateA", "uiShortcutsEnabled", "bassResoPostDrive", "globalBypassOn", "pluginVersion" };
    // The count is asserted as well as each name by index. An extra attribute, or one written out
    // of order, fails the test.
    ASSERT_EQ (doc->getNumAttributes(), attributes.size());
    for (int i = 0; i < attributes.size(); ++i)
        EXPECT_EQ (doc->getAttributeName (i), attributes[i]);
    // B was live in Source, so isStateA reads 0. The three flags read the non-default values
    // Source set.
    EXPECT_EQ (doc->getStringAttribute ("isStateA"), "0");
    EXPECT_EQ (doc->getStringAttribute ("uiShortcutsEnabled"), "0");
    EXPECT_EQ (doc->getStringAttribute ("bassResoPostDrive"), "0");
    EXPECT_EQ (doc->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (doc->getStringAttribute ("pluginVersion"), pikfold::productVersion);

    // Exactly three children, in this order: the two slot blocks, then the UI element.
    ASSERT_EQ (doc->getNumChildElements(), 3);
    EXPECT_EQ (doc->getChildElement (0)->getTagName(), "STATE_A");
    EXPECT_EQ (doc->getChildElement (1)->getTagName(), "STATE_B");
    EXPECT_EQ (doc->getChildElement (2)->getTagName(), "UI");

    // The live slot's block is current when written.
    juce::MemoryBlock liveBlock;
    // The slot text is base64 of a binary XML block. B's bassDrive of 75 was set after B copied
    // A's values and after its baseline. Seeing 75 here shows the live slot's block is refreshed
    // from the parameters at save time.
    ASSERT_TRUE (liveBlock.fromBase64Encoding (doc->getChildElement (1)->getAllSubText()));
    const auto liveTree = decodeBlock (liveBlock);
    EXPECT_EQ ((double) liveTree.getChildWithProperty ("id", "bassDrive")["value"], 75.0);

    auto* ui = doc->getChildElement (2);
    // Each slot's preset appears both as presetXPath and as presetX. A case below shows presetA
    // being used when presetAPath is absent.
    const juce::StringArray uiAttributes { "presetAPath", "presetBPath", "presetA", "presetB", "dirtyA", "dirtyB",
                                           "hasBaselineA", "hasBaselineB", "baselineA01", "baselineB01" };
    ASSERT_EQ (ui->getNumAttributes(), uiAttributes.size());
    for (int i = 0; i < uiAttributes.size(); ++i)
        EXPECT_EQ (ui->getAttributeName (i), uiAttributes[i]);
    EXPECT_EQ (ui->getStringAttribute ("presetAPath"), "User/Alpha");
    EXPECT_EQ (ui->getStringAttribute ("presetB"), "Factory/Beta");
    EXPECT_EQ (ui->getStringAttribute ("dirtyA"), "1");
    EXPECT_EQ (ui->getStringAttribute ("hasBaselineB"), "1");
    // A's baseline is the defaults, written as normalised values with nine decimals. The first
    // four tracked parameters sit at 0.5.
    EXPECT_TRUE (ui->getStringAttribute ("baselineA01").startsWith ("0.500000000,0.500000000,0.500000000,0.500000000,"));
    // One value per tracked parameter: the 17 of someValues, with the bypass not among them.
    EXPECT_EQ (juce::StringArray::fromTokens (ui->getStringAttribute ("baselineB01"), ",", "").size(), 17);

    // An empty slot block is written as "0.".
    PikFOLDAudioProcessor fresh;
    juce::MemoryBlock freshChunk;
    fresh.getStateInformation (freshChunk);
    EXPECT_EQ (documentOf (freshChunk)->getChildByName ("STATE_B")->getAllSubText(), "0.");
}

TEST (StateChunk, RoundTripIntoAFreshInstance)
{
    Source s;
    const Observed saved (s.p);

    PikFOLDAudioProcessor q;
    prepareTarget (q);
    // Registered before the restore, so a change message sent during or after setStateInformation
    // is counted.
    ChangeCounter counter (q);
    q.setStateInformation (s.chunk.getData(), (int) s.chunk.getSize());

    const Observed restored (q);
    EXPECT_EQ (restored.parameters, saved.parameters);
    // The source had B live. The target, untouched since construction, did not have B live.
    EXPECT_EQ (restored.live, 1);
    EXPECT_EQ (restored.presetIds, saved.presetIds);
    EXPECT_EQ (restored.dirty, saved.dirty);
    EXPECT_EQ (restored.hasBaseline, saved.hasBaseline);
    // The chunk's 0 and false replace the target's defaults of 1 and on.
    EXPECT_EQ (restored.shortcuts, 0);
    EXPECT_FALSE (restored.resoPostDrive);
    EXPECT_TRUE (q.slotsInitialised);

    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i == 0 ? "slot A" : "slot B");
        EXPECT_TRUE (restored.slots[i].isEquivalentTo (saved.slots[i]));
        // Baselines travel as decimal text, so they come back within 5e-10 rather than bit for
        // bit.
        for (size_t j = 0; j < 17; ++j)
            EXPECT_NEAR (restored.baselines[i][j], saved.baselines[i][j], 5e-10);
    }

    // Not part of the chunk: the tuning values and the drift stage.
    EXPECT_EQ (q.getTuningDrive(), 250.0f);
    EXPECT_TRUE (q.isDriftEnabled());

    // The restored instance settles on the same masks and tells its editor.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return counter.count > 0; }, 1000));
    // After settling, the live slot's dirty mask must equal the source's mask for the same state.
    EXPECT_EQ (q.slotDirtyMask[1].load(), s.p.slotDirtyMask[1].load());
    // Settling must not alter anything the restore set.
    EXPECT_TRUE (Observed (q).sameAs (restored));

    // Saving again gives the same document.
    juce::MemoryBlock again;
    q.getStateInformation (again);
    // Passing false makes attribute order count too. The re-saved document must be the same as the
    // source's, not just equivalent in content.
    EXPECT_TRUE (documentOf (again)->isEquivalentTo (documentOf (s.chunk).get(), false));

    // A restore that changes nothing still tells the editor once.
    counter.count = 0;
    q.setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return counter.count == 1; }, 1000));
}

TEST (StateChunk, DamagedChunksRestoreWhatIsUsableOrNothing)
{
    Source s;
    const auto original = documentOf (s.chunk);
    // The original slot texts are kept so a case can reuse the base64 body after the dot while
    // changing the declared length in front of it.
    const auto stateA = original->getChildByName ("STATE_A")->getAllSubText();
    const auto stateB = original->getChildByName ("STATE_B")->getAllSubText();

    using Edit = std::function<void (juce::XmlElement&)>;
    auto ui = [] (juce::XmlElement& d) { return d.getChildByName ("UI"); };
    // Replaces an element's content with plain text. The existing text is a child element, so
    // deleteAllChildElements is needed before adding the new text, or both would remain.
    auto setText = [] (juce::XmlElement& d, const char* tag, const juce::String& text)
    {
        auto* e = d.getChildByName (tag);
        e->deleteAllChildElements();
        e->addTextElement (text);
    };
    auto remove = [] (juce::XmlElement& d, const char* tag) { d.removeChildElement (d.getChildByName (tag), true); };

    enum class Outcome { refused, restored };

    struct Case
    {
        const char* name;
        Edit edit;
        Outcome outcome;
        // Receives the restored target and the source snapshot. It stays empty for refused cases,
        // because the loop skips check for those.
        std::function<void (PikFOLDAudioProcessor&, const Observed& source)> check;
    };

    auto slotIs = [] (PikFOLDAudioProcessor& q, int slot, const juce::ValueTree& expected)
    {
        EXPECT_TRUE (decodeBlock (q.slotState[(size_t) slot]).isEquivalentTo (expected)) << "slot " << slot;
    };
    // Verifies that a slot's baseline was rebuilt from the slot's own stored values rather than
    // taken from the chunk. For each of the 17 tracked parameters, the stored value converted to
    // 0..1 must equal the baseline entry, and the slot must be clean with a baseline. Cases whose
    // chunk baseline for that slot is absent or unusable end here.
    auto ownBaseline = [] (PikFOLDAudioProcessor& q, int slot)
    {
        const auto tree = decodeBlock (q.slotState[(size_t) slot]);
        std::vector<float> baseline;
        q.getSlotBaseline (slot, baseline);
        for (size_t k = 0; k < 17; ++k)
        {
            auto* parameter = q.trackedParameters[k];
            // The stored value is a var, read through double and then narrowed to float before
            // conversion.
            const auto v = (float) (double) tree.getChildWithProperty ("id", parameter->paramID)["value"];
            EXPECT_FLOAT_EQ (baseline[k], parameter->convertTo0to1 (v)) << parameter->paramID;
        }
        EXPECT_FALSE (q.slotDirty[(size_t) slot].load());
        EXPECT_TRUE (q.slotHasBaseline[(size_t) slot].load());
    };

    // The cases establish these rules. A root tag matches regardless of case, but another name is
    // refused. A slot block that is missing, empty, undecodable, oversized, lying about its length
    // or from another document is replaced by the other slot, and losing both refuses the whole
    // chunk. UI data that is absent or malformed falls back per field. In the cap case, 1398104
    // base64 characters decode to 1048578 bytes, enough for the declared 1048577, so only the size
    // limit can reject it.
    const std::vector<Case> cases {
        { "intact", [] (auto&) {}, Outcome::restored, [&] (auto& q, auto& src) { EXPECT_TRUE (Observed (q).sameAs (src)); } },
        { "foreign root", [] (auto& d) { d.setTagName ("otherState"); }, Outcome::refused, {} },
        { "root in capitals", [] (auto& d) { d.setTagName ("PIKFOLDSTATE"); }, Outcome::restored,
          [&] (auto& q, auto& src) { EXPECT_TRUE (Observed (q).sameAs (src)); } },
        { "child tags in other case", [] (auto& d) { for (auto* c : d.getChildIterator()) c->setTagName (c->getTagName().toLowerCase()); },
          Outcome::restored, [&] (auto& q, auto& src) { EXPECT_TRUE (Observed (q).sameAs (src)); } },
        { "both slots missing", [&] (auto& d) { remove (d, "STATE_A"); remove (d, "STATE_B"); }, Outcome::refused, {} },
        { "both slots garbled", [&] (auto& d) { setText (d, "STATE_A", "garbage"); setText (d, "STATE_B", "12.!!!!"); }, Outcome::refused, {} },
        { "only STATE_B valid, isStateA 1", [&] (auto& d) { remove (d, "STATE_A"); d.setAttribute ("isStateA", 1); }, Outcome::restored,
          [&] (auto& q, auto& src)
          {
              // The chunk asks for A, but A is gone. The valid B is copied into both slots,
              // becomes live, and its preset name fills A's too.
              slotIs (q, 0, src.slots[1]);
              slotIs (q, 1, src.slots[1]);
              EXPECT_EQ (q.getLiveSlotIndex(), 1) << "the valid slot becomes live";
              EXPECT_EQ (q.getSlotPresetName (0), "Factory/Beta");
              EXPECT_EQ (q.getSlotPresetName (1), "Factory/Beta");
          } },
        { "STATE_B missing", [&] (auto& d) { remove (d, "STATE_B"); }, Outcome::restored,
          [&] (auto& q, auto& src)
          {
              // The fallback works in the other direction as well. A fills both slots and stays
              // live despite isStateA 0. A's stored globalMix of 64 from someValues reaches the
              // live parameters.
              slotIs (q, 0, src.slots[0]);
              slotIs (q, 1, src.slots[0]);
              EXPECT_EQ (q.getLiveSlotIndex(), 0);
              EXPECT_NEAR (real (q, "globalMix"), 64.0f, 1e-3f);
          } },
        { "STATE_A garbled", [&] (auto& d) { setText (d, "STATE_A", "40.not a block at all"); }, Outcome::restored,
          [&] (auto& q, auto& src) { slotIs (q, 0, src.slots[1]); slotIs (q, 1, src.slots[1]); } },
        { "STATE_A empty block", [&] (auto& d) { setText (d, "STATE_A", "0."); }, Outcome::restored,
          [&] (auto& q, auto& src) { slotIs (q, 0, src.slots[1]); } },
        { "STATE_A declares four billion bytes", [&] (auto& d) { setText (d, "STATE_A", "4294967295." + stateA.fromFirstOccurrenceOf (".", false, false)); },
          Outcome::restored, [&] (auto& q, auto& src) { slotIs (q, 0, src.slots[1]); } },
        { "STATE_A declares more than its text holds", [&] (auto& d) { setText (d, "STATE_A", "900000.ABCD"); },
          Outcome::restored, [&] (auto& q, auto& src) { slotIs (q, 0, src.slots[1]); } },
        { "STATE_A larger than the cap", [&] (auto& d) { setText (d, "STATE_A", "1048577." + juce::String::repeatedString ("A", 1398104)); },
          Outcome::restored, [&] (auto& q, auto& src) { slotIs (q, 0, src.slots[1]); } },
        { "STATE_A of another plug-in", [&] (auto& d) { setText (d, "STATE_A", blockText ("<otherParams><PARAM id=\"inputGain\" value=\"1\"/></otherParams>")); },
          Outcome::restored, [&] (auto& q, auto& src) { slotIs (q, 0, src.slots[1]); } },
        { "STATE_A with an unknown parameter", [&] (auto& d) { setText (d, "STATE_A", blockText ("<pikFOLDParams><PARAM id=\"gain\" value=\"1\"/></pikFOLDParams>")); },
          Outcome::restored, [&] (auto& q, auto& src) { slotIs (q, 0, src.slots[1]); } },
        { "STATE_B partial, with bypass and isStateA", [&] (auto& d)
          { setText (d, "STATE_B", blockText ("<pikFOLDParams isStateA=\"1\"><PARAM id=\"inputGain\" value=\"30\"/><PARAM id=\"bypassOn\" value=\"0\"/></pikFOLDParams>")); },
          Outcome::restored, [&] (auto& q, auto&)
          {
              // The block's inputGain of 30 reads back as 24. mainDriveQ, absent from the block,
              // keeps the target's 90 rather than taking a default.
              EXPECT_EQ (real (q, "inputGain"), 24.0f);
              EXPECT_EQ (real (q, "mainDriveQ"), 90.0f) << "missing values keep the live ones";
              EXPECT_EQ (real (q, "bypassOn"), 1.0f) << "the bypass comes from globalBypassOn";
              // Once restored, the stored block has lost the isStateA property and the bypassOn
              // entry. It is filled back to one entry per tracked parameter.
              const auto tree = decodeBlock (q.slotState[1]);
              EXPECT_FALSE (tree.hasProperty ("isStateA"));
              EXPECT_FALSE (tree.getChildWithProperty ("id", "bypassOn").isValid());
              EXPECT_EQ (tree.getNumChildren(), 17);
          } },
        { "UI missing", [&] (auto& d) { remove (d, "UI"); }, Outcome::restored,
          [&] (auto& q, auto&)
          {
              // With no UI element, both preset names fall back to Factory/Default. Both baselines
              // are rebuilt from the slots' own values.
              EXPECT_EQ (q.getSlotPresetName (0), "Factory/Default");
              EXPECT_EQ (q.getSlotPresetName (1), "Factory/Default");
              ownBaseline (q, 0);
              ownBaseline (q, 1);
          } },
        { "16 baseline values", [&] (auto& d) { auto* u = ui (d); u->setAttribute ("baselineA01", u->getStringAttribute ("baselineA01").upToLastOccurrenceOf (",", false, false)); },
          Outcome::restored, [&] (auto& q, auto& src) { ownBaseline (q, 0); EXPECT_EQ (q.slotDirty[1].load(), src.dirty[1]); } },
        { "18 baseline values", [&] (auto& d) { auto* u = ui (d); u->setAttribute ("baselineA01", u->getStringAttribute ("baselineA01") + ",0.5"); },
          Outcome::restored, [&] (auto& q, auto&) { ownBaseline (q, 0); } },
        { "baseline value 0.5x", [&] (auto& d) { auto* u = ui (d); u->setAttribute ("baselineA01", "0.5x" + u->getStringAttribute ("baselineA01").fromFirstOccurrenceOf (",", true, false)); },
          Outcome::restored, [&] (auto& q, auto&) { ownBaseline (q, 0); } },
        { "empty baseline piece", [&] (auto& d) { auto* u = ui (d); u->setAttribute ("baselineA01", u->getStringAttribute ("baselineA01").replaceFirstOccurrenceOf (",", ",,")); },
          Outcome::restored, [&] (auto& q, auto&) { ownBaseline (q, 0); } },
        { "hasBaselineA 0", [&] (auto& d) { ui (d)->setAttribute ("hasBaselineA", "0"); },
          Outcome::restored, [&] (auto& q, auto&) { ownBaseline (q, 0); } },
        { "baseline values out of range", [&] (auto& d)
          {
              auto* u = ui (d);
              auto pieces = juce::StringArray::fromTokens (u->getStringAttribute ("baselineA01"), ",", "");
              pieces.set (0, "1.7");
              pieces.set (1, "-0.2");
              u->setAttribute ("baselineA01", pieces.joinIntoString (","));
          },
          Outcome::restored, [&] (auto& q, auto&)
          {
              // 1.7 and -0.2 are clamped to 1 and 0. These no longer match the slot's stored
              // values, so the slot is reported dirty instead of being treated as a rebuilt
              // baseline.
              std::vector<float> b;
              q.getSlotBaseline (0, b);
              EXPECT_EQ (b[0], 1.0f);
              EXPECT_EQ (b[1], 0.0f);
              EXPECT_TRUE (q.slotDirty[0].load());
          } },
        { "presetAPath absent, presetA set", [&] (auto& d) { auto* u = ui (d); u->removeAttribute ("presetAPath"); u->setAttribute ("presetA", "User/Alt"); },
          Outcome::restored, [&] (auto& q, auto&) { EXPECT_EQ (q.getSlotPresetName (0), "User/Alt"); } },
        { "both preset attributes absent", [&] (auto& d) { auto* u = ui (d); u->removeAttribute ("presetAPath"); u->removeAttribute ("presetA"); },
          Outcome::restored, [&] (auto& q, auto&) { EXPECT_EQ (q.getSlotPresetName (0), "Factory/Default"); } },
        { "empty preset path", [&] (auto& d) { ui (d)->setAttribute ("presetAPath", ""); },
          Outcome::restored, [&] (auto& q, auto&) { EXPECT_EQ (q.getSlotPresetName (0), "Factory/Default"); } },
        { "IsStateA with a capital", [&] (auto& d) { d.removeAttribute ("isStateA"); d.setAttribute ("IsStateA", 0); },
          Outcome::restored, [&] (auto& q, auto& src) { EXPECT_EQ (q.getLiveSlotIndex(), 0); slotIs (q, 0, src.slots[0]); } },
        { "flags absent", [&] (auto& d) { d.removeAttribute ("uiShortcutsEnabled"); d.removeAttribute ("bassResoPostDrive"); d.removeAttribute ("globalBypassOn"); },
          Outcome::restored, [&] (auto& q, auto&)
          {
              // The defaults for absent flags are shortcuts 1 and reso post drive on. The bypass
              // is not reset and keeps the target's live 0.
              EXPECT_EQ (q.uiShortcutsFlags.load(), 1);
              EXPECT_TRUE (q.isBassResoPostDrive());
              EXPECT_EQ (real (q, "bypassOn"), 0.0f) << "the live bypass stays";
          } },
        { "flags garbled", [&] (auto& d)
          {
              d.setAttribute ("isStateA", "maybe");
              d.setAttribute ("uiShortcutsEnabled", "yes");
              d.setAttribute ("bassResoPostDrive", "on");
              d.setAttribute ("globalBypassOn", "2");
              ui (d)->setAttribute ("hasBaselineB", "x");
          },
          Outcome::restored, [&] (auto& q, auto&)
          {
              // Each garbled value falls to a fixed result. isStateA "maybe" is not true, so B is
              // live. "yes" is not a number, so shortcuts are 0. "on" gives false. "2" leaves
              // bypass 0. hasBaselineB "x" makes B rebuild its own baseline.
              EXPECT_EQ (q.getLiveSlotIndex(), 1) << "not a true value: slot B";
              EXPECT_EQ (q.uiShortcutsFlags.load(), 0) << "not a number: 0";
              EXPECT_FALSE (q.isBassResoPostDrive());
              EXPECT_EQ (real (q, "bypassOn"), 0.0f);
              ownBaseline (q, 1);
          } },
        { "text between the slots", [&] (auto& d) { d.insertChildElement (juce::XmlElement::createTextElement ("noise"), 1); },
          Outcome::restored, [&] (auto& q, auto& src) { EXPECT_TRUE (Observed (q).sameAs (src)); } },
    };

    // Taken once. Every check compares against this snapshot of the unchanged source.
    Observed sourceState (s.p);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case edits its own copy of the original document, so one case's edits never reach
        // the next.
        auto doc = std::make_unique<juce::XmlElement> (*original);
        c.edit (*doc);
        const auto chunk = chunkOf (*doc);

        // Each case gets a fresh, prepared target, so nothing one restore left behind affects the
        // next.
        PikFOLDAudioProcessor q;
        prepareTarget (q);
        const Observed before (q);

        q.setStateInformation (chunk.getData(), (int) chunk.getSize());

        if (c.outcome == Outcome::refused)
        {
            // A refusal must leave every observed field as prepareTarget left it, and must not
            // mark the slots initialised.
            EXPECT_TRUE (Observed (q).sameAs (before));
            EXPECT_FALSE (q.slotsInitialised);
            continue;
        }

        EXPECT_TRUE (q.slotsInitialised);
        // These hold for every accepted chunk, however damaged: both slots have a baseline and a
        // non-empty preset name.
        EXPECT_TRUE (q.slotHasBaseline[0].load() && q.slotHasBaseline[1].load());
        EXPECT_TRUE (q.getSlotPresetName (0).isNotEmpty() && q.getSlotPresetName (1).isNotEmpty());
        c.check (q, sourceState);
    }
}

TEST (StateChunk, TheShortcutFlagFromThePreferenceFileIsLeftAlone)
{
    Source s;
    PikFOLDAudioProcessor q;
    // The existing comment marks 3 as on and governed by the preference file. The chunk's shortcut
    // value of 0 must not replace it.
    q.uiShortcutsFlags = 3; // on, and governed by the preference file
    q.setStateInformation (s.chunk.getData(), (int) s.chunk.getSize());
    EXPECT_EQ (q.uiShortcutsFlags.load(), 3);
    // The rest of the chunk still applies, so the restore as a whole was not skipped.
    EXPECT_EQ (q.getLiveSlotIndex(), 1);
}

TEST (StateChunk, TruncatedRandomAndHostileChunksNeverHalfApply)
{
    Source s;
    PikFOLDAudioProcessor q;
    prepareTarget (q);
    const Observed before (q);

    // A second target loaded with the whole chunk gives the one state an accepted prefix is
    // allowed to produce.
    PikFOLDAudioProcessor full;
    prepareTarget (full);
    full.setStateInformation (s.chunk.getData(), (int) s.chunk.getSize());
    const Observed restored (full);

    // Every length of a valid chunk: nothing, or (once only the final zero is
    // missing) everything.
    for (size_t length = 0; length < s.chunk.getSize(); ++length)
    {
        // Only the last two lengths can legitimately be accepted. The chunk ends with a zero byte,
        // and the text before it is already complete.
        q.setStateInformation (s.chunk.getData(), (int) length);
        const Observed now (q);

        // Any change from the prepared state means the prefix was accepted. It must then equal the
        // full restore, never a mixture.
        if (! now.sameAs (before))
        {
            EXPECT_TRUE (now.sameAs (restored)) << "length " << length;
            // Using ASSERT stops the test at the first shorter prefix that was wrongly taken,
            // rather than reporting every length after it.
            ASSERT_GE (length, s.chunk.getSize() - 1) << "a truncated chunk was taken";

            // Rebuilds q in place and prepares it again, so the following lengths start from the
            // state that before describes.
            q.~PikFOLDAudioProcessor();
            new (&q) PikFOLDAudioProcessor();
            prepareTarget (q);
        }
    }

    // Random bytes, with and without the framework's header in front.
    juce::Random random (20261213);
    for (int round = 0; round < 300; ++round)
    {
        // Random sizes from 0 to 3999 bytes, filled with random bits.
        juce::MemoryBlock noise ((size_t) random.nextInt (4000));
        random.fillBitsRandomly (noise.getData(), noise.getSize());

        // On even rounds longer than 8 bytes, the framework's header word and a random length
        // replace the first bytes. This lets the reader get past the header check and treat random
        // bytes as text.
        if (round % 2 == 0 && noise.getSize() > 8)
        {
            // swapIfBigEndian puts the word in little-endian byte order, the same order writeInt
            // uses below.
            const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                            (juce::uint32) random.nextInt() };
            noise.copyFrom (header, 0, sizeof (header));
        }

        // No per-round check is made. The final sameAs shows that none of the 300 rounds changed
        // q.
        q.setStateInformation (noise.getData(), (int) noise.getSize());
    }

    // Null data with size 0, and a negative size, must both be ignored.
    q.setStateInformation (nullptr, 0);
    q.setStateInformation (s.chunk.getData(), -5);
    EXPECT_TRUE (Observed (q).sameAs (before));

    // Markup that could make a parser recurse or expand without end.
    const char* const hostile[] = {
        "<!DOCTYPE pikFOLDState [<!ENTITY a \"&a;&a;\">]><pikFOLDState>&a;</pikFOLDState>",
        "<!DOCTYPE x [<!ENTITY l \"<STATE_A>\">]><pikFOLDState>&l;</pikFOLDState>",
        "<pikFOLDState><STATE_A><?x?>0.</STATE_A></pikFOLDState>", // made the framework's parser loop for ever
    };
    // Each text is framed as a chunk: header word, byte length, the text, then a terminating zero
    // byte.
    for (auto* text : hostile)
    {
        juce::MemoryBlock chunk;
        juce::MemoryOutputStream out (chunk, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) strlen (text));
        out.write (text, strlen (text));
        out.writeByte (0);
        out.flush();
        q.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    // 200000 nested elements, deep enough that a parser recursing once per level could exhaust the
    // stack.
    const auto deep = juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);
    juce::MemoryBlock deepChunk;
    {
        juce::MemoryOutputStream out (deepChunk, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) deep.getNumBytesAsUTF8());
        out << deep;
        out.writeByte (0);
    }
    q.setStateInformation (deepChunk.getData(), (int) deepChunk.getSize());

    // Nothing from the random, hostile or deep inputs may have changed q since the truncation
    // loop.
    EXPECT_TRUE (Observed (q).sameAs (before));
}

TEST (StateChunk, StressAutomationAgainstStateAndSlotOperations)
{
    // Two threads run at once. One sets every parameter to random values and processes a block,
    // over and over. The other cycles through eight state and slot operations 2000 times.
    // Meanwhile the main thread pumps messages, so work posted to the message thread also runs.
    PikFOLDAudioProcessor p;
    // processBlock needs the processor prepared first.
    p.prepareToPlay (48000.0, 128);
    // A's baseline is captured before the threads start, so dirty tracking has a reference from
    // the outset.
    p.captureBaseline (0);

    std::atomic<bool> done { false };
    std::atomic<int> automationRounds { 0 };

    std::thread automation ([&]
    {
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        auto& parameters = p.getParameters();

        while (! done.load())
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());

            buffer.clear();
            p.processBlock (buffer, midi);
            automationRounds.fetch_add (1);
        }
    });

    std::thread host ([&]
    {
        juce::Random random (2);
        juce::MemoryBlock chunk, block;

        for (int round = 0; round < 2000; ++round)
        {
            // round % 8 runs each operation 250 times in a fixed order. Each restore in case 1
            // loads the chunk saved just before it in case 0.
            switch (round % 8)
            {
                case 0: p.getStateInformation (chunk); break;
                case 1: p.setStateInformation (chunk.getData(), (int) chunk.getSize()); break;
                case 2: p.selectSlotB(); break;
                case 3: p.selectSlotA(); break;
                case 4: p.copySlot (random.nextInt (2), random.nextInt (2)); break;
                // A block read from one random slot is written into a random slot, which may be
                // the same one.
                case 5: if (p.readSlotState (random.nextInt (2), block)) p.writeSlotState (random.nextInt (2), block); break;
                case 6: p.resetSlotToDefaults (random.nextInt (2)); break;
                case 7: p.captureBaseline (random.nextInt (2)); break;
            }
        }

        // done is set only after every host round. It ends both the automation loop and the pump
        // below.
        done = true;
    });

    // The bound of 120000 allows for slow machines. The test fails if the host rounds have not
    // finished by then.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return done.load(); }, 120000));
    automation.join();
    host.join();
    // At least one automation round must have run, so the two threads actually overlapped.
    EXPECT_GT (automationRounds.load(), 0);

    // Quiet again: one tick later the live slot's mask matches its values.
    p.messagePoller.timerCallback();
    const auto live = p.getLiveSlotIndex();
    const auto mask = p.slotDirtyMask[(size_t) live].load();
    p.recomputeDirty (live);
    EXPECT_EQ (p.slotDirtyMask[(size_t) live].load(), mask);
    EXPECT_EQ (p.slotDirty[(size_t) live].load(), mask != 0);

    for (size_t i = 0; i < 2; ++i)
    {
        // However the operations interleaved, each stored block still decodes, with one entry per
        // tracked parameter and no bypassOn.
        const auto tree = decodeBlock (p.slotState[i]);
        ASSERT_TRUE (tree.isValid());
        EXPECT_EQ (tree.getNumChildren(), 17);
        EXPECT_FALSE (tree.getChildWithProperty ("id", "bypassOn").isValid());
    }

    // And what it saves restores exactly.
    juce::MemoryBlock chunk;
    // A final save into a fresh instance must reproduce every layout parameter's real value and
    // the live slot.
    p.getStateInformation (chunk);
    PikFOLDAudioProcessor q;
    q.setStateInformation (chunk.getData(), (int) chunk.getSize());
    for (auto* id : pikfold::layoutParameterIds)
        EXPECT_EQ (real (q, id), real (p, id)) << id;
    EXPECT_EQ (q.getLiveSlotIndex(), live);
}
