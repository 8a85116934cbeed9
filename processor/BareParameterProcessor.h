#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace pikfold
{

/** A processor that only holds a parameter state: for code that needs
    parameters, their ranges and their texts without a whole plug-in (the
    factory preset writer, the test host's reference layout, tests). It makes
    no sound, has no editor and keeps no state of its own. */
class BareParameterProcessor : public juce::AudioProcessor
{
public:
    BareParameterProcessor (const juce::String& processorName, const juce::Identifier& stateType,
                            juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : name (processorName), state (*this, nullptr, stateType, std::move (layout))
    {
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const juce::String name;

public:
    juce::AudioProcessorValueTreeState state;
};

} // namespace pikfold
