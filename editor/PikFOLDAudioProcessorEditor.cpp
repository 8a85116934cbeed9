#include "PikFOLDAudioProcessorEditor.h"

#include "processor/PikFOLDAudioProcessor.h"

PikFOLDAudioProcessorEditor::PikFOLDAudioProcessorEditor (PikFOLDAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processorRef (p)
{
    setSize (896, 528);
}

PikFOLDAudioProcessorEditor::~PikFOLDAudioProcessorEditor() = default;

void PikFOLDAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2d2d2d));
}
