// The preset flows of the window, step by step as a user goes through them:
// loading, stepping, saving under a typed name, replacing a preset after the
// question, deleting one, and every refusal and failure with the dialog it
// shows. Each case lists the files below the presets folder before and after.

#include "PresetTestSupport.h"

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "editor/PresetFlowTexts.h"
#include "editor/PresetMenuRows.h"
#include "support/EditorDialogs.h"

#include <gtest/gtest.h>

using namespace presettest;
using testsupport::answerDialog;
using testsupport::pumpMessages;
using testsupport::shownDialogs;

namespace
{
    /** A list of texts (file paths, dialogs shown) that prints as its texts in a failure. */
    struct Texts
    {
        Texts() = default;
        Texts (std::initializer_list<juce::String> texts)  { for (const auto& t : texts) items.add (t); }
        explicit Texts (juce::StringArray texts) : items (std::move (texts)) {}

        bool operator== (const Texts& other) const  { return items == other.items; }
        bool isEmpty() const                        { return items.isEmpty(); }

        // Lets GoogleTest print the texts joined by " | " in a failure message.
        friend void PrintTo (const Texts& t, std::ostream* os)
        {
            *os << "{ " << t.items.joinIntoString (" | ").quoted().toStdString() << " }";
        }

        juce::StringArray items;
    };

    using Files = Texts;

    // Expected dialog texts: the title, a colon, the message, then the button labels in brackets.
    const juce::String loadFailed { "Preset not loaded: We couldn't load this preset. Please try again. [OK]" };
    const juce::String invalidName { "Invalid Name: This preset name can't be used. Please choose another name. [OK]" };
    const juce::String notSaved { "Preset not saved: We couldn't save your preset. Please try again. [OK]" };
    const juce::String askName { "Save Preset: Enter a name for the new preset [SAVE CANCEL]" };
    const juce::String deleteFailed { "Delete Preset: We couldn't delete this preset. Please try again. [OK]" };

    juce::String overwriteQuestion (const juce::String& name)
    {
        // Called with the name the question shows, which is the cleaned name.
        return "Overwrite Preset: \"" + name + "\" already exists. Overwrite it? [OVERWRITE CANCEL]";
    }

    juce::String deleteQuestion (const juce::String& name)
    {
        // The line break sits between the sentence and the quoted name.
        return "Delete Preset: Are you sure you want to permanently delete\n\"" + name + "\"? [DELETE CANCEL]";
    }

    juce::File root()                               { return presetsRoot(); }
    // User presets live in User/ below the presets root, with the .wex extension.
    juce::File userFile (const juce::String& name)  { return below (root(), "User/" + name + ".wex"); }
    // Every file below the root, as paths relative to it such as "User/Bass.wex".
    Files files()                                   { return Files (allFilesBelow (root())); }

    /** A file's text, or a mark when there is no such file. */
    juce::String contentOf (const juce::File& file)  { return file.existsAsFile() ? file.loadFileAsString() : "(no file)"; }

    // plus sorts after adding, so the result does not depend on where the path went in. minus
    // removes one exact path.
    Files plus (Files list, const juce::String& path)   { list.items.add (path); list.items.sort (false); return list; }
    Files minus (Files list, const juce::String& path)  { list.items.removeString (path); return list; }

