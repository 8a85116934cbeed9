/*
 * Checks what prepareToPlay sets up in PikFOLDAudioProcessor: block and delay limits for each
 * sample rate, smoothers that start on their values, a second preparation that resets the audio
 * state, the one-time filling of the inactive A/B slot, and the refusal of unusable sample rates.
 * makePrepared builds and prepares a processor and can take a callback that sets parameters first,
 * so each expectation reads the state right after preparation.
 */
#include "SoundTestSupport.h"

#include "processor/dsp/OutputStage.h"

#include <gtest/gtest.h>

using namespace soundtest;

TEST (PlaybackPreparation, BlockAndDelayLimits)
{
    // maxDelay is 6 ms of samples rounded up: 44.1 × 6 = 264.6 gives 265, and 48 × 6 gives 288. At
    // 2 MHz the table expects 8192 rather than 12000. In these cases maxBlock is 32768 for smaller
    // host blocks and follows a larger one such as 65536.
    struct Case { double rate; int block, maxBlock, maxDelay; };
    const Case cases[] = {
        { 44100.0, 512, 32768, 265 },
        { 48000.0, 512, 32768, 288 },
        { 96000.0, 64, 32768, 576 },
        { 192000.0, 65536, 65536, 1152 },
        { 8000.0, 32768, 32768, 48 },
        { 2000000.0, 512, 32768, 8192 },
    };

    for (const auto& c : cases)
    {
        auto p = makePrepared (c.rate, c.block);
        EXPECT_EQ (p->maxBlockSize, c.maxBlock) << c.rate;
        EXPECT_EQ (p->maxDelaySamples, c.maxDelay) << c.rate;
        // The delay line is built 8 samples longer than the largest delay it is asked for.
        EXPECT_EQ (p->phaseDelayLine.getMaximumDelayInSamples(), c.maxDelay + 8) << c.rate;
    }
}

TEST (PlaybackPreparation, SmoothersStartOnTheirValuesWithoutAGlide)
{
    auto p = makePrepared (44100.0, 512, 2, [] (PikFOLDAudioProcessor& proc)
    {
        setParameter (proc, "msDelayForPhase", 6.0f);
        setParameter (proc, "globalMix", 40.0f);
        setParameter (proc, "inputGain", 6.0f);
        setParameter (proc, "headroom", 0.0f);
        setParameter (proc, "wetPolarity", 1.0f);
        setParameter (proc, "clipMode", 2.0f);
        setParameter (proc, "bassFrequency", 5.0f);
    });

    // 6 ms at 44100 Hz is 264.6 samples, kept fractional. A 40 % mix gives 0.4, and +6 dB of input
    // gain gives 10^(6/20) ≈ 1.9953.
    EXPECT_FLOAT_EQ (p->delaySamplesSmoother.getCurrentValue(), 264.6f);
    EXPECT_FLOAT_EQ (p->globalMixSmoother.getCurrentValue(), 0.4f);
    EXPECT_NEAR (p->inputGainSmoother.getCurrentValue(), 1.9952623f, 1.0e-6f);
    // With headroom 0 the pre and post gains are expected at +24 and −24 dB, and wetPolarity 1
    // gives a factor of −1.
    EXPECT_EQ (p->preGainDbSmoother.getCurrentValue(), 24.0f);
    EXPECT_EQ (p->postGainDbSmoother.getCurrentValue(), -24.0f);
    EXPECT_EQ (p->polaritySmoother.getCurrentValue(), -1.0f);
    EXPECT_EQ (p->limiterAmountSmoother.getCurrentValue(), 1.0f);
    EXPECT_EQ (p->lowFrequencySmoother.getCurrentValue(), 10.0f);
    // clipMode 2 reaches the limiter as mode 2: its release coefficient, the release smoother's
    // value and lastLimiterMode all match it.
    EXPECT_FLOAT_EQ (p->limiterReleaseCoef, pikfold::dsp::limiterReleaseCoefficient (2, 44100.0f));
    EXPECT_EQ (p->limiterReleaseSmoother.getCurrentValue(), p->limiterReleaseCoef);
    EXPECT_EQ (p->lastLimiterMode, 2);

    // None of these smoothers is ramping, so the first block plays the set values without a glide.
    for (auto* s : { &p->globalMixSmoother, &p->delaySamplesSmoother, &p->inputGainSmoother, &p->polaritySmoother,
                     &p->limiterAmountSmoother, &p->limiterReleaseSmoother, &p->trafoSmoother, &p->tuningLimitSmoother })
        EXPECT_FALSE (s->isSmoothing());

    auto at48 = makePrepared (48000.0, 512, 2, [] (PikFOLDAudioProcessor& proc) { setParameter (proc, "msDelayForPhase", 6.0f); });
    // At 48 kHz the same 6 ms is exactly 288 samples.
    EXPECT_EQ (at48->delaySamplesSmoother.getCurrentValue(), 288.0f);

    auto bypassed = makePrepared (48000.0, 512, 2, [] (PikFOLDAudioProcessor& proc) { setParameter (proc, "bypassOn", 1.0f); });
    // With bypass on, the mix starts at 0 rather than at the parameter's value.
    EXPECT_EQ (bypassed->globalMixSmoother.getCurrentValue(), 0.0f);
}

