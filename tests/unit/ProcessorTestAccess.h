#pragma once

#include "processor/PikFOLDAudioProcessor.h"
#include "processor/dsp/BlockRun.h"

/** The tests' one way into what the processor keeps besides the members and
    operations of its data model: the clock of the modified-tracking pause,
    the moving sets' coefficients as last remade, and processing with the
    library's functions instead of the fast ones. */
struct ProcessorTestAccess
{
    static void useClock (PikFOLDAudioProcessor& p, juce::uint32 (*clock)() noexcept)
    {
        p.millisecondClock = clock;
    }

    static pikfold::dsp::MovingCoefficients& movingCoefficients (PikFOLDAudioProcessor& p)
    {
        return p.movingCoefficients;
    }

    template <typename Math>
    static void processBlockWith (PikFOLDAudioProcessor& p, juce::AudioBuffer<float>& buffer)
    {
        pikfold::dsp::processBlockWith<Math> (p, buffer);
    }
};
