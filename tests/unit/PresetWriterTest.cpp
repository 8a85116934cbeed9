/*
 * Tests of how the preset manager writes, saves, resolves and deletes presets below the temporary
 * HOME, judged by the result code and message each call returns and by the files left afterwards.
 * Swapped-in file-system answers (write access, the move of the temporary file over the target)
 * reach refusal paths even for root, and each lasts only for the scope of its ScopedFileHooks.
 * After the writes, the target folder is checked to hold only the expected files, so a temporary
 * file left behind fails the test. The codes seen are 0 success, 1 bad name, 2 parent folder, 3
 * write access and 6 move or missing target.
 */
#include "PresetTestSupport.h"

#include "processor/ParameterDocument.h"

#include <unistd.h>

#include <atomic>
#include <thread>

using namespace presettest;

namespace
{
    /** Files in the folder that are not the listed ones: leftovers of a write. */
    juce::StringArray strayFiles (const juce::File& folder, const juce::StringArray& expected)
    {
        // The walk is recursive and includes hidden files, so a leftover anywhere below the folder
        // shows up as a relative path.
        auto files = allFilesBelow (folder);

        // An expected name that is absent is ignored, so this checks only for extra files, not
        // that the expected ones are present.
        for (auto& name : expected)
            files.removeString (name);

        return files;
    }
}

TEST (PresetWriter, WritesTheLiveStateInTheWrittenForm)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    // 49.87f is not exact as a float, so the written value below shows its double expansion
    // 49.86999893188477.
    setPlainValue (processor, "bassDrive", 49.87f);

    const auto target = presetsRoot().getChildFile ("User/Fresh.wex");
    const auto result = manager.writePresetFile (target);

    EXPECT_EQ (result.code, 0);
    EXPECT_TRUE (result.message.isEmpty());

    const auto text = target.loadFileAsString();
    // The written form has CRLF line ends and a blank line after the declaration.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<pikFOLDParams>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"bassDrive\" value=\"49.86999893188477\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("</pikFOLDParams>\r\n"));
    // The file must not mention isStateA, whatever else the processor keeps beside its parameters.
    EXPECT_FALSE (text.contains ("isStateA"));
    // "bassAmplitude" sorts before "bypassOn" because the second bytes compare 'a' (0x61) below
    // 'y' (0x79).
    EXPECT_EQ (text.indexOf ("bassAmplitude") < text.indexOf ("bypassOn"), true);   // ids in byte order

    // Only the target may remain: the temporary file the write goes through must be gone.
    EXPECT_EQ (strayFiles (target.getParentDirectory(), { "Fresh.wex" }), juce::StringArray());
}

TEST (PresetWriter, RefusedTargetsKeepTheirBytesAndLeaveNoTemporaryFile)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto user = presetsRoot().getChildFile ("User");
    const auto existing = user.getChildFile ("Existing.wex");
    writeText (existing, "old content");
    const auto before = bytesOf (existing);

    // Read-only existing target (the check a user other than root would meet).
    {
        // Only `existing` is refused; every other file still answers with its real write access.
        const ScopedFileHooks hooks (readOnly ({ existing }));
        const auto result = manager.writePresetFile (existing);
        EXPECT_EQ (result.code, 3);
        EXPECT_EQ (result.message, "Write access denied for preset target.");
    }

    // Read-only folder of a new target.
    {
        const ScopedFileHooks hooks (readOnly ({ user }));
        // A new target has no file of its own to check, so the write access of its folder decides.
        EXPECT_EQ (manager.writePresetFile (user.getChildFile ("New.wex")).code, 3);
    }

    // The move over the target fails.
    {
        pikfold::presetfs::Hooks failingMove;
        // The hook touches neither file, so the stray check at the end requires the writer to
        // remove its temporary file itself.
        failingMove.moveOverTarget = [] (const juce::File&, const juce::File&) { return false; };
        const ScopedFileHooks hooks (failingMove);

        const auto result = manager.writePresetFile (existing);
        EXPECT_EQ (result.code, 6);
        EXPECT_EQ (result.message, "Failed to replace preset target with temporary file.");
    }

    // A folder where the target should be: the real move fails.
    const auto folderTarget = user.getChildFile ("Folder.wex");
    // A folder with content sits at the target path; the unhooked move must fail and leave it a
    // folder.
    ASSERT_TRUE (folderTarget.getChildFile ("inside").createDirectory().wasOk());
    EXPECT_EQ (manager.writePresetFile (folderTarget).code, 6);
    EXPECT_TRUE (folderTarget.isDirectory());

    // The parent folder cannot be created: a file is in its way.
    writeText (presetsRoot().getChildFile ("Blocked"), "a file");
    // Blocked is a plain file, so the folder Blocked/Sub cannot be made and the write stops with
    // code 2.
    const auto blocked = manager.writePresetFile (presetsRoot().getChildFile ("Blocked/Sub/x.wex"));
    EXPECT_EQ (blocked.code, 2);
    EXPECT_EQ (blocked.message, "Failed to create preset parent directory.");

    // None of the refused writes changed the old file's bytes or created New.wex.
    EXPECT_EQ (bytesOf (existing), before);
    EXPECT_FALSE (user.getChildFile ("New.wex").exists());
    // After every failure above, User holds nothing but these: no temporary file from any attempt.
    EXPECT_EQ (strayFiles (user, { "Existing.wex", "Folder.wex/inside" }), juce::StringArray());
}

