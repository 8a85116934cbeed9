#include "TypedValue.h"

namespace pikfoldhost
{

std::optional<double> readPlainNumber (const juce::String& text)
{
    const auto s = text.trim();
    bool digitSeen = false, pointSeen = false;

    for (int i = 0; i < s.length(); ++i)
    {
        const auto c = s[i];

        if (c >= '0' && c <= '9')
            digitSeen = true;
        else if ((c == '+' || c == '-') && i == 0)
            continue;
        else if (c == '.' && ! pointSeen)
            pointSeen = true;
        else
            return std::nullopt;
    }

    if (! digitSeen)
        return std::nullopt;

    // Only digits, one point and a leading sign are left: the reading is exact
    // (a number too long for a double reads as an infinity of its sign).
    return s.getDoubleValue();
}

std::optional<double> readNumberWithUnit (const juce::String& text, const std::vector<TypedUnit>& units)
{
    const auto s = text.trim();

    // The longest unit first, so that "kHz" is not read as "Hz" after a "k".
    const TypedUnit* matched = nullptr;

    for (const auto& unit : units)
        if (s.endsWithIgnoreCase (unit.text) && (matched == nullptr || unit.text.length() > matched->text.length()))
            matched = &unit;

    if (matched == nullptr)
        return readPlainNumber (s);

    const auto number = readPlainNumber (s.dropLastCharacters (matched->text.length()));

    if (! number.has_value())
        return std::nullopt;

    return *number * matched->factor;
}

std::optional<bool> readSwitchWord (const juce::String& text)
{
    const auto s = text.trim();

    for (const auto* on : { "on", "true", "1" })
        if (s.equalsIgnoreCase (on))
            return true;

    for (const auto* off : { "off", "false", "0" })
        if (s.equalsIgnoreCase (off))
            return false;

    return std::nullopt;
}

int findChoice (const juce::String& text, const juce::StringArray& choices)
{
    const auto s = text.trim();

    for (int i = 0; i < choices.size(); ++i)
        if (s.isNotEmpty() && s.equalsIgnoreCase (choices[i]))
            return i;

    return -1;
}

} // namespace pikfoldhost
