/*
 * Checks the processor's parameter layout against a hand-written table: 18 parameters in order,
 * three groups, and for each parameter its id, name, label, range, default, default text and
 * parameter class. It then traces makeCentredLogRange at fixed points in both directions, the 0.01
 * ms snapping of the delay, and the three limiter modes.
 */
#include "processor/PikFOLDAudioProcessor.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
    // CentredLog rows are float parameters like Float, except that the normalised midpoint maps to
    // their default instead of the middle of the range.
    enum class Kind { Bool, Float, CentredLog, Choice };

    struct Expected
    {
        const char* id;
        const char* group;
        const char* name;
        Kind kind;
        float start, end, interval, defaultValue; // own units; bools 0/1, choice index
        const char* label;
        const char* defaultText;
    };

    // Row i must describe the processor's parameter i; the order of the rows is the layout order
    // the test checks.
    const Expected expectedLayout[] = {
        { "bypassOn",            "General",   "Bypass",        Kind::Bool,       0, 1, 1, 0, "", "Off" },
        { "inputGain",           "General",   "Input",         Kind::Float,    -24, 24, 0, 0, "dB", "0.00 dB" },
        { "outputGain",          "General",   "Output",        Kind::Float,    -36, 36, 0, 0, "dB", "0.00 dB" },
        { "headroom",            "General",   "Headroom",      Kind::Float,      0, 1, 0, 0.5f, "%", "50%" },
        { "trafoOn",             "Advanced",  "Trafo",         Kind::Bool,       0, 1, 1, 1, "", "On" },
        { "wetPolarity",         "Advanced",  "Phase Flip",    Kind::Bool,       0, 1, 1, 0, "", "Off" },
        { "msDelayForPhase",     "Advanced",  "Delay (ms)",    Kind::Float,      0, 6, 0.01f, 0, "ms", "0.00 ms" },
        { "globalMix",           "Advanced",  "Global Mix",    Kind::Float,      0, 100, 0, 100, "%", "100%" },
        { "clipMode",            "Advanced",  "Limiter Mode",  Kind::Choice,     0, 2, 1, 0, "", "OFF" },
        { "bassFrequency",       "Character", "LOW Frequency", Kind::CentredLog, 10, 240, 0, 50, "Hz", "50 Hz" },
        { "bassAmplitude",       "Character", "LOW Reso",      Kind::Float,      0, 100, 0, 0, "%", "0%" },
        { "bassDrive",           "Character", "LOW Drive",     Kind::Float,      0, 100, 0, 0, "%", "0%" },
        { "bassDriveAmount",     "Character", "LOW Mix",       Kind::Float,      0, 1, 0, 1, "%", "100%" },
        { "pik",                 "Character", "LOW Grit",      Kind::Float,      0, 100, 0, 0, "%", "0%" },
        { "mainDriveFrequency",  "Character", "HI Frequency",  Kind::CentredLog, 20, 20000, 0, 2000, "Hz", "2000 Hz" },
        { "mainDriveQ",          "Character", "HI Width",      Kind::Float,      0, 100, 0, 50, "%", "50%" },
        { "mainDriveSaturation", "Character", "HI Drive",      Kind::Float,      0, 100, 0, 0, "%", "0%" },
        { "mainDriveAmount",     "Character", "HI Mix",        Kind::Float,      0, 1, 0, 1, "%", "100%" },
    };
}

TEST (ParameterLayout, EighteenParametersInLayoutOrderWithTheirGroupsRangesDefaultsAndLabels)
{
    PikFOLDAudioProcessor processor;
    const auto& params = processor.getParameters();
    // Stops before the loop would index past the 18 table rows.
    ASSERT_EQ (params.size(), 18);

    // false asks for direct subgroups only, in the order they were added.
    const auto& groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);
    EXPECT_EQ (groups[0]->getID(), "general");
    EXPECT_EQ (groups[1]->getID(), "advanced");
    EXPECT_EQ (groups[2]->getID(), "character");

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expectedLayout[i];
        SCOPED_TRACE (e.id);

        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        // A length of 100 is long enough that no name is shortened.
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), e.label);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        auto* group = processor.getParameterTree().getGroupsForParameter (p).getFirst();
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getName(), e.group);
        EXPECT_EQ (group->getSeparator(), "/");

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        // The default is compared in the parameter's own units, for example 0.5 for headroom and
        // 2000 for the high frequency.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), e.defaultText);

        switch (e.kind)
        {
            case Kind::Bool:   EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
            case Kind::Choice: EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (p), nullptr); break;
            case Kind::Float:
            case Kind::CentredLog:
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                EXPECT_FLOAT_EQ (range.interval, e.interval);
                // Every float range has a skew of 1, so the centred-log curve does not come from
                // skew.
                EXPECT_FLOAT_EQ (range.skew, 1.0f);
                EXPECT_FALSE (range.symmetricSkew);
                // Linear ranges map the midpoint to the middle; centred-log ones put the default there.
                EXPECT_FLOAT_EQ (p->convertFrom0to1 (0.5f), e.kind == Kind::Float ? (e.start + e.end) / 2 : e.defaultValue);
                break;
        }

        // The processor's raw value array, indexed by layout position, must hold the same pointers
        // the state hands out by id.
        EXPECT_EQ (processor.rawParameterValues[(size_t) i], processor.valueTreeState.getRawParameterValue (e.id));
    }
}

