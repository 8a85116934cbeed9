/*
 * Tests the text side of the parameters. parseParameterText reads a number with at most one unit
 * suffix, multiplies kHz by 1000, and returns 0 for any text it refuses. The formatters round to
 * their own precision and clamp. The text-to-value functions clamp percents and fractions. The
 * on/off and polarity readers accept their own sets of words. The last test sends typed text
 * through each live parameter's own conversions and back to display text.
 */
#include "processor/ParameterText.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pikfold;

TEST (ParameterText, ParsesNumbersWithOneUnitSuffixAndRefusesEverythingElse)
{
    struct Case { std::string text; float expected; };
    // A refused text gives 0, the same as a typed 0, so each refused row expects 0.0f. The largest
    // float is accepted exactly, but 2^128, 40-digit integers and overflowing doubles are refused.
    // A unit is matched in any letter case, as with "DB".
    const Case cases[] = {
        { " 12 dB", 12.0f }, { "-3.5db", -3.5f }, { "50 %", 50.0f }, { "1.5 kHz", 1500.0f },
        { "2kHz", 2000.0f }, { "250 Hz", 250.0f }, { "0.5 sec", 0.5f }, { "5ms", 5.0f },
        { "3 s", 3.0f }, { "2x", 2.0f }, { "+7", 7.0f }, { "-.5", -0.5f }, { "5.", 5.0f },
        { "1e3", 0.0f }, { "1,5", 0.0f }, { "12 dB dB", 0.0f }, { "abc", 0.0f }, { "", 0.0f },
        { "-", 0.0f }, { ".", 0.0f }, { "%", 0.0f }, { "1..2", 0.0f }, { "2-3", 0.0f },
        { "1000 kHz", 0.0f },           // a million comes out in exponent form
        { "12.3456789 kHz", 12345.7f },  // six significant digits
        { "nan", 0.0f }, { "inf", 0.0f }, { "-inf dB", 0.0f }, { "NaN %", 0.0f },
        { "1" + std::string (400, '0'), 0.0f }, // overflows a double
        { "340282366920938463463374607431768211456", 0.0f },        // 2^128: too large for a float
        { "-340282366920938463463374607431768211456 dB", 0.0f },
        { "340282346638528859811704183484516925440", std::numeric_limits<float>::max() },
        { "\t-12.25 DB \n", -12.25f },
        { "1e3 kHz", 0.0f }, { "0.5e1kHz", 5000.0f }, { "+2 kHz", 2000.0f }, { "--2 kHz", 0.0f },
        { "2 apples kHz", 2000.0f }, { "abc kHz", 0.0f }, { "1e99999 kHz", 0.0f },
        { "22201e2222222901AukHz", 0.0f }, // an exponent beyond int range
        { "ms", 0.0f }, { "kHz", 0.0f }, { "x", 0.0f },
        // More integer digits than the framework's reader can take (it read these as 1e17).
        { "1" + std::string (1500, '0'), 0.0f }, { "1" + std::string (1017, '0'), 0.0f },
        { "-1" + std::string (1500, '0') + " dB", 0.0f }, { "1" + std::string (1500, '0') + ".5 %", 0.0f },
        { "1" + std::string (1500, '0') + " kHz", 0.0f },
        { "3402823466385288598117041834845169254400", 0.0f },  // 40 digits: beyond a float
        { std::string (2000, '0') + "12 dB", 12.0f },          // leading zeros are not digits of the value
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("'" + c.text + "'");
        EXPECT_FLOAT_EQ (parseParameterText (juce::String (c.text)), c.expected);
    }
}

