#include "ParameterText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pikfold
{

namespace
{
    bool endsWithNoCase (const juce::String& s, const char* suffix)
    {
        return s.endsWithIgnoreCase (suffix);
    }

    juce::String dropEnd (const juce::String& s, int count)
    {
        return s.dropLastCharacters (juce::jmin (count, s.length()));
    }

    // The leading number of a text, anything after it ignored, no number 0 (as
    // String::getDoubleValue reads it, without its integer overflow on long
    // exponents and independent of the C locale).
    double readLeadingNumber (const juce::String& text)
    {
        const auto utf8 = text.trimStart().toStdString();
        const char* begin = utf8.data();
        const char* end = begin + utf8.size();
        bool negative = false;

        if (begin < end && (*begin == '+' || *begin == '-'))
            negative = (*begin++ == '-');

        if (begin < end && (*begin == '+' || *begin == '-'))
            return 0.0;

        double value = 0.0;
        const auto [ptr, error] = std::from_chars (begin, end, value, std::chars_format::general);

        if (error != std::errc())
            return 0.0;

        return negative ? -value : value;
    }

    // A plain decimal number: an optional leading sign, digits, at most one point.
    // Also counts the digits before the point that follow its leading zeros.
    bool isPlainDecimal (const juce::String& s, int& significantIntegerDigits)
    {
        bool sawDigit = false, sawPoint = false, sawNonZero = false;
        int index = 0;
        significantIntegerDigits = 0;

        for (auto p = s.getCharPointer(); ! p.isEmpty(); ++index)
        {
            const auto c = p.getAndAdvance();

            if (c >= '0' && c <= '9')
            {
                sawDigit = true;
                sawNonZero = sawNonZero || c != '0';

                if (sawNonZero && ! sawPoint)
                    ++significantIntegerDigits;
            }
            else if ((c == '+' || c == '-') && index == 0)
                continue;
            else if (c == '.' && ! sawPoint)
                sawPoint = true;
            else
                return false;
        }

        return sawDigit;
    }

    /** The largest finite float has 39 digits before the point. */
    constexpr int maxFloatIntegerDigits = std::numeric_limits<float>::max_exponent10 + 1;
}

float parseParameterText (const juce::String& text)
{
    auto s = text.trim();

    if (s.endsWithChar ('%'))                  s = dropEnd (s, 1).trim();
    else if (endsWithNoCase (s, "db"))         s = dropEnd (s, 2).trim();
    else if (endsWithNoCase (s, "ms"))         s = dropEnd (s, 2).trim();
    else if (endsWithNoCase (s, "khz"))        s = juce::String (readLeadingNumber (dropEnd (s, 3).trim()) * 1000.0);
    else if (endsWithNoCase (s, "hz"))         s = dropEnd (s, 2).trim();
    else if (endsWithNoCase (s, "sec"))        s = dropEnd (s, 3).trim();
    else if (endsWithNoCase (s, "s"))          s = dropEnd (s, 1).trim();
    else if (endsWithNoCase (s, "x"))          s = dropEnd (s, 1).trim();

    int significantIntegerDigits = 0;

    if (s.isEmpty() || ! isPlainDecimal (s, significantIntegerDigits))
        return 0.0f;

    // A number too large for a float counts as not finite, like "inf". Decided
    // from the digits when there are more than any float has: the framework's
    // reader misreads more than 1017 integer digits (a 1 with 1500 zeros came
    // out as 1e17).
    if (significantIntegerDigits > maxFloatIntegerDigits)
        return 0.0f;

    const auto v = s.getDoubleValue();

    if (! std::isfinite (v) || std::abs (v) > (double) std::numeric_limits<float>::max())
        return 0.0f;

    return static_cast<float> (v);
}

juce::String decibelsToText (float value, int)
{
    auto s = juce::String (static_cast<double> (value), 2);

    if (s == "-0.00")
        s = "0.00";

    return s + " dB";
}

float textToDecibels (const juce::String& text)      { return parseParameterText (text); }

juce::String millisecondsToText (float value, int)
{
    return juce::String (static_cast<double> (value), 2) + " ms";
}

float textToMilliseconds (const juce::String& text)  { return parseParameterText (text); }

juce::String percentToText (float value, int)
{
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 100.0f, value))) + "%";
}

float textToPercent (const juce::String& text)
{
    return juce::jlimit (0.0f, 100.0f, parseParameterText (text));
}

juce::String fractionToPercentText (float value, int)
{
    const float percent = juce::jlimit (0.0f, 1.0f, value) * 100.0f;
    return juce::String (juce::roundToInt (percent)) + "%";
}

float percentTextToFraction (const juce::String& text)
{
    const float fraction = parseParameterText (text) / 100.0f;
    return juce::jlimit (0.0f, 1.0f, fraction);
}

juce::String hertzToText (float value, int)
{
    return juce::String (juce::roundToInt (value)) + " Hz";
}

float textToHertz (const juce::String& text)         { return parseParameterText (text); }

juce::String onOffToText (bool value, int)           { return value ? "On" : "Off"; }

bool textToOnOff (const juce::String& text)
{
    const auto t = text.trim();
    return t.equalsIgnoreCase ("on") || t.equalsIgnoreCase ("true") || t == "1";
}

juce::String polarityToText (bool value, int)        { return value ? "On" : "Off"; }

bool textToPolarity (const juce::String& text)
{
    return text.containsIgnoreCase ("on") || text.containsIgnoreCase ("flip") || text.contains ("180");
}

} // namespace pikfold
