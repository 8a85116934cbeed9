/*
 * Checks that an LEDBar fed by a ProcessorLevelSource shows the processor's per-channel output
 * levels while blocks keep coming, and starts to fall once the block count stops moving.
 */
#include "editor/ProcessorLevelSource.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorLevelSource, TheMeterReadsTheProcessorsMetersThroughIt)
{
    PikFOLDAudioProcessor processor;
    LEDBar bar (std::make_unique<ProcessorLevelSource> (processor));
    bar.setSize (48, 272);

    processor.outputLevelDb[0].store (-10.0f);
    processor.outputLevelDb[1].store (-3.0f);

    for (int i = 0; i < 60; ++i)
    {
        // A rising block count on each tick tells the meter that blocks are still arriving.
        processor.processedBlockCount.fetch_add (1);
        bar.timerCallback();
    }

    EXPECT_EQ (bar.getDisplayedLevel (0), -10.0f);
    EXPECT_EQ (bar.getDisplayedLevel (1), -3.0f);
    EXPECT_NEAR (bar.getBrightness (0, 6), (0.352f - 0.08f) / 0.92f * 0.82f + 0.1f, 0.0025);
    EXPECT_EQ (bar.getBrightness (1, 7), 1.0f);
    EXPECT_TRUE (bar.isTimerRunning());

    // Blocks stop: from the sixth tick on the meter falls.
    for (int i = 0; i < 6; ++i)
        bar.timerCallback();
    // With no new blocks, channel 0 has dropped from -10 to -11.3125 after six ticks.
    EXPECT_FLOAT_EQ (bar.getDisplayedLevel (0), -11.3125f);
}
