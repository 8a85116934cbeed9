#include "ParameterLayout.h"

#include "ParameterIds.h"
#include "ParameterText.h"

#include <cmath>

namespace pikfold
{

juce::NormalisableRange<float> makeCentredLogRange (float start, float end, float centre)
{
    return juce::NormalisableRange<float> (
        start, end,
        [start, centre, end] (float, float, float x)
        {
            const float p = juce::jlimit (0.0f, 1.0f, x);

            if (p <= 0.5f)
                return start + (centre - start) * 2.0f * p;

            return centre * std::pow (end / centre, (p - 0.5f) * 2.0f);
        },
        [start, centre, end] (float, float, float value)
        {
            const float w = juce::jlimit (start, end, value);

            if (w <= centre)
                return (w - start) * 0.5f / (centre - start);

            return 0.5f + 0.5f * std::log (w / centre) / std::log (end / centre);
        });
}

std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices,
                                                                      int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParamId::clipMode, 0 },
                                                         "Limiter Mode", choices, defaultIndex);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Float = juce::AudioParameterFloat;
    using Bool = juce::AudioParameterBool;
    using FloatAttributes = juce::AudioParameterFloatAttributes;
    using BoolAttributes = juce::AudioParameterBoolAttributes;
    using Range = juce::NormalisableRange<float>;

    const auto decibels = FloatAttributes().withLabel ("dB")
                                           .withStringFromValueFunction (decibelsToText)
                                           .withValueFromStringFunction (textToDecibels);
    const auto milliseconds = FloatAttributes().withLabel ("ms")
                                               .withStringFromValueFunction (millisecondsToText)
                                               .withValueFromStringFunction (textToMilliseconds);
    const auto percent = FloatAttributes().withLabel ("%")
                                          .withStringFromValueFunction (percentToText)
                                          .withValueFromStringFunction (textToPercent);
    const auto fractionPercent = FloatAttributes().withLabel ("%")
                                                  .withStringFromValueFunction (fractionToPercentText)
                                                  .withValueFromStringFunction (percentTextToFraction);
    const auto hertz = FloatAttributes().withLabel ("Hz")
                                        .withStringFromValueFunction (hertzToText)
                                        .withValueFromStringFunction (textToHertz);
    const auto onOff = BoolAttributes().withStringFromValueFunction (onOffToText)
                                       .withValueFromStringFunction (textToOnOff);
    const auto polarity = BoolAttributes().withStringFromValueFunction (polarityToText)
                                          .withValueFromStringFunction (textToPolarity);

    auto id = [] (const char* name) { return juce::ParameterID { name, 0 }; };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto general = std::make_unique<juce::AudioProcessorParameterGroup> ("general", "General", "/");
    general->addChild (std::make_unique<Bool> (id (ParamId::bypassOn), "Bypass", false, onOff));
    general->addChild (std::make_unique<Float> (id (ParamId::inputGain), "Input", Range (-24.0f, 24.0f, 0.0f, 1.0f), 0.0f, decibels));
    general->addChild (std::make_unique<Float> (id (ParamId::outputGain), "Output", Range (-36.0f, 36.0f, 0.0f, 1.0f), 0.0f, decibels));
    general->addChild (std::make_unique<Float> (id (ParamId::headroom), "Headroom", Range (0.0f, 1.0f, 0.0f, 1.0f), 0.5f, fractionPercent));
    layout.add (std::move (general));

    auto advanced = std::make_unique<juce::AudioProcessorParameterGroup> ("advanced", "Advanced", "/");
    advanced->addChild (std::make_unique<Bool> (id (ParamId::trafoOn), "Trafo", true, onOff));
    advanced->addChild (std::make_unique<Bool> (id (ParamId::wetPolarity), "Phase Flip", false, polarity));
    advanced->addChild (std::make_unique<Float> (id (ParamId::msDelayForPhase), "Delay (ms)", Range (0.0f, 6.0f, 0.01f, 1.0f), 0.0f, milliseconds));
    advanced->addChild (std::make_unique<Float> (id (ParamId::globalMix), "Global Mix", Range (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, percent));
    advanced->addChild (makeLimiterModeParameter ({ "OFF", "SAFE", "AGGRO" }, 0));
    layout.add (std::move (advanced));

    auto character = std::make_unique<juce::AudioProcessorParameterGroup> ("character", "Character", "/");
    character->addChild (std::make_unique<Float> (id (ParamId::bassFrequency), "LOW Frequency", makeCentredLogRange (10.0f, 240.0f, 50.0f), 50.0f, hertz));
    character->addChild (std::make_unique<Float> (id (ParamId::bassAmplitude), "LOW Reso", Range (0.0f, 100.0f, 0.0f, 1.0f), 0.0f, percent));
    character->addChild (std::make_unique<Float> (id (ParamId::bassDrive), "LOW Drive", Range (0.0f, 100.0f, 0.0f, 1.0f), 0.0f, percent));
    character->addChild (std::make_unique<Float> (id (ParamId::bassDriveAmount), "LOW Mix", Range (0.0f, 1.0f, 0.0f, 1.0f), 1.0f, fractionPercent));
    character->addChild (std::make_unique<Float> (id (ParamId::pik), "LOW Grit", Range (0.0f, 100.0f, 0.0f, 1.0f), 0.0f, percent));
    character->addChild (std::make_unique<Float> (id (ParamId::mainDriveFrequency), "HI Frequency", makeCentredLogRange (20.0f, 20000.0f, 2000.0f), 2000.0f, hertz));
    character->addChild (std::make_unique<Float> (id (ParamId::mainDriveQ), "HI Width", Range (0.0f, 100.0f, 0.0f, 1.0f), 50.0f, percent));
    character->addChild (std::make_unique<Float> (id (ParamId::mainDriveSaturation), "HI Drive", Range (0.0f, 100.0f, 0.0f, 1.0f), 0.0f, percent));
    character->addChild (std::make_unique<Float> (id (ParamId::mainDriveAmount), "HI Mix", Range (0.0f, 1.0f, 0.0f, 1.0f), 1.0f, fractionPercent));
    layout.add (std::move (character));

    return layout;
}

} // namespace pikfold
