/*
 * Tests how PikFOLDAudioProcessor's preset manager loads preset documents. A new instance takes
 * its values from Factory/Default.wex. A loaded file changes only the parameters it names and
 * clamps or snaps their values, while a rejected file leaves every live value untouched. Only the
 * first manager's default pass writes the embedded presets. The helpers in the anonymous namespace
 * snapshot live values by layout id, count host notifications per parameter index, check ranged
 * parameters against their defaults, and push every non-bypass parameter away from its default so
 * that a reset or a kept value becomes visible. ScopedFileHooks intercepts the move that replaces
 * a target file, and the tests read or reset the process-wide flags defaultPassDone and
 * shippedPresetsInstallFailed.
 */
#include "PresetTestSupport.h"

#include "presets/EmbeddedResources.h"
#include "presets/ShippedPresets.h"
#include "processor/ParameterIds.h"

using namespace presettest;

namespace
{
    /** Counts host notifications per parameter index. */
    struct HostListener final : juce::AudioProcessorListener
    {
        // Keyed by the index the processor reports. PartialDocumentsAreCompletedAndClamped looks
        // these keys up through layoutIndex, so that test relies on the host index matching the
        // position in layoutParameterIds.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        // operator[] inserts a zero for a parameter that was never notified, so use count() to
        // tell an absent key from a present one.
        std::map<int, int> changes;
    };

    // Linear search of the layout id table, compared as juce::String. It returns -1 for an id not
    // in the table.
    int layoutIndex (const char* id)
    {
        for (int i = 0; i < pikfold::numParameters; ++i)
            if (juce::String (pikfold::layoutParameterIds[(size_t) i]) == id)
                return i;

        return -1;
    }

    // Snapshot of every layout parameter's plain value, keyed by id. Two snapshots compare equal
    // only when every value matches, which is how the rejection tests prove that a failed load
    // touched nothing.
    std::map<juce::String, float> liveValues (PikFOLDAudioProcessor& processor)
    {
        std::map<juce::String, float> values;

        for (auto* id : pikfold::layoutParameterIds)
            values[id] = plainValue (processor, id);

        return values;
    }

    // Compares each ranged parameter's normalised value with its normalised default and puts the
    // id in any failure message. With bypassToo false, bypassOn is skipped for tests where the
    // live bypass must survive a load.
    void expectLayoutDefaults (PikFOLDAudioProcessor& processor, bool bypassToo)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged != nullptr && (bypassToo || ranged->getParameterID() != "bypassOn"))
            {
                EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->getParameterID();
            }
        }
    }

    /** Every parameter but the bypass away from its default. */
    void moveEverything (PikFOLDAudioProcessor& processor)
    {
        // A normalised default above 0.5 goes to 0.1 and anything else goes to 0.9, so a default
        // of exactly 0.5 lands on 0.9. These calls notify the host, so a listener must be cleared
        // afterwards to see only a later load.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID() != "bypassOn")
                    ranged->setValueNotifyingHost (ranged->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    }
}

// Constructing the processor runs the default pass, which must leave the Factory default and the
// User folder under presetsRoot.
TEST (PresetLoading, ANewInstanceStartsWithTheDefaultPreset)
{
    PikFOLDAudioProcessor processor;
    const auto root = presetsRoot();

    EXPECT_TRUE (root.getChildFile ("Factory/Default.wex").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("User").isDirectory());

    // The shipped default holds the layout defaults.
    expectLayoutDefaults (processor, true);
}

namespace
{
    /** Moves onto Factory/Default.wex fail, so neither the default pass nor
        the installation can replace the Default.wex a test puts there. */
    pikfold::presetfs::Hooks keepDefaultFile()
    {
        pikfold::presetfs::Hooks hooks;
        // For Default.wex the hook returns false without moving, which reports failure to the
        // caller. Every other target is moved normally.
        hooks.moveOverTarget = [] (const juce::File& temporary, const juce::File& target)
        {
            return target.getFileName() != "Default.wex" && temporary.moveFileTo (target);
        };
        return hooks;
    }
}

