#include "SizeSettings.h"

#include "SizeTable.h"

#include <cstring>
#include <filesystem>

namespace wexRescale
{

namespace
{
    const juce::String percentKey ("percent");

    // Tags and attributes of the framework's XML properties format.
    const juce::String documentTag ("PROPERTIES");
    const juce::String valueTag ("VALUE");
    const juce::String nameAttribute ("name");
    const juce::String valueAttribute ("val");

    // A settings document is a few dozen bytes with two elements.
    constexpr int maxSettingsBytes = 16 * 1024;
    constexpr int maxSettingsMarkup = 64;

    /** Whether the framework's parser may be given the text. It reads
        external entities from the disk and expands entity definitions without
        end, can loop for ever on a processing instruction inside an element
        and read past the end of the text on a cut-off reference; none of that
        ever appears in a file this module writes. Allowed: ASCII, at most a
        leading XML declaration, the five predefined entities, bounded markup. */
    bool isPlainSettingsText (const char* bytes, int size)
    {
        int markup = 0;

        for (int i = 0; i < size; ++i)
        {
            const auto c = (unsigned char) bytes[i];

            if (c == 0 || c > 0x7e || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
                return false;

            if (c == '<')
            {
                if (++markup > maxSettingsMarkup)
                    return false;

                const char next = i + 1 < size ? bytes[i + 1] : 0;

                if (next == '!')
                    return false;   // DOCTYPE, comment, CDATA

                if (next == '?')
                {
                    for (int j = 0; j < i; ++j)
                        if (! juce::CharacterFunctions::isWhitespace (bytes[j]))
                            return false;   // only a leading declaration
                }
            }
            else if (c == '&')
            {
                // Compared as bytes: the bytes after it are not checked yet and
                // may be anything, which a juce::String must never be built from.
                const auto isEntityHere = [&] (const char* entity)
                {
                    const auto length = (int) std::strlen (entity);
                    return size - i >= length && std::memcmp (bytes + i, entity, (size_t) length) == 0;
                };

                if (! (isEntityHere ("&amp;") || isEntityHere ("&lt;") || isEntityHere ("&gt;")
                        || isEntityHere ("&quot;") || isEntityHere ("&apos;")))
                    return false;
            }
        }

        return true;
    }

    /** The file's document when it is a plain settings document, else null. */
    std::unique_ptr<juce::XmlElement> readSettingsDocument (const juce::File& file)
    {
        // A FIFO or device in the file's place would block the open or never end.
        std::error_code error;

        if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
            return {};

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return {};

        juce::MemoryBlock data;
        const auto bytesRead = in.readIntoMemoryBlock (data, maxSettingsBytes + 1);

        if (bytesRead > (size_t) maxSettingsBytes || in.getStatus().failed())
            return {};

        auto* bytes = static_cast<const char*> (data.getData());
        auto size = (int) data.getSize();

        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        {
            bytes += 3;
            size -= 3;
        }

        if (! isPlainSettingsText (bytes, size))
            return {};

        auto document = juce::parseXML (juce::String (bytes, (size_t) size));

        if (document == nullptr || ! document->hasTagName (documentTag))
            return {};

        return document;
    }

    /** The last VALUE of the key (a later one replaces an earlier one on reading). */
    juce::XmlElement* findValue (juce::XmlElement& document, const juce::String& key)
    {
        juce::XmlElement* found = nullptr;

        for (auto* e : document.getChildWithTagNameIterator (valueTag))
            if (e->getStringAttribute (nameAttribute) == key)
                found = e;

        return found;
    }
}

juce::PropertiesFile::Options settingsOptions (const juce::String& settingsName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = settingsName;
    options.filenameSuffix = "settings";
    options.folderName = "wexLAB";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File settingsFileFor (const juce::PropertiesFile::Options& options)
{
    // Built here rather than by Options::getDefaultFile, which on Linux puts
    // the folder straight into the home folder instead of ~/.config.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile (options.folderName)
               .getChildFile (options.applicationName + "." + options.filenameSuffix);
}

int percentFromStoredText (const juce::String& text)
{
    // Saturates far above any table size, so that a long run of digits
    // cannot overflow.
    constexpr int saturated = 1000000;
    int value = 0, digits = 0;

    for (auto p = text.getCharPointer(); *p >= '0' && *p <= '9'; ++p, ++digits)
        value = juce::jmin (value * 10 + (int) (*p - '0'), saturated);

    return digits > 0 && isTableSize (value) ? value : defaultSize;
}

int readStoredPercent (const juce::File& file)
{
    const auto document = readSettingsDocument (file);

    if (document == nullptr)
        return defaultSize;

    const auto* value = findValue (*document, percentKey);

    if (value == nullptr || value->getNumChildElements() > 0)
        return defaultSize;

    return percentFromStoredText (value->getStringAttribute (valueAttribute));
}

bool writeStoredPercent (const juce::File& file, int percent)
{
    const juce::String text (percent);
    auto document = readSettingsDocument (file);

    if (document != nullptr)
    {
        if (const auto* value = findValue (*document, percentKey))
            if (value->getNumChildElements() == 0 && value->getStringAttribute (valueAttribute) == text)
                return true;   // nothing to write

        while (auto* old = findValue (*document, percentKey))
            document->removeChildElement (old, true);
    }
    else
    {
        document = std::make_unique<juce::XmlElement> (documentTag);
    }

    auto* value = document->createNewChildElement (valueTag);
    value->setAttribute (nameAttribute, percentKey);
    value->setAttribute (valueAttribute, text);

    if (! file.getParentDirectory().createDirectory())
        return false;

    // Written to a temporary file beside the target, then moved over it.
    return document->writeTo (file, {});
}

} // namespace wexRescale