TEST (PlaybackPreparation, LimiterReleaseCoefficient)
{
    using pikfold::dsp::limiterReleaseCoefficient;
    EXPECT_NEAR (limiterReleaseCoefficient (2, 48000.0f), 0.9979188f, 1.0e-7f);
    EXPECT_NEAR (limiterReleaseCoefficient (1, 48000.0f), 0.9998611f, 1.0e-7f);
    // Mode 0 shares mode 1's release. At 48 kHz mode 2 has the smaller coefficient, 0.99792
    // against 0.99986.
    EXPECT_EQ (limiterReleaseCoefficient (0, 48000.0f), limiterReleaseCoefficient (1, 48000.0f));
    EXPECT_EQ (limiterReleaseCoefficient (1, 0.0f), limiterReleaseCoefficient (1, 1.0f)); // rate at least 1
}

TEST (PlaybackPreparation, ASecondPreparationStartsFromSilenceAgain)
{
    auto p = makePrepared (48000.0, 512, 2, everythingOn);
    auto first = makeMix (2, 48000, 48000.0);
    // `again` copies the mix before processing changes `first` in place, so the second run gets
    // the same input.
    auto again = first;

    processInBlocks (*p, first, 512);

    p->prepareToPlay (48000.0, 512);
    // Read after the re-preparation. The drift phase is the one state that carries on, so the
    // fresh processor below starts from it to make the outputs comparable.
    const auto phaseBefore = p->driftPhase;
    processInBlocks (*p, again, 512);

    // Same audio as the first run, but for the drift, whose phases carry on.
    auto fresh = makePrepared (48000.0, 512, 2, everythingOn);
    fresh->driftPhase = phaseBefore;
    auto reference = makeMix (2, 48000, 48000.0);
    processInBlocks (*fresh, reference, 512);
    // Equal output shows that the second prepareToPlay cleared the other state the first run left
    // behind.
    EXPECT_TRUE (identical (again, reference));
}

TEST (PlaybackPreparation, FirstPreparationFillsTheInactiveSlotOnlyWhenEmpty)
{
    {
        PikFOLDAudioProcessor p;
        // Slots start uninitialised. With isStateA true by default, slot 1 is the inactive one and
        // gets the prepared state, while slot 0 stays empty.
        EXPECT_FALSE (p.slotsInitialised);
        p.prepareToPlay (48000.0, 512);
        EXPECT_TRUE (p.slotsInitialised);
        EXPECT_GT (p.slotState[1].getSize(), 0u);
        EXPECT_EQ (p.slotState[0].getSize(), 0u);
    }
    {
        PikFOLDAudioProcessor p;
        // A slot that already holds data keeps it byte for byte.
        p.slotState[1].append ("keep", 4);
        p.prepareToPlay (48000.0, 512);
        EXPECT_TRUE (p.slotsInitialised);
        EXPECT_EQ (p.slotState[1], juce::MemoryBlock ("keep", 4));
    }
    {
        PikFOLDAudioProcessor p;
        // With slot 0 inactive, it is the one that gets filled.
        p.isStateA = false;
        p.prepareToPlay (48000.0, 512);
        EXPECT_GT (p.slotState[0].getSize(), 0u);
        EXPECT_EQ (p.slotState[1].getSize(), 0u);
    }
}

TEST (PlaybackPreparation, AnUnusableSampleRateLeavesTheAudioAlone)
{
    // Zero, negative, NaN and infinite rates are all treated as unusable.
    for (double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        PikFOLDAudioProcessor p;
        // The processor reports the same bad rate that prepareToPlay receives.
        p.setRateAndBufferSizeDetails (rate, 512);
        p.prepareToPlay (rate, 512);
        // The limits stay at 0 rather than being derived from the bad rate.
        EXPECT_EQ (p.maxBlockSize, 0);

        auto audio = makeMix (2, 512, 48000.0);
        const auto input = audio;
        juce::MidiBuffer midi;
        // processBlock then passes the audio through untouched and counts no block.
        p.processBlock (audio, midi);
        EXPECT_TRUE (identical (audio, input)) << rate;
        EXPECT_EQ (p.getProcessedBlockCount(), 0);
    }
}
