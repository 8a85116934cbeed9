/*
 * Unit tests for the parameter document functions. They cover the strict number grammar of
 * parseStrictNumber and parseDocumentText's refusal of real DOCTYPEs and processing instructions,
 * while the same text inside comments, CDATA or attribute values passes. They also cover the shape
 * and value rules of checkStateXml, how completeStateTree cleans and fills a tree, the PARAM child
 * helpers, and the written form of the live parameters read back through the check. Each test that
 * needs live values builds its own PikFOLDAudioProcessor, so values set in one test never reach
 * another. Table rows are named with SCOPED_TRACE so a failing row identifies itself.
 */
#include "processor/ParameterDocument.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pikfold;

namespace
{
    // Records a non-fatal failure that shows the text when parsing fails, but still returns the
    // null pointer, so callers must ASSERT before dereferencing.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        auto xml = juce::parseXML (text);
        EXPECT_NE (xml, nullptr) << text;
        return xml;
    }

    // Builds a self-closing PARAM element as text; id and value are pasted in unescaped, so
    // callers pass only strings without quotes or ampersands.
    juce::String param (const char* id, const char* value)
    {
        return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
    }

    // Matches on the id property alone, whatever the child's type; with no match it returns an
    // invalid tree, whose properties read as void.
    juce::ValueTree paramChild (const juce::ValueTree& tree, const juce::String& id)
    {
        return tree.getChildWithProperty ("id", id);
    }

    // Counts only direct children whose type is exactly "PARAM", so a "param" or "Param" child
    // naming the same id is not counted.
    int countParams (const juce::ValueTree& tree, const juce::String& id)
    {
        int n = 0;
        for (const auto& child : tree)
            if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
                ++n;
        return n;
    }
}

