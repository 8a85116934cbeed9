/*
 * Tests the strict readers that guard stored slot data, each against a table of well-formed and
 * forged inputs. blockFromText reads the count-dot-base64 text of a memory block, and blockToText
 * writes it. xmlFromBinary reads the binary XML written by copyXmlToBinary and refuses bad
 * lengths, bad UTF-8, unknown entities, DOCTYPE, too much markup and deep nesting. The tree
 * helpers strip excluded keys, move single PARAM children between trees, reset values to parameter
 * defaults and write a state tree to binary.
 */
#include "processor/SlotBlock.h"
#include "processor/ParameterDocument.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <gtest/gtest.h>

using namespace pikfold;

TEST (SlotBlock, MemoryBlockTextIsCheckedBeforeAnythingIsAllocated)
{
    // 12 bytes. JUCE's toBase64Encoding writes them as the byte count, a dot and the encoded data,
    // which is the form blockFromText reads.
    juce::MemoryBlock sample ("pikFOLD slot", 12);
    const auto text = sample.toBase64Encoding();
    // Only the encoded part, so the cases can pair it with forged counts.
    const auto data = text.fromFirstOccurrenceOf (".", false, false);

    struct Case { const char* name; juce::String text; bool ok; };
    // A count is accepted only as plain decimal digits that fit the text after the dot and stay
    // within maxSlotBlockBytes. Blanks are allowed only around the whole text. "Just above the
    // cap" supplies two characters per byte, more than enough, so only its count causes the
    // refusal. "At the cap" supplies the ceiling of bytes × 8 / 6 characters; for 12 bytes that is
    // (96 + 5) / 6 = 16.
    const Case cases[] = {
        { "as written", text, true },
        { "blanks around it", "  " + text + "\n", true },
        { "empty block", "0.", false },
        { "no dot", "12", false },
        { "no count", "." + data, false },
        { "signed count", "+12." + data, false },
        { "negative count", "-12." + data, false },
        { "blank inside the count", "1 2." + data, false },
        { "count beyond the text", "13." + data, false },
        { "four billion", "4294967295." + data, false },
        { "beyond int range", "99999999999." + data, false },
        { "just above the cap", juce::String (maxSlotBlockBytes + 1) + "." + juce::String::repeatedString ("A", (int) maxSlotBlockBytes * 2), false },
        { "at the cap", juce::String (maxSlotBlockBytes) + "." + juce::String::repeatedString ("A", (int) (maxSlotBlockBytes * 8 + 5) / 6), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Filled beforehand, so a refused text must be seen to empty it rather than leave old
        // bytes behind.
        juce::MemoryBlock block ("left over", 9);
        EXPECT_EQ (blockFromText (c.text, block), c.ok);

        if (! c.ok)
        {
            EXPECT_TRUE (block.isEmpty());
        }
    }

    juce::MemoryBlock back;
    // A written block reads back byte for byte.
    ASSERT_TRUE (blockFromText (blockToText (sample), back));
    EXPECT_EQ (back, sample);
    // An empty block writes "0.", which blockFromText refuses as an empty block.
    EXPECT_EQ (blockToText ({}), "0.");
}

TEST (SlotBlock, BinaryXmlReaderRefusesWhatTheFrameworksWouldMisread)
{
    juce::XmlElement doc ("pikFOLDParams");
    doc.createNewChildElement ("PARAM")->setAttribute ("id", "pik");
    juce::MemoryBlock good;
    // copyXmlToBinary writes a magic int, the text length, the UTF-8 text and a zero byte.
    // withText builds the same layout by hand so the length field and the text can be forged.
    juce::AudioProcessor::copyXmlToBinary (doc, good);

    auto withText = [] (const std::string& text, int declaredExtra = 0)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        // declaredExtra shifts the length field. -16 against the 16-character "<pikFOLDParams/>"
        // declares zero, -100000 gives a negative int, and +100 claims more than the data holds.
        out.writeInt ((int) text.size() + declaredExtra);
        out.write (text.data(), text.size());
        out.writeByte (0);
        out.flush();
        return block;
    };

    struct Case { const char* name; juce::MemoryBlock block; bool ok; };
    // The trailing zero may be missing but a text byte may not. Character references need their
    // semicolon, and only the five predefined entities, in any letter case, are known. A '&' is
    // plain inside comments and CDATA. For the markup limit, "<r>", "</r>" and n copies of "<a/>"
    // make n + 2 tags, so n = maxDocumentMarkup - 2 reaches the limit exactly and one more is
    // refused.
    const Case cases[] = {
        { "as written", good, true },
        { "final zero missing", juce::MemoryBlock (good.getData(), good.getSize() - 1), true },
        { "one text byte missing", juce::MemoryBlock (good.getData(), good.getSize() - 2), false },
        { "header only", juce::MemoryBlock (good.getData(), 8), false },
        { "declared length zero", withText ("<pikFOLDParams/>", -16), false },
        { "declared length beyond the data", withText ("<pikFOLDParams/>", 100), false },
        { "declared length negative as int", withText ("<pikFOLDParams/>", -100000), false },
        { "invalid UTF-8", withText ("<pikFOLDParams a=\"\xC3\"/>"), false },
        { "lead byte at the end", withText ("<pikFOLDParams/>\xF0"), false },
        { "overlong form", withText ("<pikFOLDParams a=\"\xC1\x9E\"/>"), false },
        { "complete character references", withText ("<pikFOLDParams a=\"&#65;&#x42;\"/>"), true },
        { "character reference cut off by the end", withText ("<pikFOLDParams>&#x4"), false },
        { "character reference without its semicolon", withText ("<pikFOLDParams a=\"&#x4\"/>"), false },
        { "predefined entities, any case", withText ("<pikFOLDParams a=\"&amp;&lt;&GT;&quot;&apos;\"/>"), true },
        { "unknown entity", withText ("<pikFOLDParams>&nbsp;</pikFOLDParams>"), false },
        { "entity name read as markup", withText ("<p>&<q>&#xD;</p>"), false },
        { "'&' in a comment and a CDATA section", withText ("<pikFOLDParams><!-- a & b --><![CDATA[&]]></pikFOLDParams>"), true },
        { "comment never closed", withText ("<pikFOLDParams><!-- &"), false },
        { "comment closed only by its own opening", withText ("<pikFOLDParams><!--> & </pikFOLDParams>"), false },
        { "DOCTYPE", withText ("<!DOCTYPE p [<!ENTITY e \"&e;\">]><pikFOLDParams>&e;</pikFOLDParams>"), false },
        { "at the markup limit", withText (("<r>" + juce::String::repeatedString ("<a/>", maxDocumentMarkup - 2) + "</r>").toStdString()), true },
        { "beyond the markup limit", withText (("<r>" + juce::String::repeatedString ("<a/>", maxDocumentMarkup - 1) + "</r>").toStdString()), false },
        { "deep nesting", withText ((juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000)).toStdString()), false },
        { "no element", withText ("plain text"), false },
        { "no tag name", withText ("<>"), false },
        { "other magic", juce::MemoryBlock ("VC3!\x10\0\0\0<pikFOLDParams/>", 24), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only whether a tree comes back is checked, not its content.
        EXPECT_EQ (xmlFromBinary (c.block) != nullptr, c.ok);
    }

    // A null pointer is refused even with a nonzero size.
    EXPECT_EQ (xmlFromBinary (nullptr, 100), nullptr);
}

