/*
 * Resolves preset ids and typed names to files in the presets folder, loads preset files into the
 * live parameters, and writes, saves and deletes presets. Each resolver normalises the text,
 * refuses dangerous paths, then tries existingPresetFile on the exact text before the canonical
 * "User"/"Factory" spelling, and falls back to insidePresetsFolder; what it returns has passed
 * isInsidePresetsFolder or is empty. Writes run checkPresetTarget and then writeThroughTemporary,
 * whose outcomes become codes 4 to 6. The constructor creates the folders, runs
 * ensureDefaultPreset and then installs the shipped presets.
 */
#include "PresetManager.h"

#include "EmbeddedResources.h"
#include "PresetFileSystem.h"
#include "PresetNames.h"
#include "ShippedPresets.h"
#include "processor/ParameterDocument.h"

namespace pikfold
{
    // Atomic so that managers built at the same time on different threads let exactly one claim
    // the default pass through compare_exchange_strong.
    std::atomic<bool> defaultPassDone { false };

    namespace
    {
        PresetWriteResult failure (int code, const char* message)
        {
            return { code, message };
        }
    }

    PresetWriteResult writePresetFile (juce::AudioProcessorValueTreeState& state, const juce::File& target)
    {
        // Creates the target's folder when needed; its codes 2 and 3 are returned unchanged.
        auto check = PresetManager::checkPresetTarget (target);

        if (check.code != 0)
            return check;

        // Serialising comes before any file is touched, so code 7 leaves an existing target as it
        // was.
        const auto document = createParameterDocument (state);

        if (document == nullptr)
            return failure (7, "Could not serialise preset state.");

        const auto outcome = presetfs::writeThroughTemporary (target, [&document] (juce::OutputStream& out)
        {
            writeParameterDocument (*document, out);
            // The content writer always reports success, so a writeFailed outcome can only come
            // from writeThroughTemporary's own checks on the temporary file.
            return true;
        });

        switch (outcome)
        {
            case presetfs::WriteOutcome::written:           return {};
            case presetfs::WriteOutcome::openFailed:        return failure (4, "Failed to open temporary preset file.");
            case presetfs::WriteOutcome::writeFailed:       return failure (5, "Failed while writing temporary preset file.");
            case presetfs::WriteOutcome::moveFailed:        return failure (6, "Failed to replace preset target with temporary file.");
            case presetfs::WriteOutcome::missingAfterMove:  break;
        }

        // Reached for missingAfterMove and for any enum value not listed above; it shares code 6
        // with moveFailed but has its own message.
        return failure (6, "Preset file missing after commit.");
    }
}

namespace
{
    const juce::Identifier bypassId { "bypassOn" };

    /** Text of an id or name up to the point where both resolvers agree:
        trimmed, '\' as '/', no leading '/'. */
    juce::String withoutLeadingSlashes (juce::String text)
    {
        // Every leading '/' goes, so "///User/A" becomes "User/A" and fileBelow never receives a
        // path that starts at the root.
        while (text.startsWithChar ('/'))
            text = text.substring (1);

        return text;
    }

    juce::String cutAtLastExtension (const juce::String& text)
    {
        // Callers only pass text ending in the extension, so the last match is that ending; only
        // one is cut: "A.wex.WEX" becomes "A.wex".
        return text.substring (0, text.lastIndexOfIgnoreCase (pikfold::presetExtension));
    }

    bool isRefusedPath (const juce::String& path)
    {
        // A ".." anywhere is refused, also inside a name ("a..b"), and so is any ':' such as a
        // drive prefix "C:".
        return path.isEmpty() || path.contains ("..") || path.containsChar (':');
    }
}

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse, const juce::String& productName)
    : state (stateToUse),
      presetsRoot (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                       .getChildFile ("wexLAB")
                       .getChildFile (productName)
                       .getChildFile ("Presets"))
{
    // Failures here surface later, in the installation report and in failed
    // loads and saves.
    presetsRoot.createDirectory();
    // The results of these calls are ignored; later steps check the folders again before writing.
    presetsRoot.getChildFile ("Factory").createDirectory();
    presetsRoot.getChildFile ("User").createDirectory();

    ensureDefaultPreset();
    pikfold::installShippedPresets (presetsRoot, pikfold::getShippedPresets());
}