TEST (PresetLoading, ANewInstanceTakesItsValuesFromTheDefaultPresetFile)
{
    const auto defaultFile = presetsRoot().getChildFile ("Factory/Default.wex");
    // The file sets bypassOn to 1, but the test expects 0. It leaves globalMix out, and the test
    // expects 100. So the default file is applied as a partial document with its bypass ignored.
    writeText (defaultFile, paramsDocument (param ("outputGain", "-6") + param ("headroom", "0.25") + param ("bypassOn", "1")));

    // The hook is installed before construction so the installation cannot overwrite the
    // hand-written default. That blocked move is what the final check of
    // shippedPresetsInstallFailed expects.
    const ScopedFileHooks hooks (keepDefaultFile());
    PikFOLDAudioProcessor processor;

    EXPECT_FLOAT_EQ (plainValue (processor, "outputGain"), -6.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "headroom"), 0.25f);
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "globalMix"), 100.0f);
    EXPECT_TRUE (pikfold::shippedPresetsInstallFailed.load());
}

TEST (PresetLoading, ABrokenDefaultPresetLeavesTheLayoutDefaults)
{
    const auto defaultFile = presetsRoot().getChildFile ("Factory/Default.wex");
    // "oops" does not parse as a number, so the whole document must be refused rather than applied
    // in part.
    writeText (defaultFile, "<pikFOLDParams>" + param ("outputGain", "oops") + "</pikFOLDParams>");

    const ScopedFileHooks hooks (keepDefaultFile());
    PikFOLDAudioProcessor processor;

    expectLayoutDefaults (processor, true);
}

TEST (PresetLoading, TheShippedDefaultResetsEverythingButTheLiveBypass)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;

    moveEverything (processor);
    // Bypass on and everything else moved, so the load below has to reset the other parameters
    // while leaving the bypass decision to the live value.
    setPlainValue (processor, "bypassOn", 1.0f);

    // A copy of the shipped default with its bypass set: the file's bypass is ignored.
    auto text = juce::String::createStringFromData (BinaryData::Default_wex, BinaryData::Default_wexSize);
    // The edited copy differs from the shipped default only in its bypass entry.
    text = text.replace ("id=\"bypassOn\" value=\"0\"", "id=\"bypassOn\" value=\"1\"");
    const auto file = presetsRoot().getChildFile ("User/Bypassed Default.wex");
    writeText (file, text);

    // The live bypass is 0 before and after loading a file whose bypass is 1. Later it is 1 before
    // and after loading the shipped default. Either way, the live value wins over the file.
    setPlainValue (processor, "bypassOn", 0.0f);
    ASSERT_TRUE (manager.loadPresetFile (file));
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 0.0f);

    setPlainValue (processor, "bypassOn", 1.0f);
    moveEverything (processor);
    ASSERT_TRUE (manager.loadPresetFile (manager.resolvePresetFile ("Factory/Default")));
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 1.0f);

    // bypassToo is false here: every parameter other than the bypass must be back at its default.
    expectLayoutDefaults (processor, false);
}

TEST (PresetLoading, PartialDocumentsAreCompletedAndClamped)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    // The listener is attached before the moves, and its counts are cleared after the snapshot, so
    // only notifications caused by the load remain.
    HostListener host;
    processor.addListener (&host);

    moveEverything (processor);
    const auto before = liveValues (processor);
    host.changes.clear();

    const auto file = presetsRoot().getChildFile ("User/Two.wex");
    // " 150 " has blanks around it and lies above the range, and it is expected to read back as
    // 100. So values are trimmed and clamped, while -3.5 for inputGain is taken as is.
    writeText (file, paramsDocument (param ("globalMix", " 150 ") + param ("inputGain", "-3.5")));
    ASSERT_TRUE (manager.loadPresetFile (file));

    EXPECT_FLOAT_EQ (plainValue (processor, "globalMix"), 100.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), -3.5f);

    // The other 15 keep their values, and each of the 17 is told to the host.
    for (auto& [id, value] : before)
    {
        if (id != "globalMix" && id != "inputGain")
        {
            EXPECT_FLOAT_EQ (plainValue (processor, id), value) << id;
        }

        // Every parameter except bypassOn must be notified at least once by the load, including
        // those whose value did not change.
        if (id != "bypassOn")
        {
            EXPECT_GE (host.changes[layoutIndex (id.toRawUTF8())], 1) << id;
        }
    }

    // count() is used so the check does not insert a key itself. The load must not notify the
    // bypass at all.
    EXPECT_EQ (host.changes.count (layoutIndex ("bypassOn")), 0u);
    processor.removeListener (&host);
}