TEST (ParameterDocument, StrictNumbers)
{
    // value is checked only for rows where ok is true; rejected rows carry 0 as filler.
    struct Case { std::string text; bool ok; double value; };
    // Range rows: 1 followed by 308 zeros is 1e308 and still fits a double, while 309 zeros is
    // 1e309 and is refused. Underflow such as "1e-400" quietly becomes 0, but overflow is refused.
    // The 1500-digit integer followed by "e-1500" comes back to 1.0, so the digits and the
    // exponent are weighed together. Leading zeros, as in the 2000 zeros before 5, add no size.
    // The row "49.86999893188477" holds the same digits the written-form test expects for
    // bassDrive.
    const Case cases[] = {
        { "5", true, 5.0 }, { "5.", true, 5.0 }, { ".5", true, 0.5 }, { " 0.25 ", true, 0.25 },
        { "\t-12.5\n", true, -12.5 }, { "+7", true, 7.0 }, { "1e3", true, 1000.0 }, { "2.5E-2", true, 0.025 },
        { "1e+2", true, 100.0 }, { "-0", true, 0.0 }, { "49.86999893188477", true, 49.86999893188477 },
        { "", false, 0 }, { "   ", false, 0 }, { ".", false, 0 }, { "-", false, 0 }, { "+.", false, 0 },
        { "5x", false, 0 }, { "1e", false, 0 }, { "1e+", false, 0 }, { "e5", false, 0 }, { "1 2", false, 0 },
        { "0x10", false, 0 }, { "nan", false, 0 }, { "inf", false, 0 }, { "-inf", false, 0 },
        { "1e999", false, 0 }, { "1" + std::string (400, '0'), false, 0 }, { "1,5", false, 0 },
        { "--1", false, 0 }, { "1..2", false, 0 }, { "1.2.3", false, 0 }, { "1e2.5", false, 0 },
        // Exponents long enough to overflow the framework's int arithmetic.
        { "0.4499e99988079071", false, 0 }, { "-3e-99988079071", true, 0.0 }, { "0e99988079071", true, 0.0 },
        { "1e0000000000000000005", true, 1.0e5 }, { "1e-400", true, 0.0 },
        // Integer digits beyond the framework's reader (a 1 with 1500 zeros read as 1e17).
        { "1" + std::string (1500, '0'), false, 0 }, { "1" + std::string (1017, '0'), false, 0 },
        { "-1" + std::string (1500, '0'), false, 0 }, { "1" + std::string (1500, '0') + ".25", false, 0 },
        { "1" + std::string (309, '0'), false, 0 }, { "1" + std::string (308, '0'), true, 1.0e308 },
        { "1" + std::string (1500, '0') + "e-1500", true, 1.0 }, { "1" + std::string (1500, '0') + "e0", false, 0 },
        { std::string (2000, '0') + "5", true, 5.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("'" + c.text + "'");
        // Primed with -99 so that a parser reporting success without writing the result fails the
        // value check, since no row expects -99.
        double value = -99.0;
        EXPECT_EQ (parseStrictNumber (juce::String (c.text), value), c.ok);

        if (c.ok)
        {
            // Only rows that parse are checked, because the out value is not compared after a
            // refusal.
            EXPECT_DOUBLE_EQ (value, c.value);
        }
    }
}

TEST (ParameterDocument, DocumentTextRefusesRealDeclarationsAndInstructionsOnly)
{
    // The smallest accepted document; most rows add one construct around or inside it.
    const juce::String body = "<pikFOLDParams>" + param ("pik", "1") + "</pikFOLDParams>";

    struct Case { const char* name; juce::String text; bool parsed; };
    // A DOCTYPE or instruction counts only when it appears as real markup. Inside comment or CDATA
    // text it is accepted, but an opening comment or CDATA marker inside a quoted attribute value
    // hides nothing. Truncated markup, unknown entities and cut-off character references are
    // refused as well. The last row repeats an empty comment maxDocumentMarkup times before the
    // body, so the document holds more markup than that limit allows.
    const Case cases[] = {
        { "plain", body, true },
        { "XML declaration first", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n" + body, true },
        // What a comment or a CDATA section holds is text, not markup.
        { "instruction in a comment", "<pikFOLDParams><!-- <?x?> -->" + param ("pik", "1") + "</pikFOLDParams>", true },
        { "instruction in a comment, text after it", "<pikFOLDParams><!-- <?x?> -->text</pikFOLDParams>", true },
        { "DOCTYPE in a comment", "<?xml version=\"1.0\"?>\n<!-- <!DOCTYPE pikFOLDParams> -->\n" + body, true },
        { "declaration in a comment after the root", body + "<!-- <?xml version=\"1.0\"?> -->", true },
        { "stray ampersand in a comment", "<!-- a & b &#x4 -->" + body, true },
        { "instruction in a CDATA section", "<pikFOLDParams><![CDATA[<?x?> <!DOCTYPE]]></pikFOLDParams>", true },
        { "'>' in an attribute value", "<pikFOLDParams note=\"a > b\">" + param ("pik", "1") + "</pikFOLDParams>", true },
        // The real ones.
        { "DOCTYPE", "<?xml version=\"1.0\"?>\n<!DOCTYPE pikFOLDParams [ <!ENTITY x \"1\"> ]>\n" + body, false },
        { "DOCTYPE after a comment", "<!-- c --><!DOCTYPE pikFOLDParams>" + body, false },
        { "DOCTYPE in lower case", "<!doctype pikFOLDParams>" + body, false },
        { "instruction after the declaration", "<?xml version=\"1.0\"?><?x?>" + body, false },
        { "instruction after a comment, text after it", "<pikFOLDParams><!-- c --><?x?>text</pikFOLDParams>", false },
        { "instruction after the root", body + "<?x?>", false },
        { "declaration cut off", "<?xml version=\"1.0\"" + body, false },
        // A comment or CDATA opening inside an attribute value hides nothing:
        // the parser reads the value as text and would loop on the instruction.
        { "comment opening in an attribute value", "<pikFOLDParams a=\"<!--\"><?x?>b<c d=\"-->\"/></pikFOLDParams>", false },
        { "CDATA opening in an attribute value", "<pikFOLDParams a=\"<![CDATA[\"><?x?>b<c d=\"]]>\"/></pikFOLDParams>", false },
        { "'<' inside a tag", "<pikFOLDParams <!-- x -->>" + param ("pik", "1") + "</pikFOLDParams>", false },
        { "comment cut off", body + "<!-- ", false },
        { "CDATA section cut off", "<pikFOLDParams><![CDATA[ ]]</pikFOLDParams>", false },
        { "tag cut off", "<pikFOLDParams a=\"1\"", false },
        { "unknown entity", "<pikFOLDParams>&x;</pikFOLDParams>", false },
        { "unknown entity in an attribute value", "<pikFOLDParams a=\"&x;\"/>", false },
        { "character reference cut off", body + "&#x4", false },
        { "too much markup", juce::String::repeatedString ("<!-- -->", maxDocumentMarkup) + body, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A refused document comes back as nullptr; the test does not distinguish between reasons.
        const auto xml = parseDocumentText (c.text);
        EXPECT_EQ (xml != nullptr, c.parsed);

        // Every row that parses has pikFOLDParams as its root, so the tag is checked only on
        // success.
        if (xml != nullptr)
        {
            EXPECT_EQ (xml->getTagName(), "pikFOLDParams");
        }
    }
}

TEST (ParameterDocument, CheckOfIncomingDocuments)
{
    // The processor's valueTreeState supplies the parameter ids that the check accepts.
    PikFOLDAudioProcessor processor;
    // Extra root tag names that are allowed only when passed in; rows with asPreset false pass an
    // empty list, so only the state root is accepted.
    const juce::StringArray presetRoots { "pikFOLDPreset" };

    struct Case { const char* name; juce::String text; bool asPreset; bool ok; };
    // Rules these rows pin down. The state root matches in any letter case, while a preset root
    // must match exactly. STATE wrappers may nest two deep but not three, and only under a preset
    // root. The PARAM tag matches in any case, but attribute names and ids must match exactly.
    // Values go through the strict number grammar. Duplicate ids pass only when their numbers are
    // equal, at any level. Whitespace inside PARAM is allowed, but other text or children anywhere
    // are refused.
    const Case cases[] = {
        { "plain state", "<pikFOLDParams>" + param ("inputGain", "1.5") + param ("pik", "20") + "</pikFOLDParams>", false, true },
        { "empty state", "<pikFOLDParams/>", false, true },
        { "root in other letter case", "<PIKFOLDPARAMS>" + param ("inputGain", "1") + "</PIKFOLDPARAMS>", false, true },
        { "foreign root", "<somethingElse>" + param ("inputGain", "1") + "</somethingElse>", false, false },
        { "preset root not allowed", "<pikFOLDPreset><STATE><pikFOLDParams/></STATE></pikFOLDPreset>", false, false },
        { "preset root allowed", "<pikFOLDPreset isDefault=\"true\"><STATE><pikFOLDParams isStateA=\"1\">" + param ("bassDrive", "10") + "</pikFOLDParams></STATE></pikFOLDPreset>", true, true },
        { "preset root in other case", "<PIKFOLDPRESET><STATE/></PIKFOLDPRESET>", true, false },
        { "PARAM right under the preset root", "<pikFOLDPreset>" + param ("bassDrive", "10") + "</pikFOLDPreset>", true, true },
        { "PARAM at every level", "<pikFOLDPreset>" + param ("pik", "1") + "<STATE>" + param ("pik", "1") + "<pikFOLDParams>" + param ("pik", "1") + "</pikFOLDParams></STATE></pikFOLDPreset>", true, true },
        { "three wrappers deep", "<pikFOLDPreset><STATE><STATE><STATE/></STATE></STATE></pikFOLDPreset>", true, false },
        { "other wrapper tag", "<pikFOLDPreset><WRAP/></pikFOLDPreset>", true, false },
        { "STATE under a state root", "<pikFOLDParams><STATE/></pikFOLDParams>", false, false },
        { "lower-case param", "<pikFOLDParams><param id=\"pik\" value=\"3\"/></pikFOLDParams>", false, true },
        { "unknown id", "<pikFOLDParams>" + param ("gain", "1") + "</pikFOLDParams>", false, false },
        { "id in other case", "<pikFOLDParams>" + param ("InputGain", "1") + "</pikFOLDParams>", false, false },
        { "empty id", "<pikFOLDParams>" + param ("", "1") + "</pikFOLDParams>", false, false },
        { "missing value", "<pikFOLDParams><PARAM id=\"pik\"/></pikFOLDParams>", false, false },
        { "missing id", "<pikFOLDParams><PARAM value=\"1\"/></pikFOLDParams>", false, false },
        { "attribute name case", "<pikFOLDParams><PARAM ID=\"pik\" value=\"1\"/></pikFOLDParams>", false, false },
        { "value with blanks", "<pikFOLDParams>" + param ("pik", " 0.25 ") + "</pikFOLDParams>", false, true },
        { "value with trailing letter", "<pikFOLDParams>" + param ("pik", "2x") + "</pikFOLDParams>", false, false },
        { "empty value", "<pikFOLDParams>" + param ("pik", "") + "</pikFOLDParams>", false, false },
        { "bare exponent letter", "<pikFOLDParams>" + param ("pik", "2e") + "</pikFOLDParams>", false, false },
        { "nan value", "<pikFOLDParams>" + param ("pik", "nan") + "</pikFOLDParams>", false, false },
        { "equal duplicates", "<pikFOLDParams>" + param ("outputGain", "1.5") + param ("outputGain", "1.50") + "</pikFOLDParams>", false, true },
        { "conflicting duplicates", "<pikFOLDParams>" + param ("outputGain", "1.5") + param ("outputGain", "2") + "</pikFOLDParams>", false, false },
        { "conflicting duplicates at two levels", "<pikFOLDPreset>" + param ("pik", "1") + "<STATE>" + param ("pik", "2") + "</STATE></pikFOLDPreset>", true, false },
        { "text inside PARAM", "<pikFOLDParams><PARAM id=\"pik\" value=\"1\">x</PARAM></pikFOLDParams>", false, false },
        { "blanks inside PARAM", "<pikFOLDParams><PARAM id=\"pik\" value=\"1\">  \n </PARAM></pikFOLDParams>", false, true },
        { "child inside PARAM", "<pikFOLDParams><PARAM id=\"pik\" value=\"1\"><X/></PARAM></pikFOLDParams>", false, false },
        { "text under the root", "<pikFOLDParams>hello" + param ("pik", "1") + "</pikFOLDParams>", false, false },
        { "text under a preset root", "<pikFOLDPreset>hello</pikFOLDPreset>", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto xml = parse (c.text);
        // ASSERT rather than EXPECT, because parse has already logged the text and the check below
        // needs a real element.
        ASSERT_NE (xml, nullptr);
        // An empty StringArray means no preset root is accepted for that row.
        EXPECT_EQ (checkStateXml (*xml, processor.valueTreeState, c.asPreset ? presetRoots : juce::StringArray()), c.ok);
    }
}

TEST (ParameterDocument, CompletionClampsSnapsAndFillsFromTheLiveValues)
{
    PikFOLDAudioProcessor processor;
    auto& state = processor.valueTreeState;
    // pik is linear from 0 to 100, so a normalised 0.3 makes its live value 30, which the
    // completion later copies in.
    state.getParameter ("pik")->setValueNotifyingHost (0.3f);
    state.getParameter ("bypassOn")->setValueNotifyingHost (1.0f);

    // The starting tree has a property, one PARAM above its range (inputGain maxes at 24) and one
    // non-PARAM child, to show what completion keeps and changes.
    juce::ValueTree tree ("pikFOLDParams");
    tree.setProperty ("isStateA", 1, nullptr);
    setParamChild (tree, "inputGain", 30.0);
    tree.appendChild (juce::ValueTree ("OTHER"), nullptr);

    // Each completion works on its own copy, so both start from the same tree.
    auto withBypass = tree.createCopy();
    ASSERT_TRUE (completeStateTree (withBypass, state, {}));
    // The OTHER child plus one PARAM for each of the 18 parameters.
    EXPECT_EQ (withBypass.getNumChildren(), 1 + 18);
    // 30 dB is clamped to the top of inputGain's range from -24 to 24.
    EXPECT_EQ ((double) paramChild (withBypass, "inputGain")["value"], 24.0);
    // The existing PARAM keeps index 0 and OTHER stays at 1; missing parameters are appended only
    // after them.
    EXPECT_EQ (withBypass.getChild (0).getProperty ("id").toString(), "inputGain");
    EXPECT_TRUE (withBypass.getChild (1).hasType ("OTHER")); // other nodes stay in place
    EXPECT_TRUE (withBypass.hasProperty ("isStateA"));
    // Read as float because the live value is a float; 0.3 times 100 is 30 within float rounding.
    EXPECT_FLOAT_EQ ((float) (double) paramChild (withBypass, "pik")["value"], 30.0f);
    EXPECT_EQ ((double) paramChild (withBypass, "bypassOn")["value"], 1.0);
    // Never set in this test, so the live value is the default of 2000 Hz.
    EXPECT_DOUBLE_EQ ((double) paramChild (withBypass, "mainDriveFrequency")["value"], 2000.0);

    // The appended children come in layout order.
    juce::StringArray appended;
    // Starts at 2, after the kept inputGain and the OTHER node.
    for (int i = 2; i < withBypass.getNumChildren(); ++i)
        appended.add (withBypass.getChild (i).getProperty ("id").toString());
    juce::StringArray expectedOrder;
    // Layout order minus the one id already present in the tree.
    for (auto* id : pikfold::layoutParameterIds)
        if (juce::String (id) != "inputGain")
            expectedOrder.add (id);
    EXPECT_EQ (appended, expectedOrder);

    auto withoutBypass = tree.createCopy();
    setParamChild (withoutBypass, "bypassOn", 1.0);
    // Excluded ids are neither filled nor kept, so even the bypassOn child set just above is
    // removed, leaving 17 PARAMs.
    ASSERT_TRUE (completeStateTree (withoutBypass, state, { "bypassOn" }));
    EXPECT_EQ (withoutBypass.getNumChildren(), 1 + 17);
    EXPECT_EQ (countParams (withoutBypass, "bypassOn"), 0);
}

TEST (ParameterDocument, CompletionCleansKeptValuesAndFailsWithoutTouchingTheTree)
{
    PikFOLDAudioProcessor processor;
    auto& state = processor.valueTreeState;

    juce::ValueTree tree ("pikFOLDParams");
    // Stores values as strings, as a parsed document carries them, so completion must parse and
    // clean each one.
    auto add = [&] (const char* id, const juce::var& value)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr).setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    };
    // A choice index: 1.4 is snapped to 1 and stored back as a double rather than a string.
    add ("clipMode", "1.4");
    add ("gain", "3");             // unknown: dropped
    add ("clipMode", "2");         // repeated: dropped, first kept
    // The delay moves in steps of 0.01, so 1.234 is snapped to 1.23.
    add ("msDelayForPhase", "1.234");
    // Surrounding blanks are accepted, and 150 is clamped to globalMix's maximum of 100.
    add ("globalMix", " 150 ");
    // Below the 10 Hz floor of bassFrequency, so it becomes 10.
    add ("bassFrequency", "-5");

    ASSERT_TRUE (completeStateTree (tree, state, {}));
    // Unknown and repeated PARAMs are dropped and the rest are filled, leaving exactly one per
    // parameter.
    EXPECT_EQ (tree.getNumChildren(), 18);
    EXPECT_EQ (countParams (tree, "clipMode"), 1);
    EXPECT_EQ (countParams (tree, "gain"), 0);
    EXPECT_EQ ((double) paramChild (tree, "clipMode")["value"], 1.0);
    EXPECT_TRUE (paramChild (tree, "clipMode")["value"].isDouble());
    EXPECT_NEAR ((double) paramChild (tree, "msDelayForPhase")["value"], 1.23, 1e-6);
    EXPECT_EQ ((double) paramChild (tree, "globalMix")["value"], 100.0);
    EXPECT_EQ ((double) paramChild (tree, "bassFrequency")["value"], 10.0);

    // A PARAM tag in another letter case passes the check. Naming a parameter
    // that a PARAM (or an earlier one of them) names, it would be a second,
    // uncleaned value, and the saved tree would fail its next check.
    {
        juce::ValueTree mixed ("pikFOLDParams");
        mixed.appendChild (juce::ValueTree ("PARAm").setProperty ("id", "globalMix", nullptr).setProperty ("value", "150", nullptr), nullptr);
        mixed.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "globalMix", nullptr).setProperty ("value", "150", nullptr), nullptr);
        mixed.appendChild (juce::ValueTree ("param").setProperty ("id", "pik", nullptr).setProperty ("value", "7", nullptr), nullptr);
        mixed.appendChild (juce::ValueTree ("Param").setProperty ("id", "pik", nullptr).setProperty ("value", "7", nullptr), nullptr);

        ASSERT_TRUE (completeStateTree (mixed, state, {}));
        // Of each pair naming the same id, only one child survives.
        EXPECT_EQ (mixed.getNumChildren(), 18);

        int named = 0;
        for (const auto& child : mixed)
            named += child.getProperty ("id").toString() == "globalMix" || child.getProperty ("id").toString() == "pik";
        EXPECT_EQ (named, 2);
        EXPECT_EQ ((double) paramChild (mixed, "globalMix")["value"], 100.0);
        EXPECT_TRUE (paramChild (mixed, "pik").hasType ("param")); // a lone one stays where it was

        // What is written of it passes the check again.
        const auto xml = mixed.createXml();
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (checkStateXml (*xml, state, {}));
    }

    // One kept PARAM with a bad number: false, the tree as it was.
    juce::ValueTree bad ("pikFOLDParams");
    setParamChild (bad, "pik", 3.0);
    bad.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "gain", nullptr), nullptr);
    bad.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "outputGain", nullptr).setProperty ("value", "12 dB", nullptr), nullptr);
    const auto before = bad.createCopy();
    EXPECT_FALSE (completeStateTree (bad, state, {}));
    EXPECT_TRUE (bad.isEquivalentTo (before));

    // Unlike checkStateXml, which accepts the root tag in any case, completion needs the exact
    // type and appends nothing.
    juce::ValueTree foreign ("pikfoldparams"); // the type must match exactly here
    EXPECT_FALSE (completeStateTree (foreign, state, {}));
    EXPECT_EQ (foreign.getNumChildren(), 0);

    // A default-constructed ValueTree is invalid and is refused.
    juce::ValueTree invalid;
    EXPECT_FALSE (completeStateTree (invalid, state, {}));
}