TEST (ParameterText, ValueToTextForEveryKind)
{
    struct Case { juce::String (*fn) (float, int); float value; const char* expected; };
    // Decibels and milliseconds use two decimals. A small negative number that rounds to zero is
    // shown as "0.00", but -0.006 becomes "-0.01". Percent and hertz round halves to even: 49.5
    // and 50.5 both give 50, 51.5 gives 52, and 10.5 gives 10. Percents clamp to 0 to 100, and
    // fractions are scaled by 100 first, so 0.125 gives 12.
    const Case cases[] = {
        { decibelsToText, -0.001f, "0.00 dB" }, { decibelsToText, -0.004f, "0.00 dB" },
        { decibelsToText, -12.0f, "-12.00 dB" }, { decibelsToText, 3.456f, "3.46 dB" },
        { decibelsToText, 24.0f, "24.00 dB" }, { decibelsToText, -0.006f, "-0.01 dB" },
        { millisecondsToText, 1.005f, "1.00 ms" }, { millisecondsToText, 6.0f, "6.00 ms" },
        { millisecondsToText, 0.0f, "0.00 ms" },
        { percentToText, 49.5f, "50%" }, { percentToText, 50.5f, "50%" }, { percentToText, 51.5f, "52%" },
        { percentToText, 120.0f, "100%" }, { percentToText, -3.0f, "0%" },
        { fractionToPercentText, 0.5f, "50%" }, { fractionToPercentText, -1.0f, "0%" },
        { fractionToPercentText, 0.125f, "12%" }, { fractionToPercentText, 2.0f, "100%" },
        { hertzToText, 49.6f, "50 Hz" }, { hertzToText, 2000.0f, "2000 Hz" }, { hertzToText, 10.5f, "10 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        // The length argument of 3 does not shorten the result, as "-12.00 dB" shows.
        EXPECT_EQ (c.fn (c.value, 3), c.expected);
    }

    EXPECT_EQ (onOffToText (true, 0), "On");
    EXPECT_EQ (onOffToText (false, 0), "Off");
    EXPECT_EQ (polarityToText (true, 0), "On");
    EXPECT_EQ (polarityToText (false, 0), "Off");
}

TEST (ParameterText, TextToValueClampsPercentsAndFractions)
{
    EXPECT_FLOAT_EQ (textToPercent ("150"), 100.0f);
    EXPECT_FLOAT_EQ (textToPercent ("-5 %"), 0.0f);
    EXPECT_FLOAT_EQ (textToPercent ("42.5%"), 42.5f);
    EXPECT_FLOAT_EQ (percentTextToFraction ("150"), 1.0f);
    EXPECT_FLOAT_EQ (percentTextToFraction ("-20 %"), 0.0f);
    EXPECT_FLOAT_EQ (percentTextToFraction ("57 %"), 0.57f);
    EXPECT_FLOAT_EQ (textToDecibels ("-6 dB"), -6.0f);
    EXPECT_FLOAT_EQ (textToMilliseconds ("2.5 ms"), 2.5f);
    EXPECT_FLOAT_EQ (textToHertz ("1.2 kHz"), 1200.0f);
}

TEST (ParameterText, OnOffAndPolarityWords)
{
    struct Case { const char* text; bool onOff; bool polarity; };
    // The on/off reader accepts "on", "true" and "1" in any case and with blanks trimmed, but not
    // "yes" or "01". Polarity reads a different set, where "PH 180", "flip" and "none" count as on
    // but "TRUE" and "1" do not.
    const Case cases[] = {
        { " On ", true, true }, { "TRUE", true, false }, { "1", true, false }, { "yes", false, false },
        { "01", false, false }, { "PH 180", false, true }, { "flip", false, true }, { "Off", false, false },
        { "none", false, true }, { "", false, false }, { "on", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (textToOnOff (c.text), c.onOff);
        EXPECT_EQ (textToPolarity (c.text), c.polarity);
    }
}

TEST (ParameterText, ParametersConvertThroughTheirOwnTextFunctions)
{
    PikFOLDAudioProcessor processor;
    auto& state = processor.valueTreeState;

    struct Case { const char* id; const char* typed; const char* shown; };
    // Out-of-range values clamp, so 99 dB shows as 24 and 1 kHz of bass frequency shows as 240 Hz.
    // Junk and "nan" give 0, so outputGain shows 0.00 dB and globalMix shows 0%. The typed 2.345
    // ms is shown as 2.35.
    const Case cases[] = {
        { "inputGain", "-6 dB", "-6.00 dB" },      { "inputGain", "99", "24.00 dB" },
        { "outputGain", "junk", "0.00 dB" },       { "outputGain", "-40", "-36.00 dB" },
        { "headroom", "25 %", "25%" },             { "headroom", "150", "100%" },
        { "msDelayForPhase", "2.345 ms", "2.35 ms" }, { "msDelayForPhase", "9", "6.00 ms" },
        { "globalMix", "70%", "70%" },             { "globalMix", "nan", "0%" },
        { "clipMode", "AGGRO", "AGGRO" },          { "clipMode", "SAFE", "SAFE" },
        { "bassFrequency", "100 Hz", "100 Hz" },   { "bassFrequency", "1 kHz", "240 Hz" },
        { "bassFrequency", "3", "10 Hz" },          { "mainDriveFrequency", "6.5 kHz", "6500 Hz" },
        { "mainDriveAmount", "30 %", "30%" },      { "bypassOn", "on", "On" },
        { "trafoOn", "off", "Off" },               { "wetPolarity", "flip", "On" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + c.typed);
        auto* p = state.getParameter (c.id);
        ASSERT_NE (p, nullptr);
        // Whatever is typed, the normalised value must stay within 0 to 1.
        const float normalised = p->getValueForText (c.typed);
        EXPECT_GE (normalised, 0.0f);
        EXPECT_LE (normalised, 1.0f);
        EXPECT_EQ (p->getText (normalised, 50), c.shown);
    }
}
