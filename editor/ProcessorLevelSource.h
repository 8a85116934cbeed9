#pragma once

#include "processor/PikFOLDAudioProcessor.h"
#include "toolkit/widgets/LEDBar.h"

/** The processor's output meters as the LED meter reads them: the editor
    constructs its meter with this adapter of the processor. Atomic loads and
    the peak hold's exchange only; the processor outlives the editor and so
    the meter. */
class ProcessorLevelSource final : public LEDBar::LevelSource
{
public:
    explicit ProcessorLevelSource (PikFOLDAudioProcessor& p) : processor (p) {}

    float getOutputLevelDb (int channel) const override   { return processor.getOutputLevelDb (channel); }
    float takeOutputPeakDb (int channel) override          { return processor.takeOutputPeakDb (channel); }
    uint32_t getProcessedBlockCount() const override       { return (uint32_t) processor.getProcessedBlockCount(); }
    int getNumOutputChannels() const override              { return processor.getTotalNumOutputChannels(); }

private:
    PikFOLDAudioProcessor& processor;
};