TEST (ParameterDocument, SetAndCollectParamChildren)
{
    // PARAM children sit at three depths: a under the root, b and a lower-case c inside the inner
    // params, and d in STATE after the inner node.
    juce::ValueTree tree ("pikFOLDPreset");
    juce::ValueTree outer ("STATE");
    juce::ValueTree inner ("pikFOLDParams");
    tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "a", nullptr), nullptr);
    tree.appendChild (outer, nullptr);
    outer.appendChild (inner, nullptr);
    inner.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "b", nullptr), nullptr);
    inner.appendChild (juce::ValueTree ("param").setProperty ("id", "c", nullptr), nullptr);
    outer.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "d", nullptr), nullptr);

    juce::Array<juce::ValueTree> found;
    // Collection walks depth-first in child order and takes only children whose type is exactly
    // "PARAM", so c is skipped.
    collectParamChildren (tree, found);
    ASSERT_EQ (found.size(), 3);
    EXPECT_EQ (found[0]["id"].toString(), "a");
    EXPECT_EQ (found[1]["id"].toString(), "b");
    EXPECT_EQ (found[2]["id"].toString(), "d");

    // An existing id is updated in place, with no new child, and the value is stored as a double.
    setParamChild (inner, "b", 2.5);
    EXPECT_EQ (inner.getNumChildren(), 2);
    EXPECT_TRUE (inner.getChild (0)["value"].isDouble());
    EXPECT_EQ ((double) inner.getChild (0)["value"], 2.5);

    // A new id is appended at the end as a "PARAM" child.
    setParamChild (inner, "e", 1.0);
    ASSERT_EQ (inner.getNumChildren(), 3);
    EXPECT_TRUE (inner.getChild (2).hasType ("PARAM"));
    EXPECT_EQ (inner.getChild (2)["id"].toString(), "e");
}