TEST (SlotBlock, TreeHelpers)
{
    PikFOLDAudioProcessor processor;
    // The processor's own state, with one PARAM per parameter, plus the extras below that are
    // meant to be stripped.
    auto tree = processor.valueTreeState.copyState();
    tree.setProperty ("isStateA", 1, nullptr);
    tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "bypassOn", nullptr), nullptr); // a second one
    tree.appendChild (juce::ValueTree ("OTHER").setProperty ("id", "bypassOn", nullptr), nullptr);

    auto stripped = tree.createCopy();
    // Both bypassOn PARAMs go, and isStateA with them. The OTHER node stays although it carries
    // the same id, so only PARAM children are matched.
    stripSlotExcludedKeys (stripped);
    EXPECT_FALSE (stripped.hasProperty ("isStateA"));
    EXPECT_EQ (stripped.getNumChildren(), 18); // 17 PARAMs and the OTHER node
    EXPECT_TRUE (stripped.getChildWithProperty ("id", "bypassOn").hasType ("OTHER"));

    juce::ValueTree from ("pikFOLDParams");
    from.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "bypassOn", nullptr).setProperty ("value", 1.0, nullptr), nullptr);
    from.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "bypassOn", nullptr).setProperty ("value", 0.0, nullptr), nullptr);
    // The first matching PARAM of from is copied and appended at the end (index 18) with value
    // 1.0. The second match is ignored.
    EXPECT_TRUE (replaceParamChild (from, stripped, "bypassOn"));
    EXPECT_EQ (stripped.getNumChildren(), 19);
    EXPECT_EQ ((double) stripped.getChild (18)["value"], 1.0); // the first one, appended last
    // With no match in from, the call returns false, yet the bypassOn PARAM appended above is
    // still removed: 19 children go back to 18.
    EXPECT_FALSE (replaceParamChild (juce::ValueTree ("pikFOLDParams"), stripped, "bypassOn"));
    EXPECT_EQ (stripped.getNumChildren(), 18);

    auto defaults = processor.valueTreeState.copyState();
    juce::ValueTree nested ("STATE");
    nested.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "bassFrequency", nullptr).setProperty ("value", 200.0, nullptr), nullptr);
    nested.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "unknown", nullptr).setProperty ("value", 7.0, nullptr), nullptr);
    defaults.appendChild (nested, nullptr);
    defaults.getChildWithProperty ("id", "clipMode").setProperty ("value", 2.0, nullptr);
    // Every known PARAM value returns to its parameter's default, nested ones included
    // (bassFrequency 200 to 50, clipMode 2 to 0). An id with no parameter keeps its value.
    fillDefaultParamValues (defaults, processor.valueTreeState);
    EXPECT_EQ ((double) defaults.getChildWithProperty ("id", "clipMode")["value"], 0.0);
    EXPECT_EQ ((double) defaults.getChildWithProperty ("id", "headroom")["value"], 0.5);
    EXPECT_EQ ((double) nested.getChild (0)["value"], 50.0);
    EXPECT_EQ ((double) nested.getChild (1)["value"], 7.0);

    juce::MemoryBlock block ("x", 1);
    // An invalid tree fails and leaves the block empty rather than holding the old byte.
    EXPECT_FALSE (stateTreeToBinary (juce::ValueTree(), block));
    EXPECT_TRUE (block.isEmpty());
    EXPECT_TRUE (stateTreeToBinary (defaults, block));
    // A valid tree writes binary that the strict reader accepts.
    EXPECT_NE (xmlFromBinary (block), nullptr);
}