TEST (PresetWriter, AWriteIsDoneWhenTheTargetIsThereAfterTheMove)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto target = presetsRoot().getChildFile ("User/Short.wex");

    // Moves that report success and leave the target as given: empty, missing,
    // or holding what another instance moved there right after (the last move
    // wins, so its size differs from what this one wrote and the write still
    // worked).
    struct Case { const char* name; const char* leftBehind; int code; };
    // Each move deletes the temporary file and reports success; what the target then holds
    // decides: empty or missing gives code 6, while a non-empty file of another size still counts
    // as a finished write.
    const Case cases[] = {
        { "empty target", "", 6 },
        { "no target", nullptr, 6 },
        { "another writer's preset", "<pikFOLDParams/>", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pikfold::presetfs::Hooks lyingMove;
        lyingMove.moveOverTarget = [&c] (const juce::File& temporary, const juce::File& destination)
        {
            // A null leftBehind removes the target, any other text replaces it; if the delete of
            // the temporary file fails, the hook reports failure.
            return temporary.deleteFile() && (c.leftBehind == nullptr ? destination.deleteFile()
                                                                      : destination.replaceWithText (c.leftBehind));
        };

        // The hooks are cleared at the end of each iteration, so every case starts with only its
        // own move.
        const ScopedFileHooks hooks (lyingMove);
        const auto result = manager.writePresetFile (target);
        EXPECT_EQ (result.code, c.code);
        EXPECT_EQ (result.message, c.code == 0 ? "" : "Preset file missing after commit.");
    }
}

TEST (PresetWriter, UserPresetsAreSavedUnderTheirCleanName)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto user = presetsRoot().getChildFile ("User");

    // Both outputs start with stale values so the test sees that the save overwrites each of them.
    juce::String id = "stale";
    juce::File file = user;

    // Surrounding spaces and a typed ".wex" are dropped: "  Bass.wex " becomes the id User/Bass
    // and the file User/Bass.wex.
    auto result = manager.saveUserPreset ("  Bass.wex ", id, file);
    EXPECT_EQ (result.code, 0);
    EXPECT_EQ (id, "User/Bass");
    EXPECT_EQ (file, user.getChildFile ("Bass.wex"));
    EXPECT_TRUE (file.existsAsFile());

    // Saving again replaces it.
    setPlainValue (processor, "outputGain", -7.0f);
    // The same name maps to the same file, which now holds the live outputGain of -7.0.
    EXPECT_EQ (manager.saveUserPreset ("Bass", id, file).code, 0);
    EXPECT_TRUE (file.loadFileAsString().contains ("id=\"outputGain\" value=\"-7.0\""));

    struct Case { juce::String name; int code; juce::String message; };
    // Blank, dots-only and CON names all give the empty-name message; "a..b" survives cleaning but
    // is refused as a user path.
    const Case refused[] = {
        { "   ", 1, "Preset name cannot be empty." },
        { "...", 1, "Preset name cannot be empty." },
        { "CON", 1, "Preset name cannot be empty." },
        { "a..b", 1, "Invalid user preset path." },
    };

    for (const auto& c : refused)
    {
        id = "stale";
        file = user;
        result = manager.saveUserPreset (c.name, id, file);
        EXPECT_EQ (result.code, c.code) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;
        // On refusal both outputs are reset, so no stale id or file survives a failed save.
        EXPECT_EQ (id, "") << c.name;
        EXPECT_EQ (file, juce::File()) << c.name;
    }

    // getUserPresetFile accepts "a..b" and only saving refuses it; '/' and ':' become spaces, and
    // " . " gives an empty File.
    EXPECT_EQ (manager.getUserPresetFile ("a..b"), user.getChildFile ("a..b.wex"));
    EXPECT_EQ (manager.getUserPresetFile ("a/b:c"), user.getChildFile ("a b c.wex"));
    EXPECT_EQ (manager.getUserPresetFile (" . "), juce::File());
    EXPECT_EQ (manager.getUserPresetFile ("~home"), below (user, "~home.wex")); // not the home folder

    // A name beginning with '~' is saved inside User like any other.
    EXPECT_EQ (manager.saveUserPreset ("~Deep", id, file).code, 0);
    // The id keeps the '~' and the file lands inside User.
    EXPECT_EQ (id, "User/~Deep");
    EXPECT_EQ (file, below (user, "~Deep.wex"));
    EXPECT_TRUE (file.existsAsFile());

    // A write failure comes back unchanged.
    const ScopedFileHooks hooks (readOnly ({ user.getChildFile ("Bass.wex") }));
    // Bass.wex exists, so its own refused write access decides: code 3, and the id comes back
    // empty as with the name refusals.
    EXPECT_EQ (manager.saveUserPreset ("Bass", id, file).code, 3);
    EXPECT_EQ (id, "");
}

