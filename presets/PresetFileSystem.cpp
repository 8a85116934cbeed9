#include "PresetFileSystem.h"

#include <filesystem>
#include <mutex>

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

    /** A fresh hidden name beside the target that does not end in the preset
        extension, so no preset scan lists it while it exists. */
    juce::File temporaryFileFor (const juce::File& target)
    {
        const auto folder = target.getParentDirectory();

        for (;;)
        {
            const auto random = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
            const auto candidate = folder.getChildFile ("." + target.getFileName() + "." + random + ".tmp");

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

    /** Deepest element nesting of the text, or -1 once it passes `limit`.
        Comments, CDATA sections, processing instructions and quoted attribute
        values are skipped; anything malformed is left to the parser. */
    int nestingDepth (const juce::String& text, int limit)
    {
        auto p = text.getCharPointer();
        int depth = 0, deepest = 0;

        auto skipPast = [&p] (const char* terminator)
        {
            const auto length = (int) std::strlen (terminator);

            while (! p.isEmpty() && p.compareUpTo (juce::CharPointer_ASCII (terminator), length) != 0)
                ++p;

            if (! p.isEmpty())
                p += length;
        };

        while (! p.isEmpty())
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)         { skipPast ("-->"); continue; }
            if (p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)    { skipPast ("]]>"); continue; }
            if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)           { skipPast ("?>"); continue; }

            const bool closing = p[1] == '/';
            juce::juce_wchar previous = 0;
            juce::juce_wchar quote = 0;
            ++p;

            while (! p.isEmpty())
            {
                const auto c = *p;
                ++p;

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (closing)
                depth = juce::jmax (0, depth - 1);
            else if (previous != '/')
                deepest = juce::jmax (deepest, ++depth);
            else
                deepest = juce::jmax (deepest, depth + 1);

            if (deepest > limit)
                return -1;
        }

        return deepest;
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

    if (! moveOverTarget (temporary))
        return WriteOutcome::moveFailed;

    // Done only when what is there now has the size just written.
    if (! target.existsAsFile() || target.getSize() != written || written <= 0)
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

    juce::MemoryBlock data;
    const auto bytesRead = in.readIntoMemoryBlock (data, maxBytes + 1);

    if (bytesRead > (size_t) maxBytes || in.getStatus().failed())
        return false;

    text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    return true;
}

std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text)
{
    // A preset is root, STATE, state element and PARAM at the deepest.
    constexpr int deepestAccepted = 8;

    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    if (nestingDepth (text, deepestAccepted) < 0)
        return {};

    return juce::parseXML (text);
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