//==============================================================================
juce::File PresetManager::existingPresetFile (const juce::String& relativeId) const
{
    // The exact spelling with the lower-case extension is tried first.
    const auto file = pikfold::presetfs::fileBelow (presetsRoot, relativeId + pikfold::presetExtension);

    // An exact file that resolves outside the presets folder yields empty at once, without trying
    // other letter cases.
    if (file.existsAsFile())
        return pikfold::presetfs::isInsidePresetsFolder (file, presetsRoot) ? file : juce::File();

    // The extension in another letter case ("A.WEX" is listed as "A").
    const auto folder = file.getParentDirectory();
    // For "User/Bass" the stem is "Bass"; with no '/' the whole id is the stem.
    const auto stem = relativeId.fromLastOccurrenceOf ("/", false, false);

    if (! folder.isDirectory())
        return {};

    auto candidates = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    // Sorting makes the choice deterministic when several files differ only in the letter case of
    // the extension.
    candidates.sort();

    for (const auto& candidate : candidates)
    {
        const auto name = candidate.getFileName();

        // The name must be the stem, matched case-sensitively, plus exactly four extension
        // characters: with stem "Bass", "Bass.WEX" matches while "bass.wex" and "Bass2.wex" do
        // not.
        if (name.length() == stem.length() + 4 && name.startsWith (stem)
             && name.endsWithIgnoreCase (pikfold::presetExtension)
             && candidate.existsAsFile() && pikfold::presetfs::isInsidePresetsFolder (candidate, presetsRoot))
            return candidate;
    }

    return {};
}

juce::File PresetManager::insidePresetsFolder (const juce::String& relativeId) const
{
    const auto file = pikfold::presetfs::fileBelow (presetsRoot, relativeId + pikfold::presetExtension);
    // The file need not exist, which lets a save name a new preset.
    return pikfold::presetfs::isInsidePresetsFolder (file, presetsRoot) ? file : juce::File();
}

juce::File PresetManager::resolvePresetFile (const juce::String& nameOrId) const
{
    auto text = nameOrId.trim().replaceCharacter ('\\', '/');

    if (text.isEmpty())
        return {};

    // "Factory/Default.WEX" becomes "Factory/Default"; the trim removes spaces left before the
    // extension.
    if (text.endsWithIgnoreCase (pikfold::presetExtension))
        text = cutAtLastExtension (text).trim();

    text = withoutLeadingSlashes (text);

    if (isRefusedPath (text))
        return {};

    // The file that the id names exactly wins: an entry of the preset list
    // names exactly the file it shows, also next to a folder that differs
    // only in letter case ("user" beside "User").
    if (const auto exact = existingPresetFile (text); exact != juce::File())
        return exact;

    // A bare name: "Bass" is User/Bass.wex when that exists, else Bass.wex directly in the presets
    // folder, existing or not.
    if (! text.containsChar ('/'))
    {
        if (const auto user = existingPresetFile ("User/" + text); user != juce::File())
            return user;

        return insidePresetsFolder (text);
    }

    // With no exact file, "user/Bass" is retried as "User/Bass".
    const auto canonical = pikfold::canonicalisePresetFolder (text);

    if (const auto existing = existingPresetFile (canonical); existing != juce::File())
        return existing;

    return insidePresetsFolder (canonical);
}

juce::File PresetManager::presetIdToFile (const juce::String& idToResolve) const
{
    auto id = idToResolve.trim();

    if (id.isEmpty())
        return {};

    if (id.endsWithIgnoreCase (pikfold::presetExtension))
        id = cutAtLastExtension (id);

    id = withoutLeadingSlashes (id.replaceCharacter ('\\', '/'));

    if (isRefusedPath (id))
        return {};

    // Only ids below Factory or User resolve; a bare name gives an empty file, unlike
    // resolvePresetFile.
    if (! (id.startsWithIgnoreCase ("Factory/") || id.startsWithIgnoreCase ("User/")))
        return {};

    if (const auto exact = existingPresetFile (id); exact != juce::File())
        return exact;

    const auto canonical = pikfold::canonicalisePresetFolder (id);

    if (const auto existing = existingPresetFile (canonical); existing != juce::File())
        return existing;

    return insidePresetsFolder (canonical);
}