TEST (PresetLoading, RejectedFilesChangeNothing)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    moveEverything (processor);
    const auto before = liveValues (processor);
    const auto folder = presetsRoot().getChildFile ("User");

    // The parameter sits three STATE levels deep inside the preset wrapper, a nesting the loader
    // must refuse. AcceptedDocumentForms shows that one STATE level is allowed.
    juce::String deep = param ("outputGain", "1");

    for (int i = 0; i < 3; ++i)
        deep = "<STATE>" + deep + "</STATE>";

    // 100000 unclosed STATE tags with no end to the document.
    const auto veryDeep = juce::String::repeatedString ("<STATE>", 100000);

    struct Case { const char* name; juce::String text; };
    const Case cases[] = {
        { "unknown id",           paramsDocument (param ("gain", "1")) },
        { "conflicting duplicate", paramsDocument (param ("outputGain", "1.5") + param ("outputGain", "2")) },
        { "bad number",           paramsDocument (param ("outputGain", "1.5x")) },
        { "not a number",         paramsDocument (param ("outputGain", "nan")) },
        { "wrong root",           "<pikFOLDState>" + param ("outputGain", "1") + "</pikFOLDState>" },
        { "preset root, other case", "<pikfoldpreset>" + param ("outputGain", "1") + "</pikfoldpreset>" },
        { "too deep",             "<pikFOLDPreset>" + deep + "</pikFOLDPreset>" },
        { "far too deep",         "<pikFOLDPreset>" + veryDeep },
        { "malformed",            "<pikFOLDParams><PARAM id=\"outputGain\" value=\"1\">" },
        { "empty",                "" },
        { "doctype",              "<?xml version=\"1.0\"?>\n<!DOCTYPE pikFOLDParams [ <!ENTITY x SYSTEM \"file:///etc/passwd\"> ]>\n"
                                  "<pikFOLDParams>" + param ("outputGain", "1") + "</pikFOLDParams>" },
        { "entity only",          "<!ENTITY x \"1\"><pikFOLDParams>" + param ("outputGain", "1") + "</pikFOLDParams>" },
        { "instruction then text", "<pikFOLDParams>" + param ("outputGain", "1") + "<?x?>text</pikFOLDParams>" }, // hung the parser
        { "character reference cut off", "<pikFOLDParams>" + param ("outputGain", "1") + "&#x4" }, // parser read past the text
        { "second declaration",   "<?xml version=\"1.0\"?><pikFOLDParams><?xml version=\"1.0\"?>" + param ("outputGain", "1") + "</pikFOLDParams>" },
        { "too long",             paramsDocument (param ("outputGain", "1") + juce::String::repeatedString (" ", 1024 * 1024)) },
    };

    // Each case writes its own file and asserts both a false return and an unchanged snapshot. A
    // loader that applies some values before failing is therefore caught.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".wex");
        writeText (file, c.text);
        EXPECT_FALSE (manager.loadPresetFile (file));
        EXPECT_EQ (liveValues (processor), before);
    }

    // Bytes that are not UTF-8: a lead byte whose sequence is cut off makes the
    // framework's string functions step past the end of the text.
    // Overlong forms and surrogates: the framework decodes C1 9E as one
    // character but copies it as two bytes, writing past a string's buffer.
    for (const char* tail : { "\xfb", "\xf0\x9f", "\xc3", "\xff\xfe\xfd", "\xc1\x9e", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80" })
    {
        SCOPED_TRACE ("malformed UTF-8");
        const auto file = folder.getChildFile ("malformed.wex");
        // The text ends inside an open comment, so the appended tail bytes are the last bytes of
        // the file and sit in comment text.
        const auto text = paramsDocument (param ("outputGain", "1")) + "<!-- " ;
        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // strlen measures each tail; none of the listed tails contains a zero byte.
        bytes.append (tail, strlen (tail));
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        EXPECT_FALSE (manager.loadPresetFile (file));
        EXPECT_EQ (liveValues (processor), before);
    }

    // Files that are nothing but a byte-order mark, or less: empty text.
    // A lone UTF-8 mark made the framework's decoder read past the data.
    struct Bytes { const char* name; const char* data; size_t size; };
    // Sizes are explicit, so each entry keeps exactly its listed bytes, including a zero byte that
    // strlen would drop.
    const Bytes markOnly[] = {
        { "UTF-8 mark only", "\xef\xbb\xbf", 3 },
        { "UTF-8 mark and blanks", "\xef\xbb\xbf \r\n", 6 },
        { "UTF-8 mark cut off", "\xef\xbb", 2 },
        { "UTF-16 mark only", "\xff\xfe", 2 },
        { "UTF-16 mark and half a character", "\xfe\xff\x00", 3 },
    };

    for (const auto& b : markOnly)
    {
        SCOPED_TRACE (b.name);
        const auto file = folder.getChildFile ("marked.wex");
        ASSERT_TRUE (file.replaceWithData (b.data, b.size));
        EXPECT_FALSE (manager.loadPresetFile (file));
        EXPECT_EQ (liveValues (processor), before);
    }

    // An empty File, a missing file and a folder are each refused without changing any value.
    EXPECT_FALSE (manager.loadPresetFile (juce::File()));
    EXPECT_FALSE (manager.loadPresetFile (folder.getChildFile ("missing.wex")));
    EXPECT_FALSE (manager.loadPresetFile (folder));
    EXPECT_EQ (liveValues (processor), before);
}

TEST (PresetLoading, AcceptedDocumentForms)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto folder = presetsRoot().getChildFile ("User");

    struct Case { const char* name; juce::String text; float outputGain; };
    // Conflicting duplicates are refused, but duplicates that parse to the same number are
    // accepted. The params root is matched in any letter case, although the lower-case preset root
    // is refused in RejectedFilesChangeNothing. Extra attributes, one STATE level and a parameter
    // directly under the preset root are all allowed.
    const Case cases[] = {
        { "equal duplicates",   paramsDocument (param ("outputGain", "1.5") + param ("outputGain", "1.50")), 1.5f },
        { "root in other case", "<PIKFOLDPARAMS isStateA=\"1\">" + param ("outputGain", "2") + "</PIKFOLDPARAMS>", 2.0f },
        { "CR line ends",       "<pikFOLDParams>\r" + param ("outputGain", "2.5") + "\r</pikFOLDParams>\r", 2.5f },
        { "preset wrappers",    "<pikFOLDPreset isDefault=\"true\"><STATE><pikFOLDParams isStateA=\"0\">"
                                + param ("outputGain", "3") + "</pikFOLDParams></STATE></pikFOLDPreset>", 3.0f },
        { "param under preset", "<pikFOLDPreset>" + param ("outputGain", "-3") + "</pikFOLDPreset>", -3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".wex");
        writeText (file, c.text);
        EXPECT_TRUE (manager.loadPresetFile (file));
        EXPECT_FLOAT_EQ (plainValue (processor, "outputGain"), c.outputGain);
    }

    // A UTF-8 byte order mark in front.
    const auto marked = folder.getChildFile ("marked.wex");
    // Exponent notation must parse: "4e0" reads as 4.
    const auto body = paramsDocument (param ("outputGain", "4e0"));
    juce::MemoryOutputStream bytes;
    bytes.write ("\xef\xbb\xbf", 3);
    bytes << body;
    ASSERT_TRUE (marked.replaceWithData (bytes.getData(), bytes.getDataSize()));
    EXPECT_TRUE (manager.loadPresetFile (marked));
    EXPECT_FLOAT_EQ (plainValue (processor, "outputGain"), 4.0f);

    // clipMode snaps to its choices.
    const auto choice = folder.getChildFile ("choice.wex");
    // The stored choice is the nearest whole value, so 1.4 becomes 1.
    writeText (choice, paramsDocument (param ("clipMode", "1.4")));
    ASSERT_TRUE (manager.loadPresetFile (choice));
    EXPECT_FLOAT_EQ (plainValue (processor, "clipMode"), 1.0f);
}