TEST (ParameterDocument, WrittenFormOfTheLiveParameters)
{
    PikFOLDAudioProcessor processor;
    auto& state = processor.valueTreeState;
    // A property on the live state that the document must leave out.
    state.state.setProperty ("isStateA", 1, nullptr);
    auto* drive = state.getParameter ("bassDrive");
    // The normalised form of 49.87, so the live float becomes 49.87f.
    drive->setValueNotifyingHost (drive->convertTo0to1 (49.87f));

    auto document = createParameterDocument (state);
    ASSERT_NE (document, nullptr);
    EXPECT_FALSE (document->hasAttribute ("isStateA"));
    EXPECT_EQ (document->getNumChildElements(), 18);

    juce::MemoryOutputStream out;
    // The written form is an XML declaration, a blank line, CRLF line ends and a two-space indent.
    // Values are written as the shortest double digits, for example 49.87f becomes
    // 49.86999893188477, and a whole number becomes 100.0.
    writeParameterDocument (*document, out);
    const auto text = out.toString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<pikFOLDParams>\r\n"));
    EXPECT_TRUE (text.endsWith ("</pikFOLDParams>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"bassDrive\" value=\"49.86999893188477\"/>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"globalMix\" value=\"100.0\"/>\r\n"));
    // After removing every CRLF, no bare LF may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    // PARAM children in ascending byte order of their ids.
    juce::StringArray ids;
    for (auto* child : document->getChildIterator())
        ids.add (child->getStringAttribute ("id"));
    auto sorted = ids;
    // A case-sensitive sort, which for these ASCII ids is byte order.
    sorted.sort (false);
    EXPECT_EQ (ids, sorted);

    // What was written reads back through the check.
    auto reread = juce::parseXML (text);
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (checkStateXml (*reread, state, {}));
}