//==============================================================================
bool PresetManager::loadPresetFile (const juce::File& file)
{
    // Nothing in the live state changes until every check through completeStateTree has passed;
    // any failure returns false with the parameters untouched.
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    juce::String text;

    // Files over one MiB, or not decodable as the accepted text encodings, are refused.
    if (! pikfold::presetfs::readTextFile (file, pikfold::presetfs::maxPresetFileBytes, text))
        return false;

    const auto xml = pikfold::parseDocumentText (text);   // no DOCTYPE, bounded markup

    if (xml == nullptr || ! pikfold::checkStateXml (*xml, state, { "pikFOLDPreset" }))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return false;

    const auto stateType = state.state.getType();

    // A root of another type is rebuilt under the live state's type, keeping its properties and
    // copies of its children.
    if (tree.getType() != stateType)
    {
        juce::ValueTree retyped (stateType);
        retyped.copyPropertiesFrom (tree, nullptr);

        for (const auto& child : tree)
            retyped.appendChild (child.createCopy(), nullptr);

        tree = retyped;
    }

    tree.removeProperty ("isStateA", nullptr);

    // Flatten: the PARAMs of STATE wrappers become direct children.
    juce::Array<juce::ValueTree> params;
    pikfold::collectParamChildren (tree, params);
    // The PARAMs are copied back because those found inside STATE wrappers still have those
    // wrappers as parents and cannot be appended as they are.
    tree.removeAllChildren (nullptr);

    for (const auto& param : params)
        tree.appendChild (param.createCopy(), nullptr);

    if (! pikfold::completeStateTree (tree, state, {}))
        return false;

    // The bypass stored in the file never reaches the parameter.
    if (auto* bypass = state.getParameter (bypassId))
        pikfold::setParamChild (tree, bypassId.toString(), bypass->convertFrom0to1 (bypass->getValue()));

    // The load counts as successful even when no value applied.
    applyParamValues (tree);
    return true;
}

bool PresetManager::applyParamValues (const juce::ValueTree& tree)
{
    juce::Array<juce::ValueTree> params;
    pikfold::collectParamChildren (tree, params);

    bool applied = false;

    for (const auto& param : params)
    {
        const auto id = param.getProperty ("id").toString().trim();

        if (id.isEmpty() || id == bypassId.toString())
            continue;

        auto* parameter = state.getParameter (id);

        if (parameter == nullptr)
            continue;

        const auto valueText = param.getProperty ("value").toString().trim();

        if (valueText.isEmpty())
            continue;

        // Text that is not a number reads as 0 and is applied as 0 after snapping.
        const auto value = (float) valueText.getDoubleValue();

        // Catches values that overflow float, such as "1e40", which becomes infinity after the
        // cast.
        if (! std::isfinite (value))
            continue;

        const auto& range = parameter->getNormalisableRange();
        // The value is snapped to the range before normalising, and each parameter notifies the
        // host on its own.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        applied = true;
    }

    return applied;
}

bool PresetManager::ensureDefaultPreset()
{
    const auto factory = presetsRoot.getChildFile ("Factory");
    const auto defaultFile = factory.getChildFile ("Default.wex");

    bool expected = false;

    // Only the first call in the process does the work; later calls just report whether
    // Default.wex exists.
    if (! pikfold::defaultPassDone.compare_exchange_strong (expected, true))
        return defaultFile.existsAsFile();

    if (! factory.isDirectory() && ! factory.createDirectory().wasOk())
        return false;

    for (int i = 0; i < BinaryData::namedResourceCount; ++i)
    {
        const auto* resourceName = BinaryData::resourceNameTable[i];
        const auto* sourceName = BinaryData::sourceFileNameTable[i];

        if (resourceName == nullptr || sourceName == nullptr || *sourceName == 0)
            continue;

        const auto fileName = juce::String (juce::CharPointer_UTF8 (sourceName)).fromLastOccurrenceOf ("\\", false, false);

        // Only embedded resources whose source file name ends in the preset extension are written.
        if (! fileName.endsWithIgnoreCase (pikfold::presetExtension))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);

        if (data == nullptr || size < 1)
            continue;

        const auto target = factory.getChildFile (fileName);

        // Existing embedded presets are kept; Default.wex is always rewritten.
        if (! fileName.equalsIgnoreCase ("Default.wex") && target.existsAsFile())
            continue;

        // A target without write access is skipped silently, as is the outcome of the write below.
        if (! pikfold::presetfs::hasWriteAccess (target.existsAsFile() ? target : factory))
            continue;

        pikfold::presetfs::writeThroughTemporary (target, [data, size] (juce::OutputStream& out)
        {
            // Returns the stream's result, so a short write counts as a failed write.
            return out.write (data, (size_t) size);
        });
    }

    // The embedded Default.wex is then overwritten with the live parameter state.
    const auto result = writePresetFile (defaultFile);
    return result.code == 0 && defaultFile.existsAsFile();
}

