/*
 * Builds the host's parameter layout from the parameter table. createParameterLayout walks the
 * three groups in order and, within each, the table rows of that group, so the host sees
 * parameters grouped and in table order. makeParameter picks the framework parameter class by the
 * row's kind, gives numbers either a centred-log or a linear range, and attaches text conversions
 * chosen by the row's text format. One Attributes object is built per layout and shared by every
 * parameter; each number gets a copy with its own label added.
 */
#include "ParameterLayout.h"

#include "ParameterTable.h"
#include "ParameterText.h"

#include <cmath>

namespace pikfold
{

// Both lambdas ignore the range bounds the framework passes and use the captured ones. Worked
// example for 10 .. 240 Hz centred on 50: p 0.25 gives 10 + 40 * 0.5 = 30 Hz, and p 0.75 gives 50
// * 4.8^0.5, about 109.5 Hz. Needs start < centre < end, or the divisions below are by zero.
juce::NormalisableRange<float> makeCentredLogRange (float start, float end, float centre)
{
    return juce::NormalisableRange<float> (
        start, end,
        [start, centre, end] (float, float, float x)
        {
            // Clamping keeps an out-of-range control position from extrapolating past start or
            // end.
            const float p = juce::jlimit (0.0f, 1.0f, x);

            if (p <= 0.5f)
                return start + (centre - start) * 2.0f * p;

            // At p 0.5 this gives the centre and at p 1 the end, so the two halves meet without a
            // step.
            return centre * std::pow (end / centre, (p - 0.5f) * 2.0f);
        },
        [start, centre, end] (float, float, float value)
        {
            const float w = juce::jlimit (start, end, value);

            if (w <= centre)
                return (w - start) * 0.5f / (centre - start);

            // Inverse of the upper half: 109.5 Hz gives 0.5 + 0.5 * log 2.19 / log 4.8, about
            // 0.75, matching the forward example.
            return 0.5f + 0.5f * std::log (w / centre) / std::log (end / centre);
        });
}

std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices,
                                                                      int defaultIndex)
{
    // Name and id come from the clipMode row; the choices and default index come from the caller.
    const auto& d = parameterAt (kClipMode);
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { d.id, 0 }, d.name, choices, defaultIndex);
}

namespace
{
    /** The seven attribute sets, one per text format (the choice keeps the framework's). */
    struct Attributes
    {
        using FloatAttributes = juce::AudioParameterFloatAttributes;
        using BoolAttributes = juce::AudioParameterBoolAttributes;

        FloatAttributes decibels = FloatAttributes().withStringFromValueFunction (decibelsToText)
                                                    .withValueFromStringFunction (textToDecibels);
        FloatAttributes milliseconds = FloatAttributes().withStringFromValueFunction (millisecondsToText)
                                                        .withValueFromStringFunction (textToMilliseconds);
        FloatAttributes percent = FloatAttributes().withStringFromValueFunction (percentToText)
                                                   .withValueFromStringFunction (textToPercent);
        FloatAttributes fractionPercent = FloatAttributes().withStringFromValueFunction (fractionToPercentText)
                                                           .withValueFromStringFunction (percentTextToFraction);
        FloatAttributes hertz = FloatAttributes().withStringFromValueFunction (hertzToText)
                                                 .withValueFromStringFunction (textToHertz);
        BoolAttributes onOff = BoolAttributes().withStringFromValueFunction (onOffToText)
                                               .withValueFromStringFunction (textToOnOff);
        BoolAttributes polarity = BoolAttributes().withStringFromValueFunction (polarityToText)
                                                  .withValueFromStringFunction (textToPolarity);

        // Only the five number formats have a set here; a toggle or choice format trips the
        // assertion and gets a set with just the label.
        FloatAttributes forNumber (const ParameterDescriptor& d) const
        {
            switch (d.text)
            {
                case TextFormat::decibels:        return decibels.withLabel (d.label);
                case TextFormat::milliseconds:    return milliseconds.withLabel (d.label);
                case TextFormat::percent:         return percent.withLabel (d.label);
                case TextFormat::fractionPercent: return fractionPercent.withLabel (d.label);
                case TextFormat::hertz:           return hertz.withLabel (d.label);
                case TextFormat::onOff:
                case TextFormat::polarity:
                case TextFormat::choiceName:      break;
            }

            jassertfalse; // a number shows as a number
            return FloatAttributes().withLabel (d.label);
        }

        BoolAttributes forToggle (const ParameterDescriptor& d) const
        {
            jassert (d.text == TextFormat::onOff || d.text == TextFormat::polarity);
            // Any format other than polarity falls back to the On/Off text.
            return d.text == TextFormat::polarity ? polarity : onOff;
        }
    };

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterDescriptor& d, const Attributes& attributes)
    {
        const juce::ParameterID id { d.id, 0 };

        switch (d.kind)
        {
            case ParameterKind::toggle:
                // A toggle's default is 0 or 1, so the comparison with 0.5 turns it into the bool.
                return std::make_unique<juce::AudioParameterBool> (id, d.name, d.defaultValue > 0.5f, attributes.forToggle (d));

            case ParameterKind::choice:
                // Every choice row is built with limiterModeChoices; the float default is
                // truncated to the choice index.
                return makeLimiterModeParameter (juce::StringArray (limiterModeChoices, (int) std::size (limiterModeChoices)),
                                                 (int) d.defaultValue);

            case ParameterKind::number:
                break;
        }

        // Only the two frequency rows have a centre; every other number uses the row's step and
        // skew, so only msDelayForPhase snaps, to 0.01 ms.
        const auto range = d.centre > 0.0f ? makeCentredLogRange (d.start, d.end, d.centre)
                                           : juce::NormalisableRange<float> (d.start, d.end, d.interval, d.skew);
        return std::make_unique<juce::AudioParameterFloat> (id, d.name, range, d.defaultValue, attributes.forNumber (d));
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const Attributes attributes;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& g : parameterGroups)
    {
        // The "/" is the separator the framework uses between group names in a parameter's path.
        auto group = std::make_unique<juce::AudioProcessorParameterGroup> (g.id, g.name, "/");

        // Every row's group appears in parameterGroups, so each parameter is added exactly once.
        for (const auto& d : parameterTable)
            if (d.group == g.group)
                group->addChild (makeParameter (d, attributes));

        layout.add (std::move (group));
    }

    return layout;
}

} // namespace pikfold
