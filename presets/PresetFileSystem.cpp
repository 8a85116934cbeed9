#include "PresetFileSystem.h"

#include "processor/Utf8Text.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#if JUCE_WINDOWS
 #include <process.h>
#else
 #include <unistd.h>
#endif

namespace pikfold::presetfs
{

namespace
{
    std::mutex hooksLock;
    Hooks currentHooks;

    Hooks getHooks()
    {
        const std::lock_guard<std::mutex> lock (hooksLock);
        return currentHooks;
    }

    /** This process's id. */
    juce::int64 processId() noexcept
    {
       #if JUCE_WINDOWS
        return (juce::int64) _getpid();
       #else
        return (juce::int64) getpid();
       #endif
    }

    /** A fresh hidden name beside the target that does not end in the preset
        extension, so no preset scan lists it while it exists. Unique per
        process (process id) and per write within it (a counter), so two
        instances writing the same target at once never share a file. */
    juce::File temporaryFileFor (const juce::File& target)
    {
        static std::atomic<juce::uint32> counter { 0 };
        const auto folder = target.getParentDirectory();

        for (;;)
        {
            const auto unique = juce::String::toHexString (processId()) + "-"
                              + juce::String::toHexString ((juce::int64) counter.fetch_add (1));
            const auto candidate = folder.getChildFile ("." + target.getFileName() + "." + unique + ".tmp");

            if (! candidate.exists())
                return candidate;
        }
    }

    bool moveOverTarget (const juce::TemporaryFile& temporary)
    {
        if (auto hook = getHooks().moveOverTarget)
            return hook (temporary.getFile(), temporary.getTargetFile());

        return temporary.overwriteTargetFileWithTemporary();
    }

    std::filesystem::path resolved (const juce::File& file, bool& ok)
    {
        std::error_code error;
        auto path = std::filesystem::weakly_canonical (std::filesystem::path (file.getFullPathName().toStdString()), error);
        ok = ! error && path.is_absolute();
        return path;
    }
}

//==============================================================================
void setHooks (Hooks hooks)
{
    const std::lock_guard<std::mutex> lock (hooksLock);
    currentHooks = std::move (hooks);
}

void clearHooks()
{
    setHooks ({});
}

bool hasWriteAccess (const juce::File& fileOrFolder)
{
    if (auto hook = getHooks().hasWriteAccess)
        return hook (fileOrFolder);

    return fileOrFolder.hasWriteAccess();
}

WriteOutcome writeThroughTemporary (const juce::File& target,
                                    const std::function<bool (juce::OutputStream&)>& writeContent)
{
    // The temporary file is deleted when this object goes, whatever happened.
    const juce::TemporaryFile temporary (target, temporaryFileFor (target));
    juce::int64 written = 0;

    {
        juce::FileOutputStream out (temporary.getFile(), 32768);

        if (! out.openedOk())
            return WriteOutcome::openFailed;

        const bool contentOk = writeContent (out);
        out.flush();

        if (! contentOk || out.getStatus().failed())
            return WriteOutcome::writeFailed;

        written = out.getPosition();
    }

    // The new content is checked before it replaces anything: the temporary
    // file holds every byte written.
    if (written <= 0 || ! temporary.getFile().existsAsFile() || temporary.getFile().getSize() != written)
        return WriteOutcome::writeFailed;

    if (! moveOverTarget (temporary))
        return WriteOutcome::moveFailed;

    // Another instance may have moved its own file over the target right after
    // this one (the last move wins), so its size proves nothing; a target that
    // is there and not empty does.
    if (! target.existsAsFile() || target.getSize() <= 0)
        return WriteOutcome::missingAfterMove;

    return WriteOutcome::written;
}

bool readTextFile (const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    text = {};

    if (! file.existsAsFile())
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // Read up to the end of the file that was opened. The framework's block
    // read stops at the size the path has now, which is another file's once
    // another instance has moved a new preset over this one meanwhile: the
    // text came back cut off and the load failed.
    juce::MemoryBlock data;

    {
        juce::MemoryOutputStream collected (data, false);
        char buffer[8192];

        for (;;)
        {
            const auto count = in.read (buffer, (int) sizeof (buffer));

            if (count <= 0)
                break;

            collected.write (buffer, (size_t) count);

            if ((juce::int64) collected.getDataSize() > maxBytes)
                return false;
        }
    }

    if (in.getStatus().failed())
        return false;

    // UTF-16 with a byte-order mark is decoded by the framework; anything else
    // must be strictly valid UTF-8: the framework's string functions read past
    // the end of a cut-off multi-byte sequence and write past the end of a
    // buffer when copying an overlong one.
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = (int) data.getSize();
    const bool utf16 = size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                                      || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));

    if (! utf16 && ! pikfold::isStrictUtf8 (bytes, (size_t) size))
        return false;

    // A UTF-8 byte-order mark is dropped here: the framework's decoder reads
    // one byte past the data when nothing follows the mark.
    if (! utf16 && size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        text = juce::String::fromUTF8 (bytes + 3, size - 3);
    else
        text = juce::String::createStringFromData (bytes, size);

    return true;
}

bool isInsidePresetsFolder (const juce::File& file, const juce::File& presetsRoot)
{
    if (file == juce::File() || presetsRoot == juce::File() || ! file.isAChildOf (presetsRoot))
        return false;

    if (isInsideFolder (file, presetsRoot))
        return true;

    // Below a User or Factory folder in any letter case ("user" beside
    // "User" on a case-sensitive file system): inside that folder as it
    // resolves, so that each may be a link.
    const auto base = baseFolderOf (file, presetsRoot);
    return base != juce::File() && isInsideFolder (file, base);
}

juce::File baseFolderOf (const juce::File& file, const juce::File& presetsRoot)
{
    const auto relative = file.getRelativePathFrom (presetsRoot);
    const auto separator = juce::File::getSeparatorString();

    if (! relative.contains (separator))
        return {};

    const auto top = relative.upToFirstOccurrenceOf (separator, false, false);

    if (top.equalsIgnoreCase ("User") || top.equalsIgnoreCase ("Factory"))
        return presetsRoot.getChildFile (top);

    return {};
}

juce::File fileBelow (const juce::File& folder, const juce::String& relativePath)
{
    // The framework's getChildFile reads a path that begins with '~' or the
    // separator as absolute; behind "./" neither is at the start, and the
    // framework drops the "./" itself.
    return folder.getChildFile ("./" + relativePath);
}

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    if (file == juce::File() || folder == juce::File())
        return false;

    bool fileOk = false, folderOk = false;
    const auto filePath = resolved (file, fileOk);
    const auto folderPath = resolved (folder, folderOk);

    if (! fileOk || ! folderOk)
        return false;

    auto f = filePath.begin();

    for (auto& part : folderPath)
    {
        if (part.empty())
            continue;   // a trailing separator

        if (f == filePath.end() || *f != part)
            return false;

        ++f;
    }

    // At least one real component below the folder.
    for (; f != filePath.end(); ++f)
        if (! f->empty())
            return true;

    return false;
}

} // namespace pikfold::presetfs