    std::vector<float> liveValues (PikFOLDAudioProcessor& p)
    {
        // The normalised value of every parameter, in parameter order, so equal vectors mean no
        // parameter moved.
        std::vector<float> values;
        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    /** A preset file whose outputGain tells it apart. */
    void writePreset (const juce::File& file, float outputGain, bool bypass = false)
    {
        // Writes only outputGain and bypassOn. The stored bypass lets the load test show that
        // loading leaves the live bypass alone.
        writeText (file, paramsDocument (param ("outputGain", juce::String (outputGain))
                                         + param ("bypassOn", bypass ? "1" : "0")));
    }

    struct PresetFlows : public ::testing::Test
    {
        PresetFlows()  { open(); }
        // The editor goes first while the processor it uses still exists. Pumping then runs
        // whatever messages it left queued.
        ~PresetFlows() override { editor.reset(); pumpMessages (50); }

        void open()
        {
            editor = std::make_unique<PikFOLDAudioProcessorEditor> (processor);
            // A fixed window size so the editor lays out its controls, including the preset
            // display the flash is compared to.
            editor->setSize (896, 528);
        }

        int slot() const                { return editor->getActiveSlot(); }
        // The preset id the editor keeps for the live slot.
        juce::String activeId() const   { return editor->slotPresetIds[(size_t) slot()]; }
        // Trimmed, so only the name and a trailing " *" for unsaved changes are compared.
        juce::String display() const    { return editor->presetDisplay.getButtonText().trim(); }
        Texts dialogs() const           { return Texts (shownDialogs (*editor)); }
        // Answers an open dialog with a button: 1 confirms and 0 cancels. It returns false once
        // there is nothing to answer.
        bool answer (int result)        { return answerDialog (*editor, result); }

        /** Every open dialog answered with cancel; their fades run out. */
        void closeDialogs()
        {
            // Cancels until nothing is left, then waits until dialogCount reaches 0.
            while (answer (0)) {}
            EXPECT_TRUE (testsupport::pumpUntil ([this] { return editor->dialogCount == 0; }));
        }

        /** What the next poller ticks deliver, however long the steps before
            took: the processor's recomputed modified flag and its change
            message, then the window's own refresh. */
        void settle()
        {
            processor.messagePoller.timerCallback();
            processor.dispatchPendingMessages();
            editor->uiPoller.timerCallback();
            testsupport::dispatchPendingMessages();
        }

        void load (const juce::String& id)
        {
            // Fails the case if the preset does not load or the live slot does not take its id.
            ASSERT_TRUE (editor->loadPreset (id)) << id;
            ASSERT_EQ (activeId(), id);
        }

        /** Types the name into the name dialog and clicks SAVE. */
        void saveAs (const juce::String& typed)
        {
            // The field opens with a suggested name, which setText replaces; answer 1 is SAVE.
            editor->openSavePresetDialog();
            auto* field = testsupport::openTextDialog (*editor);
            ASSERT_NE (field, nullptr);
            field->editor.setText (typed);
            ASSERT_TRUE (answer (1));
        }

        void setPlain (const char* id, float value)  { setPlainValue (processor, id, value); }
        float plain (const char* id)                 { return plainValue (processor, id); }
        // Reads the processor's atomic dirty flag for the live slot. It reflects the last poller
        // tick, so the tests call settle() after changing values and before reading it.
        bool activeSlotModified()                    { return processor.slotDirty[(size_t) slot()].load(); }

        // Declared before the editor, which is built from it.
        PikFOLDAudioProcessor processor;
        std::unique_ptr<PikFOLDAudioProcessorEditor> editor;
    };
}

//==============================================================================
TEST (PresetMenuRows, MadeFromTheGroupedList)
{
    // Each id doubles as its name. Entries are flagged factory by id, sorted by comparePresetIds,
    // grouped, and turned into rows with `active` as the selected id.
    const auto rowsFor = [] (std::vector<juce::String> ids, const juce::String& active)
    {
        std::vector<PresetListEntry> list;
        for (const auto& id : ids)
            list.push_back ({ id, id, isFactoryPresetId (id) });
        std::sort (list.begin(), list.end(), comparePresetIds);
        return makePresetMenuRows (groupPresetEntries (list), active);
    };

    const auto describe = [] (const std::vector<PresetMenuRow>& rows)
    {
        juce::StringArray out;
        for (const auto& r : rows)
            out.add (r.kind == 0 ? "[" + r.label + "]" : r.kind == 1 ? r.label + (r.selected ? " *" : "") : juce::String (r.kind));
        return out.joinIntoString (", ");
    };

    struct Case { const char* name; std::vector<juce::String> ids; juce::String active; const char* rows; int height; };
    // Heights are 28 per visible row plus 8, capped at 288. The third case has 13 rows and is
    // capped; the placeholder case has 5 rows and gives 148.
    const Case cases[] = {
        { "Default first under FACTORY, a loose file named like a factory preset left out",
          { "Factory/Kick Drum Huge", "Factory/Default", "User/Mine", "Mix Happy Days", "Factory/Mix Happy Days" }, "User/Mine",
          "[FACTORY], Default, Kick Drum Huge, Mix Happy Days, [USER], Mine *, 2, 3, 4", 9 * 28 + 8 },
        { "a loose file under a second USER header at the end",
          { "Factory/Default", "User/Mine", "Loose" }, "Loose",
          "[FACTORY], Default, [USER], Mine, [USER], Loose *, 2, 3, 4", 9 * 28 + 8 },
        { "FACTORY first, the others in natural order",
          { "Zeta/z", "User/u", "Alpha/a", "Factory/Default", "Sub/Deep/X" }, "Factory/Default",
          "[FACTORY], Default *, [ALPHA], a, [SUB], X, [USER], u, [ZETA], z, 2, 3, 4", 288 },
        { "no preset files: the placeholder", {}, "Default", "[USER], Default *, 2, 3, 4", 148 },
        { "selection is exact", { "User/Kick 10", "User/Kick 2" }, "user/Kick 2", "[USER], Kick 2, Kick 10, 2, 3, 4", 6 * 28 + 8 },
        { "a loose file shadowed only by the exact Factory folder",
          { "factory/Bass", "Bass" }, "Bass", "[FACTORY], Bass, [USER], Bass *, 2, 3, 4", 7 * 28 + 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // In the first case the loose "Mix Happy Days" is left out because a Factory preset shares
        // its name. "user/Kick 2" selects nothing because selection needs the exact id. The
        // lower-case "factory/Bass" does not hide the loose "Bass".
        const auto rows = rowsFor (c.ids, c.active);
        EXPECT_EQ (describe (rows), c.rows);
        EXPECT_EQ (presetMenuHeight (rows, {}), c.height);
    }

    // A folded folder's presets do not count towards the height.
    const auto rows = rowsFor ({ "Factory/Default", "Factory/A", "Factory/B", "User/C" }, {});
    // The rows are FACTORY, three presets, USER, one preset and three actions, 9 in all. Folding
    // Factory hides 3 rows, leaving 6; folding User hides 1, leaving 8.
    EXPECT_EQ (presetMenuHeight (rows, { { "Factory", false } }), 6 * 28 + 8);
    EXPECT_EQ (presetMenuHeight (rows, { { "User", false } }), 8 * 28 + 8);
}

TEST (PresetFlowTexts, SuggestedNamesAndSaveFailureReports)
{
    // An empty id, or Default in any letter case, suggests "My Preset". Any other id suggests its
    // last path segment.
    const std::pair<const char*, const char*> suggestions[] = {
        { "", "My Preset" }, { "Factory/Default", "My Preset" }, { "factory/DEFAULT", "My Preset" },
        { "Factory/Kick Drum Huge", "Kick Drum Huge" }, { "User/Live/Bass", "Bass" }, { "Loose", "Loose" },
        { "Default", "Default" },
    };

    for (const auto& [id, name] : suggestions)
        EXPECT_EQ (presetflow::suggestedPresetName (id), name) << id;

    // Code 1 reports an invalid name and codes 2 to 6 a failed save. Code 7 is titled "Save
    // Failed" but shares the failed-save message. Every report has only an OK button.
    const std::pair<int, const char*> reports[] = {
        { 1, "Invalid Name" }, { 2, "Preset not saved" }, { 3, "Preset not saved" }, { 4, "Preset not saved" },
        { 5, "Preset not saved" }, { 6, "Preset not saved" }, { 7, "Save Failed" },
    };

    for (const auto& [code, title] : reports)
    {
        const auto text = presetflow::saveFailed (code);
        EXPECT_EQ (text.title, title) << code;
        EXPECT_EQ (text.message, code == 1 ? "This preset name can't be used. Please choose another name."
                                           : "We couldn't save your preset. Please try again.") << code;
        EXPECT_EQ (text.confirm, "OK");
        EXPECT_TRUE (text.cancel.isEmpty());
    }
}

//==============================================================================
TEST_F (PresetFlows, LoadingAPresetOrReportingWhyNot)
{
    // One readable preset, then files that each fail in a different way.
    writePreset (userFile ("Loud"), 3.5f, false);
    writeText (root().getChildFile ("User/Foreign.wex"), "<?xml version=\"1.0\"?>\n<SomeOtherPlugin><PARAM id=\"outputGain\" value=\"1\"/></SomeOtherPlugin>\n");
    writeText (root().getChildFile ("User/Params Of Nothing.wex"), paramsDocument (param ("gain", "1")));
    // A short run of raw bytes rather than a text document.
    ASSERT_TRUE (root().getChildFile ("User/Binary.wex").replaceWithData ("\xff\xfe\x00\xd8\x00\x01<", 7));
    writeText (root().getChildFile ("User/Cut.wex"), "<?xml version=\"1.0\"?>\n<pikFOLDParams><PARAM id=\"outputGain\" val");
    // A folder named like a preset file.
    ASSERT_TRUE (root().getChildFile ("User/Folder.wex").createDirectory().wasOk());

    struct Case { const char* id; bool loads; };
    const Case cases[] = {
        { "User/Loud", true },
        { "Factory/Kick Drum Huge", true },
        { "User/Foreign", false },            // a foreign document
        { "User/Params Of Nothing", false },  // a parameter this plug-in does not have
        { "User/Binary", false },             // unreadable
        { "User/Cut", false },                // cut short
        { "User/Folder", false },             // a folder, not a file
        { "User/Missing", false },            // gone since the list was read
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Each case starts from Default with bypass on and outputGain changed, so the display
        // reads "Default *".
        load ("Factory/Default");
        processor.valueTreeState.getParameter ("bypassOn")->setValueNotifyingHost (1.0f);
        setPlain ("outputGain", -2.0f);   // unsaved change
        settle();
        ASSERT_TRUE (activeSlotModified());
        ASSERT_EQ (display(), "Default *");

        const auto filesBefore = files();
        // What a failed load must leave as it was.
        const auto valuesBefore = liveValues (processor);
        const auto displayBefore = display();
        const auto modifiedBefore = activeSlotModified();

        EXPECT_EQ (editor->loadPreset (c.id), c.loads);
        settle();

        EXPECT_EQ (files(), filesBefore);   // a load writes nothing
        // Bypass stays on whether the load succeeds or not, even though the written presets store
        // bypassOn 0.
        EXPECT_EQ (plain ("bypassOn"), 1.0f);

        if (c.loads)
        {
            EXPECT_TRUE (dialogs().isEmpty());
            EXPECT_EQ (activeId(), c.id);
            EXPECT_EQ (processor.getSlotPresetName (slot()), c.id);
            EXPECT_EQ (display(), presetflow::presetNameOf (c.id));   // no " *": the baseline is the preset
            EXPECT_FALSE (activeSlotModified());
            // outputGain has moved off the unsaved −2 to the preset's own value.
            EXPECT_NE (plain ("outputGain"), -2.0f);
            EXPECT_TRUE (editor->presetLoadedFlash.isVisible());
            // The flash covers the preset display exactly.
            EXPECT_EQ (editor->presetLoadedFlash.getBounds(), editor->presetDisplay.getBounds());
        }
        else
        {
            // One loadFailed report, and the slot keeps its previous preset id.
            EXPECT_EQ (dialogs(), Files { loadFailed });
            EXPECT_EQ (activeId(), "Factory/Default");
            EXPECT_EQ (processor.getSlotPresetName (slot()), "Factory/Default");
            EXPECT_EQ (display(), displayBefore);
            EXPECT_EQ (liveValues (processor), valuesBefore);
            EXPECT_EQ (activeSlotModified(), modifiedBefore);
        }

        // Cancels the report so the next case starts with no dialog open.
        closeDialogs();
    }
}

TEST_F (PresetFlows, ALoadFlashesTheDisplayOnce)
{
    // Read before any message runs: the flash as it was started.
    auto& flash = editor->presetLoadedFlash;
    load ("Factory/Kick Drum Huge");
    EXPECT_TRUE (flash.isVisible());
    EXPECT_EQ (flash.getBounds(), editor->presetDisplay.getBounds());
    // A single flash that fades in over 50 ms toward a target of 0.4, then out over 300 ms.
    EXPECT_EQ (flash.mode, EphemeralOverlay::Mode::flash);
    EXPECT_EQ (flash.target, 0.4f);
    EXPECT_EQ (flash.repeats, 1);
    EXPECT_EQ (flash.fadeInMs, 50);
    EXPECT_EQ (flash.fadeOutMs, 300);
    // The alpha is still 0 because no message has run to advance the fade.
    EXPECT_EQ (flash.getAlpha(), 0.0f);
}

TEST_F (PresetFlows, SteppingWrapsOverTheWholeListInIdOrder)
{
    writePreset (userFile ("Mine"), 1.0f);
    writePreset (root().getChildFile ("Loose.wex"), 2.0f);
    // Rebuilds the list so the two new files take part.
    editor->refreshPresetList();

    const auto& list = editor->presetList;
    const int n = (int) list.size();
    ASSERT_EQ (n, 29);   // 27 factory presets, one user preset, one loose file
    // Wraps any index into 0 to n − 1, negatives included, so at (-1) is the last entry.
    const auto at = [&] (int i) { return list[(size_t) ((i % n + n) % n)].id; };
    const auto indexOf = [&] (const juce::String& id)
    {
        for (int i = 0; i < n; ++i)
            if (list[(size_t) i].id == id)
                return i;
        return -1;
    };

    const int kick = indexOf ("Factory/Kick Drum Huge");
    ASSERT_GT (kick, 0);

    struct Case { const char* name; juce::String start; int direction; juce::String expected; };
    // An id the list lacks, or no id, steps as if from index 0: > gives entry 1 and < the last
    // entry. The lookup ignores letter case.
    const Case cases[] = {
        { ">", "Factory/Kick Drum Huge", 1, at (kick + 1) },
        { "<", "Factory/Kick Drum Huge", -1, at (kick - 1) },
        { "> at the end wraps", at (n - 1), 1, at (0) },
        { "< at the start wraps", at (0), -1, at (n - 1) },
        { "another letter case is found", "factory/kick drum HUGE", 1, at (kick + 1) },
        { "> from an id not in the list", "User/Gone", 1, at (1) },
        { "< from an id not in the list", "User/Gone", -1, at (n - 1) },
        { "> from no id", "", 1, at (1) },
        { "loose files take part", "User/Mine", 1, at (indexOf ("User/Mine") + 1) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Puts the start id straight into the editor without loading it.
        editor->slotPresetIds[(size_t) slot()] = c.start;
        editor->stepPreset (c.direction);
        EXPECT_EQ (activeId(), c.expected);
        EXPECT_EQ (processor.getSlotPresetName (slot()), c.expected);
        EXPECT_TRUE (dialogs().isEmpty());
    }

    // Nothing to step over: nothing happens.
    load ("Factory/Default");
    // With the root gone, the refreshed list is empty, and stepping leaves the slot and every
    // value unchanged.
    ASSERT_TRUE (root().deleteRecursively());
    editor->refreshPresetList();
    const auto values = liveValues (processor);
    editor->stepPreset (1);
    EXPECT_EQ (activeId(), "Factory/Default");
    EXPECT_EQ (liveValues (processor), values);
    EXPECT_TRUE (dialogs().isEmpty());
}

TEST_F (PresetFlows, SteppingFromACaseTwinMovesOnFromThatTwin)
{
    // "User" and "user" side by side, each with Bass.wex.
    writePreset (userFile ("Bass"), 1.0f);
    // A second folder that differs only in case, so the list holds User/Bass and user/Bass at
    // separate positions.
    writePreset (root().getChildFile ("user/Bass.wex"), 2.0f);
    editor->refreshPresetList();

    const auto& list = editor->presetList;
    const int n = (int) list.size();

    for (const juce::String twin : { "User/Bass", "user/Bass" })
    {
        // The index of the exact id, not of a match that ignores case.
        const auto at = (int) (std::find_if (list.begin(), list.end(), [&] (const auto& e) { return e.id == twin; }) - list.begin());
        ASSERT_LT (at, n);

        for (const int direction : { 1, -1 })
        {
            SCOPED_TRACE (twin + (direction > 0 ? " >" : " <"));
            editor->slotPresetIds[(size_t) slot()] = twin;
            editor->stepPreset (direction);
            // The result is one step from this twin's own position, so a lookup that found the
            // other twin would fail here.
            EXPECT_EQ (activeId(), list[(size_t) ((at + direction + n) % n)].id);
            EXPECT_NE (activeId(), twin);
        }
    }
}

//==============================================================================
TEST_F (PresetFlows, TypedNamesAreCleanedOnceAndSavedInsideUserOrRefused)
{
    // refused shows the invalid-name report, saved writes User/<clean>.wex at once, and asks shows
    // the overwrite question for User/Bass first.
    enum Outcome { refused, saved, asks };
    struct Case { juce::String typed; Outcome outcome; juce::String clean; };
    // For example, "  My  Preset.wex " loses its extension, its outer spaces and the doubled space
    // and becomes "My Preset". "Bass.WEX.wex." loses both extensions and the dot and lands on the
    // existing Bass. 300 n's are cut to 64.
    const Case cases[] = {
        // Names the cleaner refuses.
        { "", refused, {} }, { "   ", refused, {} }, { "..", refused, {} }, { ".....", refused, {} },
        { "CON", refused, {} }, { "com1.x", refused, {} }, { " .wex ", refused, {} },
        { "a..b", refused, {} }, { "../../Escape", refused, {} },   // clean, but no path may hold ".."
        // Names it cleans: saved under the clean name, inside User.
        { "a/b", saved, "a b" }, { "x:y?", saved, "x y" }, { "\\Back\\Slash", saved, "Back Slash" },
        { juce::String::repeatedString ("n", 300), saved, juce::String::repeatedString ("n", 64) },
        { "Deep Sub...", saved, "Deep Sub" }, { "  My  Preset.wex ", saved, "My Preset" },
        { "~Deep", saved, "~Deep" }, { "~", saved, "~" },   // a leading '~' is an ordinary character
        { "Default", saved, "Default" },   // beside the factory preset, not over it
        // Every name that maps onto the existing User/Bass.wex asks first.
        { "Bass", asks, "Bass" }, { "Bass.wex.wex?", asks, "Bass" }, { "Bass.WEX.wex.", asks, "Bass" },
        { " Bass. ", asks, "Bass" }, { "Bass.wex", asks, "Bass" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.quoted().toStdString());
        // Each case starts with a User folder holding only Bass, Default loaded, and outputGain
        // changed to 4.25.
        ASSERT_TRUE (root().getChildFile ("User").deleteRecursively());
        writePreset (userFile ("Bass"), 7.0f);
        load ("Factory/Default");
        setPlain ("outputGain", 4.25f);
        const auto before = files();
        // Kept to show that the overwrite question alone leaves Bass untouched.
        const auto bassBytes = bytesOf (userFile ("Bass"));

        saveAs (c.typed);

        if (c.outcome == refused)
        {
            EXPECT_EQ (dialogs(), Files { invalidName });
            EXPECT_EQ (files(), before);
            EXPECT_EQ (activeId(), "Factory/Default");
        }
        else
        {
            if (c.outcome == asks)
            {
                EXPECT_EQ (dialogs(), Files { overwriteQuestion (c.clean) });
                EXPECT_EQ (bytesOf (userFile ("Bass")), bassBytes);
                ASSERT_TRUE (answer (1));
                EXPECT_NE (bytesOf (userFile ("Bass")), bassBytes);
            }

            EXPECT_TRUE (dialogs().isEmpty());
            // Overwriting replaces Bass in place, so the file list grows only when a new name is
            // saved.
            EXPECT_EQ (files(), c.outcome == asks ? before : plus (before, "User/" + c.clean + ".wex"));
            EXPECT_EQ (activeId(), "User/" + c.clean);
            EXPECT_EQ (processor.getSlotPresetName (slot()), "User/" + c.clean);
            EXPECT_EQ (display(), c.clean);
            EXPECT_FALSE (activeSlotModified());

            // The file holds the state that was saved, and the list knows it.
            ASSERT_TRUE (editor->loadPreset ("Factory/Default"));
            // Loading Default in between makes the 4.25 come from the file rather than from the
            // state left behind by saving.
            ASSERT_TRUE (editor->loadPreset ("User/" + c.clean));
            EXPECT_FLOAT_EQ (plain ("outputGain"), 4.25f);
            EXPECT_TRUE (std::any_of (editor->presetList.begin(), editor->presetList.end(),
                                      [&] (const auto& e) { return e.id == "User/" + c.clean; }));
        }

        // Clears any report or leftover dialog before the next case.
        closeDialogs();
    }
}

TEST_F (PresetFlows, TheNameDialogSuggestsTheActivePresetsNameAndCancelChangesNothing)
{
    struct Case { const char* active; const char* suggested; };
    for (const auto& c : { Case { "Factory/Default", "My Preset" }, Case { "Factory/Kick Drum Huge", "Kick Drum Huge" } })
    {
        load (c.active);
        const auto before = files();
        editor->openSavePresetDialog();
        EXPECT_EQ (dialogs(), Files { askName });
        auto* field = testsupport::openTextDialog (*editor);
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->editor.getText(), c.suggested);
        // The suggestion is fully selected, so typing replaces it.
        EXPECT_EQ (field->editor.getHighlightedRegion(), juce::Range<int> (0, (int) strlen (c.suggested)));

        field->editor.setText ("Something New");
        // Cancel discards the typed name: no file is written and the preset stays.
        ASSERT_TRUE (answer (0));
        EXPECT_TRUE (dialogs().isEmpty());
        EXPECT_EQ (files(), before);
        EXPECT_EQ (activeId(), c.active);
        closeDialogs();
    }
}

TEST_F (PresetFlows, ReplacingAUserPresetOnlyAfterOverwrite)
{
    writePreset (userFile ("Bass"), 7.0f);
    load ("Factory/Kick Drum Huge");
    setPlain ("outputGain", -3.5f);
    settle();
    const auto before = files();
    const auto bytes = bytesOf (userFile ("Bass"));
    // The change made since loading Kick marks the slot modified before either answer.
    ASSERT_TRUE (activeSlotModified());
    ASSERT_EQ (display(), "Kick Drum Huge *");

    // CANCEL: the file keeps its bytes; the slot and the display stay.
    saveAs ("Bass");
    EXPECT_EQ (dialogs(), Files { overwriteQuestion ("Bass") });
    ASSERT_TRUE (answer (0));
    EXPECT_TRUE (dialogs().isEmpty());
    EXPECT_EQ (files(), before);
    EXPECT_EQ (bytesOf (userFile ("Bass")), bytes);
    EXPECT_EQ (activeId(), "Factory/Kick Drum Huge");
    EXPECT_EQ (display(), "Kick Drum Huge *");
    EXPECT_TRUE (activeSlotModified());

    // OVERWRITE: replaced by the live state, loaded, shown without " *".
    saveAs ("Bass");
    ASSERT_TRUE (answer (1));
    EXPECT_TRUE (dialogs().isEmpty());
    // The same file list, because Bass was replaced rather than added beside.
    EXPECT_EQ (files(), before);
    EXPECT_NE (bytesOf (userFile ("Bass")), bytes);
    EXPECT_EQ (activeId(), "User/Bass");
    EXPECT_EQ (display(), "Bass");
    EXPECT_FALSE (activeSlotModified());

    ASSERT_TRUE (editor->loadPreset ("Factory/Default"));
    // Reloading shows that the file now holds the −3.5 that was live when it was saved.
    ASSERT_TRUE (editor->loadPreset ("User/Bass"));
    EXPECT_FLOAT_EQ (plain ("outputGain"), -3.5f);
}

TEST_F (PresetFlows, AFailedWriteIsReportedAndChangesNothing)
{
    using presetfs = pikfold::presetfs::Hooks;
    const auto user = root().getChildFile ("User");

    struct Case
    {
        const char* name;
        // Builds the file hooks for the case. Null leaves file access as it is.
        std::function<presetfs()> hooks;
        // Changes the disk before saving. Null when the hooks alone cause the failure.
        std::function<void()> setup;
        const char* typed;
        // Whether the typed name hits the existing Bass, so the overwrite question comes first.
        bool asks;
    };
    const Case cases[] = {
        { "the User folder cannot be created (a file is in its place)", nullptr,
          [&] { ASSERT_TRUE (user.deleteRecursively()); ASSERT_TRUE (user.replaceWithText ("not a folder")); }, "New", false },
        { "the User folder is read-only", [&] { return readOnly ({ user }); }, nullptr, "New", false },
        { "the finished file cannot be moved into place",
          [] { presetfs h; h.moveOverTarget = [] (const juce::File&, const juce::File&) { return false; }; return h; },
          nullptr, "New", false },
        { "the preset to replace is read-only", [&] { return readOnly ({ userFile ("Bass") }); }, nullptr, "Bass", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The first case leaves a file where the User folder belongs. Removing it lets writePreset
        // create the folder again.
        if (user.existsAsFile())
            ASSERT_TRUE (user.deleteFile());
        writePreset (userFile ("Bass"), 7.0f);
        load ("Factory/Kick Drum Huge");
        setPlain ("outputGain", 5.0f);
        settle();

        if (c.setup != nullptr)
            c.setup();

        std::unique_ptr<ScopedFileHooks> hooks;
        if (c.hooks != nullptr)
            hooks = std::make_unique<ScopedFileHooks> (c.hooks());

        const auto before = files();
        // Bass's text, or the no-file mark, to show that a failed replace leaves it as it was.
        const auto bass = contentOf (userFile ("Bass"));

        saveAs (c.typed);

        if (c.asks)
        {
            EXPECT_EQ (dialogs(), Files { overwriteQuestion (c.typed) });
            ASSERT_TRUE (answer (1));
        }

        // Every failure ends with the same failed-save report, the files untouched, and the slot
        // still on Kick with its unsaved change.
        EXPECT_EQ (dialogs(), Files { notSaved });
        EXPECT_EQ (files(), before);
        EXPECT_EQ (contentOf (userFile ("Bass")), bass);
        EXPECT_EQ (activeId(), "Factory/Kick Drum Huge");
        EXPECT_EQ (display(), "Kick Drum Huge *");
        closeDialogs();
    }
}

//==============================================================================
TEST_F (PresetFlows, DeletingAskedRefusedDoneAndFailed)
{
    struct Case
    {
        const char* name;
        juce::String active;
        std::function<void (PresetFlows&)> beforeAnswer;   // while the question is open
        juce::String question;                             // empty: no question, the report instead
        juce::String report;
        // The button pressed on the question: 1 is DELETE and 0 is CANCEL.
        int answer;
        juce::String removed;                              // the file gone afterwards
        juce::String activeAfter;
        juce::String afterAnswer;                          // the dialog after the answer, if any
    };

    // A case with no question gets a report instead. Extra/Thing, which is outside User, is
    // refused as factory. A loose file is asked about but never deleted. The lower-case twin
    // deletes user/Bass.wex only.
    const Case cases[] = {
        { "no preset selected", "", nullptr, {}, "Delete Preset: No preset selected. Select a preset to delete. [OK]", 0, {}, "", {} },
        { "a factory preset", "Factory/Kick Drum Huge", nullptr, {}, "Delete Preset: Factory presets cannot be deleted. [OK]",
          0, {}, "Factory/Kick Drum Huge", {} },
        { "a preset of another folder counts as factory", "Extra/Thing", nullptr, {},
          "Delete Preset: Factory presets cannot be deleted. [OK]", 0, {}, "Extra/Thing", {} },
        { "a user preset, cancelled", "User/Bass", nullptr, deleteQuestion ("Bass"), {}, 0, {}, "User/Bass", {} },
        { "a user preset, deleted: Default is loaded", "User/Bass", nullptr, deleteQuestion ("Bass"), {}, 1,
          "User/Bass.wex", "Factory/Default", {} },
        { "a user preset that went before the answer", "User/Bass",
          [] (PresetFlows&) { ASSERT_TRUE (userFile ("Bass").deleteFile()); }, deleteQuestion ("Bass"), {}, 1,
          {}, "User/Bass", deleteFailed },
        { "a loose file is never deleted", "Loose", nullptr, deleteQuestion ("Loose"), {}, 1, {}, "Loose", deleteFailed },
        { "the lower-case twin of User/Bass: exactly its own file", "user/Bass", nullptr, deleteQuestion ("Bass"), {}, 1,
          "user/Bass.wex", "Factory/Default", {} },
        { "a name beginning with '~'", "User/~Lead", nullptr, deleteQuestion ("~Lead"), {}, 1,
          "User/~Lead.wex", "Factory/Default", {} },
        { "Default cannot be loaded after the delete: the slot takes its name all the same", "User/Bass",
          [] (PresetFlows&) { writeText (root().getChildFile ("Factory/Default.wex"), "broken"); },
          deleteQuestion ("Bass"), {}, 1, "User/Bass.wex", "Factory/Default", loadFailed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Fresh copies every case: User/Bass, its lower-case twin, a '~' name, a loose file and a
        // file in another folder.
        writePreset (userFile ("Bass"), 7.0f);
        writePreset (root().getChildFile ("user/Bass.wex"), 8.0f);
        writePreset (userFile ("~Lead"), 9.0f);
        writePreset (root().getChildFile ("Loose.wex"), 2.0f);
        writePreset (root().getChildFile ("Extra/Thing.wex"), 3.0f);
        editor->refreshPresetList();

        load ("Factory/Default");   // inputGain 0, which the presets below keep

        // Loading the active preset after Default lets the inputGain change below mark it
        // modified.
        if (c.active.isNotEmpty())
            load (c.active);

        setPlain ("inputGain", 1.5f);
        settle();
        // Set directly, so the no-preset case can start with an empty id.
        editor->slotPresetIds[(size_t) slot()] = c.active;
        const auto valuesBefore = liveValues (processor);
        // The last case breaks Default.wex, so its bytes are saved here and put back at the end of
        // every case.
        const auto defaultBytes = bytesOf (root().getChildFile ("Factory/Default.wex"));

        editor->confirmDeleteCurrentPreset();

        if (c.question.isEmpty())
        {
            EXPECT_EQ (dialogs(), Files { c.report });
            const auto before = files();
            // The report's OK deletes nothing.
            ASSERT_TRUE (answer (1));
            EXPECT_EQ (files(), before);
        }
        else
        {
            EXPECT_EQ (dialogs(), Files { c.question });

            // Runs while the question is open, between asking and answering.
            if (c.beforeAnswer != nullptr)
                c.beforeAnswer (*this);

            const auto before = files();
            ASSERT_TRUE (answer (c.answer));
            EXPECT_EQ (files(), c.removed.isEmpty() ? before : minus (before, c.removed));
            EXPECT_EQ (dialogs(), c.afterAnswer.isEmpty() ? Files() : Files { c.afterAnswer });
        }

        EXPECT_EQ (activeId(), c.activeAfter);

        if (c.activeAfter.isNotEmpty())
            EXPECT_EQ (processor.getSlotPresetName (slot()), c.activeAfter);

        // Default loaded after the delete: its inputGain 0 replaces the 1.5 and the slot is clean.
        if (c.activeAfter == "Factory/Default" && c.afterAnswer.isEmpty())
        {
            EXPECT_EQ (display(), "Default");
            EXPECT_EQ (plain ("inputGain"), 0.0f);   // the default preset's value
            EXPECT_FALSE (activeSlotModified());
        }
        else if (c.activeAfter == "Factory/Default")
        {
            // The values stayed, modified against the deleted preset; the name is no longer its name.
            EXPECT_TRUE (activeSlotModified());
            EXPECT_EQ (display(), "Default *");
            EXPECT_EQ (liveValues (processor), valuesBefore);
        }
        else
        {
            EXPECT_EQ (liveValues (processor), valuesBefore);
        }

        closeDialogs();
        // Restores Default.wex for the next case.
        ASSERT_TRUE (root().getChildFile ("Factory/Default.wex").replaceWithData (defaultBytes.getData(), defaultBytes.getSize()));
    }
}

TEST_F (PresetFlows, WhatHappensWhileTheDeleteQuestionIsOpenDoesNotChangeWhatIsDeleted)
{
    struct Case
    {
        const char* name;
        std::function<void (PresetFlows&)> meanwhile;
        // Whether the live slot still holds User/Bass when the answer comes.
        bool liveSlotStillHoldsIt;
    };

    const Case cases[] = {
        { "A: the other slot becomes live", [] (PresetFlows& f)
          {
              // Switching to slot B and refreshing both slots makes B live.
              f.processor.selectSlotB();
              f.editor->refreshSlotAfterChange (0);
              f.editor->refreshSlotAfterChange (1);
          }, false },
        { "B: the bypass flips", [] (PresetFlows& f)
          { f.processor.valueTreeState.getParameter ("bypassOn")->setValueNotifyingHost (1.0f); }, true },
        { "host automation", [] (PresetFlows& f)
          {
              for (auto* id : { "outputGain", "bassDrive", "globalMix" })
                  f.processor.valueTreeState.getParameter (id)->setValueNotifyingHost (0.9f);
          }, true },
        { "Shift+Right: the next preset in the same slot", [] (PresetFlows& f) { f.editor->stepPreset (1); }, false },
        { "the same preset loaded again", [] (PresetFlows& f) { ASSERT_TRUE (f.editor->loadPreset ("User/Bass")); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.selectSlotA();
        // Each case starts on slot A with a new editor.
        editor.reset();
        open();

        writePreset (userFile ("Bass"), 7.0f);
        writePreset (userFile ("Other"), 9.0f);
        editor->refreshPresetList();

        // Slot B: a factory preset with an unsaved change. Slot A: User/Bass.
        processor.selectSlotB();
        // Refreshes so the editor follows the switch to B before loading into it.
        editor->refreshSlotAfterChange (1);
        load ("Factory/Kick Drum Huge");
        // The headroom change gives slot B an unsaved change to keep.
        setPlain ("headroom", 3.0f);
        processor.selectSlotA();
        editor->refreshSlotAfterChange (0);
        load ("User/Bass");

        editor->confirmDeleteCurrentPreset();
        ASSERT_EQ (dialogs(), Files { deleteQuestion ("Bass") });

        c.meanwhile (*this);
        // Lets the changes' messages run and the pollers tick before recording what is live.
        pumpMessages (40);
        settle();
        const auto liveId = activeId();
        const auto liveValuesBefore = liveValues (processor);
        const auto before = files();

        ASSERT_TRUE (answer (1));

        // Exactly the file that the question named.
        EXPECT_EQ (files(), minus (before, "User/Bass.wex"));
        // Other stays, whichever preset is live.
        EXPECT_TRUE (userFile ("Other").existsAsFile());
        EXPECT_TRUE (dialogs().isEmpty());

        if (c.liveSlotStillHoldsIt)
        {
            // The slot that still held the deleted preset falls back to Default.
            EXPECT_EQ (activeId(), "Factory/Default");
            EXPECT_EQ (display(), "Default");
        }
        else
        {
            // The slot that no longer holds it keeps its preset and its unsaved state.
            EXPECT_EQ (activeId(), liveId);
            EXPECT_EQ (liveValues (processor), liveValuesBefore);
        }

        closeDialogs();
    }
}

//==============================================================================
TEST_F (PresetFlows, ClosingTheWindowWithADialogOpenRunsNoCallback)
{
    struct Case { const char* name; std::function<void (PresetFlows&)> open; };
    const Case cases[] = {
        { "the name dialog, a name typed", [] (PresetFlows& f)
          {
              f.editor->openSavePresetDialog();
              // Text typed but never confirmed.
              testsupport::openTextDialog (*f.editor)->editor.setText ("Typed");
          } },
        { "the overwrite question", [] (PresetFlows& f) { f.saveAs ("Bass"); } },
        { "the delete question", [] (PresetFlows& f)
          {
              ASSERT_TRUE (f.editor->loadPreset ("User/Bass"));
              f.editor->confirmDeleteCurrentPreset();
          } },
        { "a failure report over a question", [] (PresetFlows& f)
          {
              ASSERT_TRUE (f.editor->loadPreset ("User/Bass"));
              f.editor->confirmDeleteCurrentPreset();
              // The failed load stacks its report on top of the open delete question.
              EXPECT_FALSE (f.editor->loadPreset ("User/Missing"));
          } },
        { "a question answered, still fading out", [] (PresetFlows& f)
          {
              ASSERT_TRUE (f.editor->loadPreset ("User/Bass"));
              f.editor->confirmDeleteCurrentPreset();
              // Answered, but still on screen while it fades out.
              ASSERT_TRUE (f.answer (0));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Bass is rewritten every case so the overwrite and delete questions have their file.
        writePreset (userFile ("Bass"), 7.0f);
        editor.reset();
        // A new editor per case, so each case starts with no dialogs.
        open();
        c.open (*this);

        std::vector<juce::Component::SafePointer<juce::Component>> hosts;
        // Safe pointers to every dialog host, to see them cleared when the window is destroyed.
        for (auto* child : editor->getChildren())
            if (dynamic_cast<WexDialog::EmbeddedDialogHost*> (child) != nullptr)
                hosts.emplace_back (child);
        ASSERT_FALSE (hosts.empty());

        const auto before = files();
        const auto bassBytes = bytesOf (userFile ("Bass"));
        // Both slots' names, to show that no callback renamed either.
        const auto slotNames = std::make_pair (processor.getSlotPresetName (0), processor.getSlotPresetName (1));

        editor.reset();

        for (auto& host : hosts)
            EXPECT_EQ (host.getComponent(), nullptr);   // gone with the window

        // Runs pending messages long enough for any fade or deferred callback to fire.
        pumpMessages (400);
        EXPECT_EQ (files(), before);
        EXPECT_EQ (bytesOf (userFile ("Bass")), bassBytes);
        EXPECT_EQ (std::make_pair (processor.getSlotPresetName (0), processor.getSlotPresetName (1)), slotNames);
        // Reopens so the next case and the fixture's destructor have an editor.
        open();
    }
}
