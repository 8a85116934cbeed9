#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PikFOLDAudioProcessor;

/** The product editor: 896 by 528 in its base design. */
class PikFOLDAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit PikFOLDAudioProcessorEditor (PikFOLDAudioProcessor&);
    ~PikFOLDAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

    PikFOLDAudioProcessor& processorRef;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PikFOLDAudioProcessorEditor)
};