TEST (PresetWriter, OnlyUserPresetFilesAreDeleted)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto root = presetsRoot();

    // A preset outside User and a folder named like a preset inside it: neither may be deleted.
    writeText (root.getChildFile ("User/Gone.wex"), paramsDocument (""));
    writeText (root.getChildFile ("Loose.wex"), paramsDocument (""));
    ASSERT_TRUE (root.getChildFile ("User/Folder.wex").createDirectory().wasOk());

    struct Case { juce::String id; bool deleted; };
    // Only the last id deletes: Factory, the root, ".." that leaves User, a folder and a missing
    // file are all refused, while "user/Gone" still removes User/Gone.wex.
    const Case cases[] = {
        { "Factory/Default", false },
        { "User/../Factory/Default", false },
        { "User/Folder", false },
        { "User/Missing", false },
        { "Loose", false },
        { "User/../Loose", false },
        { "user/Gone", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (manager.deleteUserPreset (c.id), c.deleted) << c.id;

    // The test never writes Factory/Default.wex; it comes from the processor and must survive both
    // Factory ids.
    EXPECT_TRUE (root.getChildFile ("Factory/Default.wex").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Loose.wex").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("User/Folder.wex").isDirectory());
    EXPECT_FALSE (root.getChildFile ("User/Gone.wex").exists());
}

/** Each id deletes the file that loading it reads, and only inside the User
    folder of its own letter case: twin folders "User" and "user" on a
    case-sensitive file system, either of them a link. */
TEST (PresetWriter, DeletingRemovesTheFileThatLoadingReads)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto root = presetsRoot();
    // The presets folder relative to HOME, with a trailing slash, so removed paths compare with
    // what allFilesBelow (home) lists.
    const auto presets = root.getRelativePathFrom (home) + "/";

    // Makes a lower-case user folder next to User, each holding a Bass.wex.
    const auto twin = [&] { writeText (root.getChildFile ("user/Bass.wex"), paramsDocument ("")); };

    struct Case
    {
        const char* name;
        std::function<void()> setup;
        juce::String id;
        juce::String reads;     // below the presets folder: the file loading the id reads
        juce::String removed;   // below HOME: the file deleted, or empty when nothing may go
    };

    // A link leading into Factory is followed by loading but nothing may be deleted through it,
    // while the synced link is followed and its file outside the presets folder goes.
    const Case cases[] = {
        { "twin folders: the lower-case one", twin, "user/Bass", "user/Bass.wex", presets + "user/Bass.wex" },
        { "twin folders: the User folder", twin, "User/Bass", "User/Bass.wex", presets + "User/Bass.wex" },
        { "a letter case without a folder of its own is the User folder", twin,
          "USER/Bass", "User/Bass.wex", presets + "User/Bass.wex" },
        { "the lower-case twin is a link to a synced folder",
          [&] { writeText (home.getChildFile ("Synced/Bass.wex"), paramsDocument ("")); link (home.getChildFile ("Synced"), root.getChildFile ("user")); },
          "user/Bass", "user/Bass.wex", "Synced/Bass.wex" },
        { "the lower-case twin leads into Factory", [&] { link (root.getChildFile ("Factory"), root.getChildFile ("user")); },
          "user/Default", "user/Default.wex", {} },
        { "the User folder leads into Factory",
          [&] { ASSERT_TRUE (root.getChildFile ("User").deleteRecursively()); link (root.getChildFile ("Factory"), root.getChildFile ("User")); },
          "User/Default", "User/Default.wex", {} },
        { "a name beginning with '~'", nullptr, "User/~Lead", "User/~Lead.wex", presets + "User/~Lead.wex" },
        { "a bare name is loaded from User but never deleted", nullptr, "~Lead", "User/~Lead.wex", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Each case rebuilds from scratch: both letter cases are removed, then User is written
        // again with Bass.wex and ~Lead.wex.
        for (auto* folder : { "User", "user" })
            ASSERT_TRUE (root.getChildFile (folder).deleteRecursively());

        writeText (root.getChildFile ("User/Bass.wex"), paramsDocument (""));
        writeText (below (root, "User/~Lead.wex"), paramsDocument (""));

        if (c.setup != nullptr)
            c.setup();

        // The expected file is built with below(), so "User/~Lead.wex" is not read as a home path.
        EXPECT_EQ (manager.resolvePresetFile (c.id), below (root, c.reads));

        // The whole of HOME is listed, so a deletion outside the presets folder is checked too,
        // and so is any unexpected one.
        auto expected = allFilesBelow (home);

        if (c.removed.isNotEmpty())
        {
            // The file to be removed must exist beforehand, or the case would pass without any
            // delete.
            ASSERT_TRUE (expected.contains (c.removed));
            expected.removeString (c.removed);
        }

        // deleteUserPreset returns true exactly when a file was meant to go.
        EXPECT_EQ (manager.deleteUserPreset (c.id), c.removed.isNotEmpty());
        EXPECT_EQ (allFilesBelow (home), expected);
        EXPECT_TRUE (root.getChildFile ("Factory/Default.wex").existsAsFile());
    }
}

TEST (PresetWriter, ARealReadOnlyFileIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "every permission check passes for root; the hooked tests cover this path";

    PikFOLDAudioProcessor processor;
    const auto target = presetsRoot().getChildFile ("User/Locked.wex");
    writeText (target, "locked");
    // A real permission, not a hook, so the writer's own check meets it.
    ASSERT_TRUE (target.setReadOnly (true));

    EXPECT_EQ (processor.presetManager->writePresetFile (target).code, 3);
    EXPECT_EQ (target.loadFileAsString(), "locked");
    target.setReadOnly (false);
}

TEST (PresetWriter, TwoInstancesSavingTheSameUserPresetAtOnceBothSucceed)
{
    // Two instances (two plug-ins in one session) save the same name again and
    // again from two threads. Each move replaces the other's file, so the file
    // a save finds after its move is often the other one's: every save still
    // worked, and whoever looks finds one complete preset.
    PikFOLDAudioProcessor first, second;
    // The two instances differ in outputGain and bassDrive, so their files differ in content and
    // size.
    setPlainValue (first, "outputGain", 1.5f);
    setPlainValue (second, "outputGain", -7.123456f);   // another size of file
    setPlainValue (second, "bassDrive", 33.3f);

    juce::String id;
    juce::File file;
    // This first save fixes the id and file every later save must return, and gives the reader a
    // file to find from the start.
    ASSERT_EQ (first.presetManager->saveUserPreset ("Shared", id, file).code, 0);

    // A truncated or half-written file fails one of these steps: the size-bounded read, the parse,
    // the count of 18 children or checkStateXml.
    const auto isCompletePreset = [&first] (const juce::File& f)
    {
        juce::String text;

        if (! pikfold::presetfs::readTextFile (f, pikfold::presetfs::maxPresetFileBytes, text))
            return false;

        const auto xml = pikfold::parseDocumentText (text);
        return xml != nullptr && xml->getNumChildElements() == 18 && pikfold::checkStateXml (*xml, first.valueTreeState, {});
    };

    constexpr int saves = 200;
    // Atomic because all three threads add to the counters.
    std::atomic<int> failedSaves { 0 }, incompleteReads { 0 };
    std::atomic<bool> writing { true };

    const auto saveRepeatedly = [&] (PikFOLDAudioProcessor& processor)
    {
        for (int i = 0; i < saves; ++i)
        {
            juce::String savedId;
            juce::File savedFile;
            const auto result = processor.presetManager->saveUserPreset ("Shared", savedId, savedFile);

            if (result.code != 0 || savedId != "User/Shared" || savedFile != file)
                ++failedSaves;

            // Each saver also reads right after its own save, while the other thread may be in the
            // middle of its move.
            if (! isCompletePreset (file))
                ++incompleteReads;
        }
    };

    // Polls without pause until both savers are done.
    std::thread reader ([&]
    {
        while (writing.load())
            if (! isCompletePreset (file))
                ++incompleteReads;
    });

    std::thread a (saveRepeatedly, std::ref (first)), b (saveRepeatedly, std::ref (second));
    a.join();
    b.join();
    // Cleared only after both savers have joined, so the reader covers the whole run.
    writing = false;
    reader.join();

    EXPECT_EQ (failedSaves.load(), 0);
    EXPECT_EQ (incompleteReads.load(), 0);
    EXPECT_TRUE (isCompletePreset (file));
    // Four hundred saves across both threads leave only Shared.wex, with no temporary file from
    // either instance.
    EXPECT_EQ (strayFiles (file.getParentDirectory(), { "Shared.wex" }), juce::StringArray());
}
