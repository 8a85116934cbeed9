#include "PresetNames.h"

#include <cwctype>

namespace pikfold
{

namespace
{
    bool isSpace (juce::juce_wchar c)
    {
        return std::iswspace ((wint_t) c) != 0;
    }

    bool isUnusableName (const juce::String& name)
    {
        return name.isEmpty() || name == "." || name == "..";
    }

    juce::String withoutTrailingDotsAndSpaces (juce::String name)
    {
        while (name.isNotEmpty() && (name.getLastCharacter() == '.' || name.getLastCharacter() == ' '))
            name = name.dropLastCharacters (1);

        return name.trim();
    }

    bool isDeviceName (const juce::String& name)
    {
        const auto stem = name.toUpperCase().upToFirstOccurrenceOf (".", false, false);

        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
            return true;

        return stem.length() == 4
            && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
            && stem[3] >= '1' && stem[3] <= '9';
    }
}

juce::String normalisePresetPath (const juce::String& relativePath)
{
    auto path = relativePath.trim().replaceCharacter ('\\', '/');

    while (path.startsWithChar ('/'))
        path = path.substring (1);

    while (path.contains ("//"))
        path = path.replace ("//", "/");

    return path;
}

juce::String sanitisePresetName (const juce::String& typedName)
{
    auto name = typedName.trim();

    if (name.endsWithIgnoreCase (presetExtension))
        name = name.dropLastCharacters (4).trim();

    if (name.isEmpty())
        return {};

    // Control and path characters become spaces; runs of white space one space.
    juce::String cleaned;
    bool inSpace = false;

    for (auto c : name)
    {
        if (c < 0x20 || juce::String ("\"*/:<>?\\|").containsChar (c))
            c = ' ';

        if (isSpace (c))
        {
            if (! inSpace)
                cleaned << ' ';

            inSpace = true;
        }
        else
        {
            cleaned << juce::String::charToString (c);
            inSpace = false;
        }
    }

    name = withoutTrailingDotsAndSpaces (cleaned.trim());

    if (isUnusableName (name))
        return {};

    if (name.length() > 64)
    {
        name = withoutTrailingDotsAndSpaces (name.substring (0, 64).trim());

        if (isUnusableName (name))
            return {};
    }

    if (isDeviceName (name))
        return {};

    return name;
}

juce::String canonicalisePresetFolder (const juce::String& id)
{
    const auto slash = id.indexOfChar ('/');

    if (slash < 0)
        return id;

    const auto folder = id.substring (0, slash);

    for (auto* canonical : { "Factory", "User" })
        if (folder.equalsIgnoreCase (canonical))
            return canonical + id.substring (slash);

    return id;
}

bool hasHomeComponent (const juce::String& id)
{
    juce::StringArray parts;
    parts.addTokens (id, "/", {});

    for (auto& part : parts)
        if (part.startsWithChar ('~'))
            return true;

    return false;
}

} // namespace pikfold