//==============================================================================
PresetWriteResult PresetManager::checkPresetTarget (const juce::File& target)
{
    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return { 2, "Failed to create preset parent directory." };

    // An existing target is probed itself; a new one through the folder it would be created in.
    const auto probe = (target != juce::File() && target.existsAsFile()) ? target : folder;

    if (! pikfold::presetfs::hasWriteAccess (probe))
        return { 3, "Write access denied for preset target." };

    return {};
}

PresetWriteResult PresetManager::writePresetFile (const juce::File& target) const
{
    return pikfold::writePresetFile (state, target);
}

juce::File PresetManager::getUserPresetFile (const juce::String& typedName) const
{
    const auto name = pikfold::sanitisePresetName (typedName);

    if (name.isEmpty())
        return {};

    // The file a save of this name replaces, when there is one (its extension
    // may be in other letter case), so that the question before overwriting
    // names the file the save writes.
    if (const auto existing = existingPresetFile ("User/" + name); existing != juce::File())
        return existing;

    // A new file is named with the lower-case extension.
    return pikfold::presetfs::fileBelow (presetsRoot, "User/" + name + pikfold::presetExtension);
}

PresetWriteResult PresetManager::saveUserPreset (const juce::String& typedName, juce::String& outId, juce::File& outFile) const
{
    outId = {};
    outFile = juce::File();

    const auto name = pikfold::sanitisePresetName (typedName);

    if (name.isEmpty())
        return { 1, "Preset name cannot be empty." };

    const auto id = "User/" + name;
    // Names that sanitising keeps can still be refused here: "a..b" contains ".." and gives code
    // 1.
    const auto file = presetIdToFile (id);

    if (file == juce::File())
        return { 1, "Invalid user preset path." };

    auto result = writePresetFile (file);

    if (result.code != 0)
        return result;

    // Even after a successful write, a missing or empty file turns the save into code 6.
    if (! file.existsAsFile() || file.getSize() <= 0)
        return { 6, "We couldn't save your preset. Please try again." };

    outId = id;
    outFile = file;
    return {};
}

bool PresetManager::deleteUserPreset (const juce::String& id) const
{
    if (! id.startsWithIgnoreCase ("User/"))
        return false;

    // The file that loading the id reads: the exactly named one first, so
    // "user/Bass" beside "User/Bass" is "user/Bass.wex".
    const auto file = presetIdToFile (id);

    if (file == juce::File())
        return false;

    // It must lie inside the User folder it was found in, in that folder's
    // letter case and wherever that folder leads when it is a link...
    const auto base = pikfold::presetfs::baseFolderOf (file, presetsRoot);

    // The base is the User folder in the letter case found on disk, so "user/Bass" must lie inside
    // "user", followed through links.
    if (! base.getFileName().equalsIgnoreCase ("User") || ! pikfold::presetfs::isInsideFolder (file, base))
        return false;

    // ... and never inside a Factory folder, also when a User folder leads there.
    if (isInsideFactoryFolder (file))
        return false;

    if (! file.existsAsFile())
        return false;

    return file.deleteFile();
}

bool PresetManager::isInsideFactoryFolder (const juce::File& file) const
{
    // Checks the canonical Factory folder, then every folder directly in the presets folder whose
    // name is "Factory" in any letter case.
    if (pikfold::presetfs::isInsideFolder (file, presetsRoot.getChildFile ("Factory")))
        return true;

    for (const auto& entry : juce::RangedDirectoryIterator (presetsRoot, false, "*", juce::File::findDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase ("Factory")
             && pikfold::presetfs::isInsideFolder (file, entry.getFile()))
            return true;

    return false;
}