TEST (ParameterLayout, CentredLogRangesMapLinearBelowAndLogarithmicAboveTheCentre)
{
    struct Case { float start, end, centre, normalised, value; };
    // Below the centre the mapping is linear, so 0.25 on the 10 to 240 range gives 10 + 0.5 × (50
    // − 10) = 30. Above it the mapping is logarithmic, so 0.75 gives 50 × √(240 / 50) ≈ 109.5445;
    // on the 20 to 20000 range it gives 2000 × √10 ≈ 6324.555. Normalised inputs outside 0 to 1
    // are clamped.
    const Case cases[] = {
        { 10, 240, 50, 0.0f, 10.0f },     { 10, 240, 50, 0.25f, 30.0f },
        { 10, 240, 50, 0.5f, 50.0f },     { 10, 240, 50, 0.75f, 109.5445f },
        { 10, 240, 50, 1.0f, 240.0f },    { 10, 240, 50, -0.5f, 10.0f },   { 10, 240, 50, 1.5f, 240.0f },
        { 20, 20000, 2000, 0.25f, 1010.0f }, { 20, 20000, 2000, 0.5f, 2000.0f },
        { 20, 20000, 2000, 0.75f, 6324.555f }, { 20, 20000, 2000, 1.0f, 20000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + ".." + juce::String (c.end) + " at " + juce::String (c.normalised));
        const auto range = pikfold::makeCentredLogRange (c.start, c.end, c.centre);
        // The tolerance is relative to the expected value, because the outputs span four orders of
        // magnitude.
        EXPECT_NEAR (range.convertFrom0to1 (c.normalised), c.value, c.value * 2e-6f);

        const float clampedNormalised = juce::jlimit (0.0f, 1.0f, c.normalised);
        // The reverse mapping returns the clamped input, for example both -0.5 and 0 give 10 Hz,
        // which maps back to 0.
        EXPECT_NEAR (range.convertTo0to1 (c.value), clampedNormalised, 2e-6f);
    }

    const auto low = pikfold::makeCentredLogRange (10, 240, 50);
    // The centre is hit exactly, not just within tolerance.
    EXPECT_EQ (low.convertFrom0to1 (0.5f), 50.0f);
    EXPECT_EQ (low.convertTo0to1 (5.0f), 0.0f);
    EXPECT_EQ (low.convertTo0to1 (1000.0f), 1.0f);
}

TEST (ParameterLayout, DelaySnapsToHundredthsOfAMillisecond)
{
    PikFOLDAudioProcessor processor;
    auto* delay = processor.valueTreeState.getParameter ("msDelayForPhase");
    // With an interval of 0.01, 1.2345 ms snaps to 1.23.
    delay->setValueNotifyingHost (delay->convertTo0to1 (1.2345f));
    EXPECT_FLOAT_EQ (processor.rawParameterValues[pikfold::kMsDelayForPhase]->load(), 1.23f);

    auto* mix = processor.valueTreeState.getParameter ("globalMix");
    // globalMix has no interval, so 12.345 passes through within float rounding.
    mix->setValueNotifyingHost (mix->convertTo0to1 (12.345f));
    EXPECT_NEAR (processor.rawParameterValues[pikfold::kGlobalMix]->load(), 12.345f, 1e-4f);
}

TEST (ParameterLayout, LimiterModeIsAChoiceOfThreeNamedModes)
{
    PikFOLDAudioProcessor processor;
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (processor.valueTreeState.getParameter ("clipMode"));
    ASSERT_NE (mode, nullptr);
    EXPECT_EQ (mode->choices, juce::StringArray ({ "OFF", "SAFE", "AGGRO" }));
    EXPECT_EQ (mode->getIndex(), 0);
    // Cast to the base class to call the overloads that take a normalised value.
    auto& asParameter = static_cast<juce::AudioProcessorParameter&> (*mode);
    EXPECT_EQ (asParameter.getText (mode->convertTo0to1 (2.0f), 100), "AGGRO");
    EXPECT_FLOAT_EQ (asParameter.getValueForText ("SAFE"), mode->convertTo0to1 (1.0f));
}
