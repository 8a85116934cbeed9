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

    /** Drops trailing dots and spaces and a trailing ".wex" in any letter
        case, again and again until none is left: "Bass.wex.wex." and
        "Bass.WEX.wex" both end as "Bass", so a clean name never ends in the
        extension (it would name one file for the question before replacing
        and another for the save, which strips one more). */
    juce::String withoutTrailingExtensionDotsAndSpaces (juce::String name)
    {
        for (;;)
        {
            auto shorter = name.trim();

            while (shorter.isNotEmpty() && (shorter.getLastCharacter() == '.' || shorter.getLastCharacter() == ' '))
                shorter = shorter.dropLastCharacters (1);

            if (shorter.endsWithIgnoreCase (presetExtension))
                shorter = shorter.dropLastCharacters (4);

            if (shorter == name)
                return name;

            name = shorter;
        }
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
    auto name = withoutTrailingExtensionDotsAndSpaces (typedName);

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

    name = withoutTrailingExtensionDotsAndSpaces (cleaned);

    if (isUnusableName (name))
        return {};

    if (name.length() > 64)
    {
        name = withoutTrailingExtensionDotsAndSpaces (name.substring (0, 64));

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

} // namespace pikfold