TEST (PresetLoading, OnlyTheFirstManagerOfTheProcessWritesTheEmbeddedPresets)
{
    const auto defaultFile = presetsRoot().getChildFile ("Factory/Default.wex");
    const auto kick = presetsRoot().getChildFile ("Factory/Kick Drum Huge.wex");

    PikFOLDAudioProcessor first;
    // The first processor finishes the pass during construction, so a later call from its manager
    // finds the default in place and returns true.
    ASSERT_TRUE (pikfold::defaultPassDone.load());
    EXPECT_TRUE (first.presetManager->ensureDefaultPreset());

    // A second manager's pass does not write; a missing Default.wex gives false there.
    ASSERT_TRUE (defaultFile.deleteFile());
    // The embedded preset is overwritten with other text so the test can see whether a later pass
    // or installation restores it.
    writeText (kick, "edited");

    pikfold::presetfs::Hooks counting;
    int moves = 0;
    // Counts every replacing move while the hook is installed; zero moves means nothing was
    // written.
    counting.moveOverTarget = [&moves] (const juce::File& temporary, const juce::File& target)
    {
        ++moves;
        return temporary.moveFileTo (target);
    };

    {
        const ScopedFileHooks hooks (counting);
        // The pass is already marked done for the process, so this call writes nothing. It returns
        // false only because Default.wex has been deleted.
        EXPECT_FALSE (first.presetManager->ensureDefaultPreset());
        EXPECT_EQ (moves, 0);
        EXPECT_FALSE (defaultFile.exists());
    }

    // The installation of the next instance restores both.
    PikFOLDAudioProcessor second;
    EXPECT_EQ (bytesOf (defaultFile), juce::MemoryBlock (BinaryData::Default_wex, (size_t) BinaryData::Default_wexSize));
    EXPECT_EQ (bytesOf (kick), juce::MemoryBlock (BinaryData::Kick_Drum_Huge_wex, (size_t) BinaryData::Kick_Drum_Huge_wexSize));
}

TEST (PresetLoading, AReadOnlyDefaultFailsTheFirstPass)
{
    PikFOLDAudioProcessor processor;
    const auto factory = presetsRoot().getChildFile ("Factory");
    const auto defaultFile = factory.getChildFile ("Default.wex");
    const auto kick = factory.getChildFile ("Kick Drum Huge.wex");

    writeText (defaultFile, "user's own default");
    ASSERT_TRUE (kick.deleteFile());

    // Run the first-call pass again, as the first manager of a process would.
    pikfold::defaultPassDone.store (false);
    const ScopedFileHooks hooks (readOnly ({ defaultFile }));

    // The pass fails because Default.wex cannot be replaced, but it keeps the user's text and
    // still writes the deleted kick preset.
    EXPECT_FALSE (processor.presetManager->ensureDefaultPreset());
    EXPECT_EQ (defaultFile.loadFileAsString(), "user's own default");
    EXPECT_TRUE (kick.existsAsFile());   // the other embedded presets are still written
    EXPECT_EQ (allFilesBelow (factory).size(), 27);
}
