#pragma once

// Small helpers shared by the tests of the processor's state: slots, modified
// tracking and the host state chunk.

#include "ProcessorTestAccess.h"
#include "support/ManualClock.h"

#include <atomic>
#include <map>

namespace statetest
{

/** A millisecond clock the test moves by hand. */
inline std::atomic<juce::uint32>& clockNow = testsupport::manualClockNow;
inline juce::uint32 testClock() noexcept { return testsupport::manualClock(); }

inline void useTestClock (PikFOLDAudioProcessor& p, juce::uint32 start)
{
    clockNow = start;
    ProcessorTestAccess::useClock (p, &testClock);
}

inline juce::RangedAudioParameter& param (PikFOLDAudioProcessor& p, const char* id)
{
    auto* parameter = p.valueTreeState.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

/** Sets a parameter in its own units, as the host or a knob does. */
inline void setReal (PikFOLDAudioProcessor& p, const char* id, float value)
{
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

inline float real (PikFOLDAudioProcessor& p, const char* id)
{
    auto& parameter = param (p, id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

/** Every parameter's normalised value, by id. */
inline std::map<juce::String, float> values (PikFOLDAudioProcessor& p)
{
    std::map<juce::String, float> result;

    for (auto* id : pikfold::layoutParameterIds)
        result[id] = param (p, id).getValue();

    return result;
}

/** One run of the processor's poller, as its next 16 ms tick would do. */
inline void tick (PikFOLDAudioProcessor& p) { p.messagePoller.timerCallback(); }

/** Counts change messages from the processor. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (PikFOLDAudioProcessor& p) : processor (p) { processor.addChangeListener (this); }
    ~ChangeCounter() override { processor.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    PikFOLDAudioProcessor& processor;
    int count = 0;
};

/** A distinct value for every parameter but the bypass (in their own units). */
inline const std::map<juce::String, float>& someValues()
{
    static const std::map<juce::String, float> v {
        { "inputGain", -3.25f }, { "outputGain", 4.0f }, { "headroom", 0.3f }, { "trafoOn", 0.0f },
        { "wetPolarity", 1.0f }, { "msDelayForPhase", 2.5f }, { "globalMix", 64.0f }, { "clipMode", 1.0f },
        { "bassFrequency", 80.0f }, { "bassAmplitude", 40.0f }, { "bassDrive", 55.0f }, { "bassDriveAmount", 0.7f },
        { "pik", 20.0f }, { "mainDriveFrequency", 5000.0f }, { "mainDriveQ", 25.0f }, { "mainDriveSaturation", 35.0f },
        { "mainDriveAmount", 0.45f },
    };
    return v;
}

inline void setAll (PikFOLDAudioProcessor& p, const std::map<juce::String, float>& v)
{
    for (const auto& [id, value] : v)
        setReal (p, id.toRawUTF8(), value);
}

} // namespace statetest
