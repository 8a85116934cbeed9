/*
 * Tests the processor's block processing and the sample chain beneath it: pass-through before
 * preparation, splitting oversize blocks, non-finite input and parameters, channel handling, dry
 * mix and bypass, gain ramps, shaper and limiter values, phase delay, meters and peak hold, drift
 * phases, and agreement between fast and library math. Processor-level tests use the soundtest
 * helpers to build prepared processors and compare outputs with identical or maxAbsDifference. The
 * chain-level tests work below the processor: makeBank fills a FilterBank with fixed designs,
 * valuesFor and coefficientsFor form ChainValues and moving coefficient sets from a Settings
 * struct with a chosen Math policy, and processChainSample serves as the frame-by-frame reference
 * for processChainFrames. Every random test uses a fixed seed, so its inputs repeat on every run.
 */
#include "ProcessorTestAccess.h"
#include "SoundReference.h"
#include "SoundTestSupport.h"

#include "processor/dsp/CoefficientSets.h"
#include "processor/dsp/MappingCurves.h"
#include "processor/dsp/OutputStage.h"
#include "processor/dsp/SampleChain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace soundtest;

namespace
{
    /** A filter bank with fixed, typical designs (the chain tests do not need the processor). */
    pikfold::dsp::FilterBank makeBank (double rate)
    {
        using namespace pikfold::dsp;
        // The fourteen sets are handed out in the order forEach visits the filters, so their order
        // in the array decides which filter gets which design.
        FilterBank f;
        using C = juce::dsp::IIR::Coefficients<float>;
        const C::Ptr sets[14] { C::makeHighPass (rate, 20.0f, 0.7f), C::makeHighPass (rate, 12.0f, 0.707f), C::makeBandPass (rate, 60.0f, 0.6f),
                                C::makeLowPass (rate, 20000.0f, 0.7f), C::makeHighPass (rate, 20.0f, 0.7f), C::makeHighPass (rate, 12.0f, 0.707f),
                                C::makeBandPass (rate, 3000.0f, 1.3f), C::makeLowPass (rate, 20000.0f, 0.7f), C::makeHighPass (rate, 60.0f, 3.0f),
                                C::makePeakFilter (rate, 60.0f, 1.0f, 1.6f), C::makeBandPass (rate, 60.0f, 1.2f), C::makeHighPass (rate, 12.0f, 0.707f),
                                C::makeHighPass (rate, 75.0f, 0.707f), C::makeLowPass (rate, 390.0f, 0.707f) };
        int i = 0;
        // Each filter loads its new coefficients and then resets, so every bank starts from zero
        // states.
        f.forEach ([&] (StereoBiquad& s) { s.coefficients = sets[i++]; s.loadCoefficients(); s.reset(); });
        return f;
    }

    /** The chain values processing forms from parameter-like settings, with the chosen math. */
    struct Settings { float headroom, reso, lowDrive, lowMix, hiDrive, hiMix, grit, tuningDrive, tuningMix, bias, lowFrequency; };

    using namespace pikfold::dsp;

    // Every decibel figure goes through decibelsToGain with the chosen Math, so ExactMath and
    // FastMath values differ only by their functions.
    template <typename Math>
    ChainValues valuesFor (const Settings& s)
    {
        ChainValues v;
        v.preGain = decibelsToGain<Math> (headroomPreGainDb (s.headroom));
        v.outputGain = decibelsToGain<Math> (headroomPostGainDb (s.headroom)) * outputTrim;
        v.resoTrim = decibelsToGain<Math> (lowResoTrimDb (s.reso));
        // The trafo amount is fixed at full in these chain values.
        v.trafo = 1.0f;
        v.lowDrive = decibelsToGain<Math> (lowDriveGainDb<Math> (s.lowDrive));
        v.lowTrim = decibelsToGain<Math> (lowDriveTrimDb (s.lowDrive));
        v.lowMix = s.lowMix;
        v.hiDrive = decibelsToGain<Math> (hiDriveGainDb<Math> (s.hiDrive));
        v.hiTrim = decibelsToGain<Math> (hiDriveTrimDb (s.hiDrive));
        v.hiMix = s.hiMix;
        v.gritDrive = decibelsToGain<Math> (gritDriveDb<Math> (s.grit, s.tuningDrive));
        // Traced: the frequency weight for lowFrequency between 180 and 240, times grit to the
        // power 1.1, times tuningMix, times 1.1.
        v.gritLevel = gritFrequencyWeight (s.lowFrequency, 180.0f, 240.0f) * Math::pow (s.grit, 1.1f) * s.tuningMix * 1.1f;
        v.bias = s.bias;
        return v;
    }

    /** The seven moving coefficient sets for those settings at 48 kHz, made with the chosen math. */
    template <typename Math>
    std::array<NormalisedCoefficients, numMovingSets> coefficientsFor (const Settings& s, float hiFrequency)
    {
        // The inputs are the 48 kHz rate, the low frequency, the low drive gain, the reso as Q and
        // as 0 ... 100 mapped to 0 ... 6 (50 gives 3), the high frequency and the width Q at 50,
        // followed by three fixed values.
        const CoefficientInputs inputs { 48000.0f, s.lowFrequency, lowDriveGainDb<Math> (s.lowDrive), lowResoToQ<Math> (s.reso),
                                         std::clamp (s.reso, 0.0f, 100.0f) / 100.0f * 6.0f, hiFrequency, hiWidthToQ (50.0f),
                                         180.0f, 1.25f, 6.5f };
        return makeMovingSetsNormalised<Math> (designMovingSets<Math> (inputs));
    }

    /** Chain values over the ranges the controls give; unless allOn, some
        sections are off (at 0 or just under the threshold). */
    ChainValues randomChainValues (std::mt19937& random, bool allOn)
    {
        // Each value is drawn in a fixed order from the one generator, so a seed always gives the
        // same sequence of chain values.
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        ChainValues v;
        // With allOn the || short-circuits and consumes no draw; otherwise a section stays on with
        // 70 percent chance and is else set to 0 or to 5e-7 with even odds.
        const auto maybe = [&] (float on) { return allOn || unit (random) > 0.3f ? on : (unit (random) > 0.5f ? 0.0f : 5.0e-7f); };
        v.preGain = 0.25f + unit (random) * 4.0f;
        v.outputGain = 0.5f + unit (random);
        v.trafo = maybe (unit (random));
        v.gritDrive = 1.0f + unit (random) * 10.0f;
        v.gritLevel = maybe (unit (random) * 2.0f);
        v.bias = unit (random) * 0.5f;
        v.resoTrim = 0.8f + unit (random) * 0.2f;
        v.lowDrive = 1.0f + unit (random) * 50.0f;
        v.lowTrim = 0.35f + unit (random) * 0.6f;
        v.lowMix = maybe (unit (random));
        v.hiDrive = 1.0f + unit (random) * 200.0f;
        v.hiTrim = 0.25f + unit (random) * 0.7f;
        v.hiMix = maybe (unit (random));
        return v;
    }

    /** Puts the moving sets' coefficients into the filters that use them (and nowhere else). */
    void loadMovingSets (FilterBank& f, const std::array<NormalisedCoefficients, numMovingSets>& sets)
    {
        // Only the five coefficients of each filter change, the same on both channels; its states
        // are untouched, so a switch mid-run keeps the filter's memory.
        for (size_t i = 0; i < sets.size(); ++i)
        {
            auto& core = f.userOf ((MovingSet) i).core;
            core.b0 = Pair::both (sets[i][0]);
            core.b1 = Pair::both (sets[i][1]);
            core.b2 = Pair::both (sets[i][2]);
            core.a1 = Pair::both (sets[i][3]);
            core.a2 = Pair::both (sets[i][4]);
        }
    }
}

// An unprepared processor leaves the samples as they are, its meters at the -100 dB floor and its
// block count at zero.
TEST (BlockProcessing, BeforePreparationTheAudioPassesUntouched)
{
    PikFOLDAudioProcessor p;
    auto audio = makeMix (2, 512, 48000.0);
    const auto input = audio;
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);

    EXPECT_TRUE (identical (audio, input));
    EXPECT_EQ (p.getOutputLevelDb (0), -100.0f);
    EXPECT_EQ (p.getOutputLevelDb (1), -100.0f);
    EXPECT_EQ (p.getProcessedBlockCount(), 0);
}

TEST (BlockProcessing, AnOversizeBlockIsProcessedInPiecesOfTheMaximum)
{
    auto whole = makePrepared (48000.0, 512, 2, everythingOn);
    auto pieces = makePrepared (48000.0, 512, 2, everythingOn);

    // 70000 = 32768 + 32768 + 4464, so the whole block is processed in three pieces and the
    // counter counts pieces, not calls.
    auto a = makeMix (2, 70000, 48000.0);
    auto b = a;
    juce::MidiBuffer midi;

    whole->processBlock (a, midi);
    EXPECT_EQ (whole->getProcessedBlockCount(), 3);

    int start = 0;
    for (int length : { 32768, 32768, 4464 })
    {
        // The view points into b's own memory from start, so processing writes back into b in
        // place.
        juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), 2, start, length);
        pieces->processBlock (view, midi);
        start += length;
    }

    EXPECT_EQ (pieces->getProcessedBlockCount(), 3);
    EXPECT_TRUE (identical (a, b));
}

TEST (BlockProcessing, ANonFiniteInputSampleSoundsLikeSilence)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        auto withBad = makePrepared (48000.0, 512, 2, everythingOn);
        auto withZero = makePrepared (48000.0, 512, 2, everythingOn);

        auto a = makeMix (2, 4096, 48000.0);
        auto b = a;
        // One bad sample per channel must give the same output as a zero in its place, including
        // every later sample, so no filter state picks up the bad value.
        a.setSample (0, 1000, bad);
        b.setSample (0, 1000, 0.0f);
        a.setSample (1, 3000, bad);
        b.setSample (1, 3000, 0.0f);

        processInBlocks (*withBad, a, 512);
        processInBlocks (*withZero, b, 512);
        EXPECT_TRUE (identical (a, b)) << bad;
    }
}

TEST (BlockProcessing, ANonFiniteParameterKeepsTheLastFiniteValue)
{
    auto hit = makePrepared (48000.0, 512, 2, everythingOn);
    auto steady = makePrepared (48000.0, 512, 2, everythingOn);

    auto a = makeMix (2, 48000, 48000.0);
    auto b = a;

    // A host pokes NaN and infinity into the raw values (past the parameter's own clamp).
    processInBlocks (*hit, a, 512, [&hit] (int start)
    {
        // Raw values are written at sample 5120 and 20480; the output must match a run that never
        // saw them.
        if (start == 512 * 10)
            for (auto* raw : hit->rawParameterValues)
                raw->store (std::numeric_limits<float>::quiet_NaN());

        if (start == 512 * 40)
            for (auto* raw : hit->rawParameterValues)
                raw->store (std::numeric_limits<float>::infinity());
    });
    processInBlocks (*steady, b, 512);

    EXPECT_TRUE (identical (a, b));
}

TEST (BlockProcessing, ExtraChannelsAreSilencedAndMonoUsesChannelZero)
{
    auto p = makePrepared (48000.0, 512, 2);
    auto four = makeMix (4, 512, 48000.0);
    juce::MidiBuffer midi;
    p->processBlock (four, midi);

    // Channels past the second are cleared to exact zeros.
    for (int c = 2; c < 4; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (four.getSample (c, i), 0.0f);

    // Mono: channel 0 only; the right meter reads silence instead of keeping its stereo level.
    auto stereoThenMono = makePrepared (48000.0, 512, 2);
    auto stereo = makeMix (2, 512, 48000.0);
    stereoThenMono->processBlock (stereo, midi);
    EXPECT_GT (stereoThenMono->getOutputLevelDb (1), -20.0f);

    auto mono = makeMix (1, 512, 48000.0);
    stereoThenMono->processBlock (mono, midi);
    // A mono block sets the right meter to the floor rather than leaving it at the previous stereo
    // level.
    EXPECT_EQ (stereoThenMono->getOutputLevelDb (1), -100.0f);
    EXPECT_GT (stereoThenMono->getOutputLevelDb (0), -20.0f);

    // A mono block gives channel 0 what a stereo block gives it, and leaves
    // the right channel's filters where they were.
    auto monoProcessor = makePrepared (48000.0, 512, 1, everythingOn);
    auto stereoProcessor = makePrepared (48000.0, 512, 2, everythingOn);
    auto m = makeMix (1, 8192, 48000.0);
    auto s = makeMix (2, 8192, 48000.0);
    // A snapshot of the right channel's filter states before any mono block.
    const auto rightBefore = monoProcessor->filterBank.rightStates();
    processInBlocks (*monoProcessor, m, 512);
    processInBlocks (*stereoProcessor, s, 512);

    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ (m.getSample (0, i), s.getSample (0, i)) << i;

    EXPECT_EQ (monoProcessor->filterBank.rightStates(), rightBefore);
    // In this configuration the left drift phase advances by 691 per sample over the 8192 samples,
    // while the right one keeps its start value.
    EXPECT_EQ (monoProcessor->driftPhase[1], 0xFACE1234u);
    EXPECT_EQ (monoProcessor->driftPhase[0], 0xCAFEBABEu + 691u * 8192u);
}

TEST (BlockProcessing, ZeroMixAndBypassGiveTheDryInputAndIgnoreTheInputGain)
{
    // Both a zero mix and the bypass must give output identical to the input, with the input gain
    // at 24 dB and then at -24 dB from block 20.
    const auto configurations = std::vector<std::function<void (PikFOLDAudioProcessor&)>> {
        [] (PikFOLDAudioProcessor& p) { everythingOn (p); setParameter (p, "globalMix", 0.0f); },
        [] (PikFOLDAudioProcessor& p) { everythingOn (p); setParameter (p, "bypassOn", 1.0f); },
    };

    for (const auto& configure : configurations)
    {
        auto p = makePrepared (48000.0, 512, 2, [&configure] (PikFOLDAudioProcessor& proc)
        {
            configure (proc);
            setParameter (proc, "inputGain", 24.0f);
        });

        auto audio = makeMix (2, 48000, 48000.0);
        const auto input = audio;
        processInBlocks (*p, audio, 512, [&p] (int start)
        {
            if (start == 512 * 20)
                setParameter (*p, "inputGain", -24.0f);
        });

        EXPECT_TRUE (identical (audio, input));
    }

    // Switching the bypass on while playing: dry once the 23 ms glide and the 50 ms mixer ramp are done.
    auto p = makePrepared (48000.0, 512, 2, everythingOn);
    auto audio = makeMix (2, 48000, 48000.0);
    const auto input = audio;
    processInBlocks (*p, audio, 512, [&p] (int start) { if (start == 512 * 10) setParameter (*p, "bypassOn", 1.0f); });

    for (int c = 0; c < 2; ++c)
    {
        // The switch comes at sample 5120; 4500 samples (93.75 ms) more cover the 1104-sample
        // glide and the 2400-sample ramp, 3504 samples in all.
        for (int i = 512 * 10 + 4500; i < 48000; ++i)
            ASSERT_EQ (audio.getSample (c, i), input.getSample (c, i)) << i;

        // The last sample before the switch still differs from the input, so the run was not dry
        // from the start.
        EXPECT_NE (audio.getSample (c, 512 * 10 - 1), input.getSample (c, 512 * 10 - 1));
    }
}

TEST (BlockProcessing, GainRampsMeetFromBlockToBlock)
{
    // Two runs that differ only in the output gain, which comes after the
    // chain: their ratio is the gain ramp.
    const auto neutral = [] (PikFOLDAudioProcessor& p)
    {
        // Trafo and drives off, so the only difference between the two runs is the output gain.
        setParameter (p, "trafoOn", 0.0f);
        setParameter (p, "bassDriveAmount", 0.0f);
        setParameter (p, "mainDriveAmount", 0.0f);
    };

    auto plain = makePrepared (48000.0, 256, 2, neutral);
    auto gained = makePrepared (48000.0, 256, 2, neutral);
    auto a = makeMix (2, 4096, 48000.0);
    auto b = a;

    processInBlocks (*plain, a, 256);
    // The change lands at sample 512, the start of the third 256-sample block.
    processInBlocks (*gained, b, 256, [&gained] (int start) { if (start == 512) setParameter (*gained, "outputGain", 6.0f); });

    // The target gain is 10 to the power 0.3, about 1.9953.
    const auto target = std::pow (10.0f, 6.0f * 0.05f);
    // The glide lasts 1104 samples, 23 ms at 48 kHz.
    const int steps = 1104;

    for (int i = 0; i < 4096; ++i)
    {
        // Near-zero samples are skipped, where the ratio would be dominated by round-off.
        if (std::abs (a.getSample (0, i)) < 1.0e-3f)
            continue;

        const auto ratio = b.getSample (0, i) / a.getSample (0, i);
        const int k = i - 512;
        // Within a block of n samples: g0 + k (g1 - g0) / n, from block-end value to block-end value.
        const int blockStart = (i / 256) * 256 - 512;
        // at gives the glide's value s samples after the change: linear from 1 to the target over
        // 1104 samples, then held.
        const auto at = [&] (int s) { return s <= 0 ? 1.0f : (s >= steps ? target : 1.0f + (target - 1.0f) * (float) s / (float) steps); };
        // Traced for i = 700: k = 188 and blockStart = 0, so at(0) = 1 and at(256) is about
        // 1.2308, giving 1 + 188 * 0.2308 / 256, about 1.1695.
        const auto expected = k < 0 ? 1.0f : at (blockStart) + (float) (i % 256) * (at (blockStart + 256) - at (blockStart)) / 256.0f;
        ASSERT_NEAR (ratio, expected, 2.0e-5f) << i;
    }
}

TEST (BlockProcessing, TrafoAndLimiterGoldenValues)
{
    using namespace pikfold::dsp;

    for (auto trafo : { trafoShape<ExactMath>, trafoShape<FastMath> })
    {
        EXPECT_NEAR (trafo (1.0f, 1.0f), 0.66188f, 5.0e-6f);
        EXPECT_NEAR (trafo (0.5f, 1.0f), 0.43949f, 5.0e-6f);
        // An amount of 0 returns the input exactly.
        EXPECT_EQ (trafo (0.3f, 0.0f), 0.3f);
    }

    // The shaper's output is divided by the drive, in the chain too; a
    // rounded reciprocal would be a unit in the last place off on a good
    // share of samples.
    ChainValues trafoOnly;
    trafoOnly.trafo = 0.75f;
    FilterBank passThrough; // unset filters pass their input unchanged
    int offByReciprocal = 0;

    for (int i = -4000; i <= 4000; ++i)
    {
        // The sweep covers -4 ... 4 in steps of 0.001.
        const auto x = (float) i / 1000.0f, t = trafoOnly.trafo;
        const auto shaped = std::tanh (x * trafoDrive);
        // The shaped value is tanh (x * trafoDrive) divided by the drive, blended with x by the
        // amount t.
        const auto expected = x + t * (shaped / trafoDrive - x);
        ASSERT_EQ (trafoShape<ExactMath> (x, t), expected) << x;
        ASSERT_EQ (processChainSample<ExactMath> (Pair::both (x), passThrough, trafoOnly).left(), expected) << x;
        // Counts the inputs where dividing by the drive and multiplying by its reciprocal give
        // different floats.
        offByReciprocal += shaped / trafoDrive != shaped * (1.0f / trafoDrive) ? 1 : 0;
    }

    EXPECT_GT (offByReciprocal, 100); // so the check above can tell the two apart

    // The ceiling is 10 to the power -0.0005, that is -0.01 dB.
    EXPECT_EQ (limiterCeiling, std::pow (10.0f, -0.0005f));
    EXPECT_NEAR (limiterCeiling, 0.99884939f, 1.0e-8f);
    EXPECT_NEAR (limiterClipLevel, 0.99965465f, 1.0e-8f);

    // The arguments are 1 and the 48 kHz rate; the result serves as the per-sample release
    // coefficient for every limitSample call below.
    const auto release = limiterReleaseCoefficient (1, 48000.0f);
    float gain = 1.0f;
    // An input of 2 at amount 1 is pulled to the ceiling, so the gain becomes 0.99884939 / 2,
    // about 0.4994247.
    EXPECT_NEAR (limitSample (2.0f, gain, 1.0f, release), 0.99884939f, 1.0e-7f);
    EXPECT_NEAR (gain, 0.49942470f, 1.0e-7f);

    const auto held = gain;
    // A quiet sample first lets the gain recover one step, (1 - release) + release * held, and
    // then multiplies by it.
    EXPECT_NEAR (limitSample (0.1f, gain, 1.0f, release), 0.1f * ((1.0f - release) + release * held), 1.0e-8f);
    EXPECT_GT (gain, held);
    EXPECT_LT (gain, 1.0f);

    // Never above the ceiling for a finite sample; both channels at once as each alone.
    std::mt19937 random (17);
    std::uniform_real_distribution<float> level (-40.0f, 40.0f), amount (0.0f, 1.0f);
    float g0 = 1.0f, g1 = 1.0f, alone = 1.0f;
    auto pair = Pair::of (1.0f, 1.0f);

    for (int i = 0; i < 100000; ++i)
    {
        const auto x = level (random), y = level (random) * 0.1f, a = amount (random);
        // The frame limiter on a pair must match two independent limitSample calls bit for bit;
        // left inputs span ±40 and right ones ±4.
        const auto frame = limitFrame (Pair::of (x, y), pair, Pair::both (a), Pair::both (release));
        const auto left = limitSample (x, g0, a, release), right = limitSample (y, g1, a, release);
        ASSERT_EQ (frame.left(), left);
        ASSERT_EQ (frame.right(), right);
        // At amount 1 no output rises above the ceiling by more than a relative 2.5e-7 of
        // round-off.
        const auto limited = std::abs (limitSample (x, alone, 1.0f, release));
        ASSERT_LE (limited, limiterCeiling * (1.0f + 2.5e-7f)) << x << " " << alone << " " << (limited - limiterCeiling) / limiterCeiling; // but for rounding
    }
}

TEST (BlockProcessing, PlainChainLeavesAHighSine195DbLower)
{
    // Trafo, drives and pik off leave the plain chain.
    auto p = makePrepared (48000.0, 512, 2, [] (PikFOLDAudioProcessor& proc)
    {
        setParameter (proc, "trafoOn", 0.0f);
        setParameter (proc, "bassDriveAmount", 0.0f);
        setParameter (proc, "mainDriveAmount", 0.0f);
        setParameter (proc, "pik", 0.0f);
    });

    juce::AudioBuffer<float> audio (2, 48000);
    for (int i = 0; i < 48000; ++i)
        for (int c = 0; c < 2; ++c)
            audio.setSample (c, i, 0.5f * (float) std::sin (2.0 * M_PI * 1000.0 * i / 48000.0));

    processInBlocks (*p, audio, 512);
    // Only the second half is measured, after the filters have settled; the sine's own RMS is 0.5
    // / sqrt 2, about 0.3536.
    const auto rms = audio.getRMSLevel (0, 24000, 24000);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rms / (0.5f / std::sqrt (2.0f))), -1.95f, 0.02f);
}

TEST (BlockProcessing, PhaseDelayAndPolarity)
{
    const auto base = [] (PikFOLDAudioProcessor& p) { everythingOn (p); setParameter (p, "msDelayForPhase", 0.0f);
                                                      setParameter (p, "wetPolarity", 0.0f); setParameter (p, "globalMix", 100.0f); };

    auto plain = makePrepared (48000.0, 512, 2, base);
    auto delayed = makePrepared (48000.0, 512, 2, [&base] (PikFOLDAudioProcessor& p) { base (p); setParameter (p, "msDelayForPhase", 6.0f); });
    auto flipped = makePrepared (48000.0, 512, 2, [&base] (PikFOLDAudioProcessor& p) { base (p); setParameter (p, "wetPolarity", 1.0f); });

    auto a = makeMix (2, 8192, 48000.0);
    auto b = a, c = a;
    processInBlocks (*plain, a, 512);
    processInBlocks (*delayed, b, 512);
    processInBlocks (*flipped, c, 512);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 8192; ++i)
        {
            // 6 ms at 48 kHz is 288 samples: the delayed run is the plain run shifted by 288 with
            // zeros in front, and the flipped run is its exact negative.
            ASSERT_EQ (b.getSample (ch, i), i >= 288 ? a.getSample (ch, i - 288) : 0.0f) << i;
            ASSERT_EQ (c.getSample (ch, i), -a.getSample (ch, i)) << i;
        }
    }

    // Delay 0 and polarity normal: the line is left alone.
    EXPECT_EQ (plain->phaseDelayLine.getDelay(), 0.0f);
}

TEST (BlockProcessing, MetersAndBlockCounter)
{
    auto p = makePrepared (48000.0, 512, 2, [] (PikFOLDAudioProcessor& proc) { setParameter (proc, "globalMix", 0.0f); });
    juce::MidiBuffer midi;

    // With a zero mix the meters read the input, so silence reads the -100 dB floor.
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    p->processBlock (silence, midi);
    EXPECT_EQ (p->getOutputLevelDb (0), -100.0f);
    EXPECT_EQ (p->getOutputLevelDb (1), -100.0f);

    juce::AudioBuffer<float> full (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        full.setSample (0, i, (float) std::sin (2.0 * M_PI * i / 64.0));
        full.setSample (1, i, 0.5f * (float) std::sin (2.0 * M_PI * i / 64.0));
    }

    p->processBlock (full, midi);
    // A full-scale sine reads 0 dB and a half-scale one 20 log10 0.5, about -6.0206 dB.
    EXPECT_NEAR (p->getOutputLevelDb (0), 0.0f, 1.0e-4f);
    EXPECT_NEAR (p->getOutputLevelDb (1), -6.0206f, 1.0e-3f);
    EXPECT_EQ (p->getProcessedBlockCount(), 2);

    // Peaks of 1e-12 and below meet the -100 dB floor, while 1.1e-12 converts directly to 20 log10
    // 1.1e-12, about -239.17 dB, well under that floor.
    EXPECT_EQ (pikfold::dsp::peakToMeterDb (1.0e-12f), -100.0f);
    EXPECT_NEAR (pikfold::dsp::peakToMeterDb (1.1e-12f), -239.17f, 0.01f);
}

TEST (BlockProcessing, ThePeakHoldKeepsTheLoudestLevelUntilTaken)
{
    // 64-sample blocks at 48 kHz, dry output (the levels are the input's).
    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        auto p = makePrepared (48000.0, 64, channels, [] (PikFOLDAudioProcessor& proc) { setParameter (proc, "globalMix", 0.0f); });
        juce::MidiBuffer midi;

        EXPECT_EQ (p->takeOutputPeakDb (0), -100.0f);   // nothing processed yet

        // A period of 32 samples puts two full periods in each block, and sample 8 reaches the
        // amplitude exactly, so each block's level is its amplitude in dB.
        const auto block = [&] (float amplitude)
        {
            juce::AudioBuffer<float> buffer (channels, 64);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (c, i, amplitude * (float) std::sin (2.0 * M_PI * i / 32.0));
            p->processBlock (buffer, midi);
            return p->getOutputLevelDb (0);
        };

        // Twelve blocks between two reads of the meter, the sixth one loud.
        float loudest = -1000.0f, last = 0.0f;
        for (int b = 0; b < 12; ++b)
        {
            // The sixth block is at 0.5 (-6.02 dB) and the others at 0.01 (-40 dB).
            last = block (b == 5 ? 0.5f : 0.01f);
            loudest = std::max (loudest, last);
        }

        EXPECT_NEAR (loudest, -6.0206f, 1.0e-3f);
        EXPECT_NEAR (last, -40.0f, 1.0e-3f);
        // Taking returns the highest level since the last take and then starts over at the floor.
        EXPECT_EQ (p->takeOutputPeakDb (0), loudest);
        EXPECT_EQ (p->takeOutputPeakDb (0), -100.0f);          // taken: starts over
        // In mono the right channel never receives a level, so its peak stays at the floor.
        EXPECT_EQ (p->takeOutputPeakDb (1), channels == 2 ? loudest : -100.0f);
        EXPECT_EQ (p->getOutputLevelDb (0), last);             // the last block's level stays as it was

        // A level below -100 dB is still the highest of its tick.
        const auto faint = block (1.1e-12f);
        EXPECT_LT (faint, -200.0f);
        EXPECT_EQ (p->takeOutputPeakDb (0), faint);

        // A silent block brings the next take back to the floor.
        block (0.0f);
        EXPECT_EQ (p->takeOutputPeakDb (0), -100.0f);
    }
}

TEST (BlockProcessing, DriftPhasesMoveOnlyWhileTheToggleIsOn)
{
    auto p = makePrepared (48000.0, 512, 2);
    auto audio = makeMix (2, 512 * 4, 48000.0);

    processInBlocks (*p, audio, 512);
    // Without the toggle the phases keep their start values after four blocks.
    EXPECT_EQ (p->driftPhase[0], 0xCAFEBABEu);
    EXPECT_EQ (p->driftPhase[1], 0xFACE1234u);

    p->setDriftEnabled (true);
    processInBlocks (*p, audio, 512);
    // With the toggle on, the left phase advances by 691 and the right by 839 per sample over the
    // 2048 samples of four blocks.
    EXPECT_EQ (p->driftPhase[0], 0xCAFEBABEu + 691u * 2048u);
    EXPECT_EQ (p->driftPhase[1], 0xFACE1234u + 839u * 2048u);

    p->setDriftEnabled (false);
    processInBlocks (*p, audio, 512);
    EXPECT_EQ (p->driftPhase[0], 0xCAFEBABEu + 691u * 2048u);

    p->prepareToPlay (48000.0, 512); // never reset by preparation
    EXPECT_EQ (p->driftPhase[1], 0xFACE1234u + 839u * 2048u);

}

TEST (BlockProcessing, StageByStageRunsEqualTheChainSampleBySample)
{
    using namespace pikfold::dsp;

    std::mt19937 random (23);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f), signal (-2.0f, 2.0f);

    const auto randomValues = [&] (bool allOn) { return randomChainValues (random, allOn); };

    for (bool resoPostDrive : { true, false })
    {
        for (int round = 0; round < 40; ++round)
        {
            auto reference = makeBank (48000.0), runs = makeBank (48000.0);
            // Odd rounds give every frame its own values through ChainRunValues, even rounds use
            // one set, and every fourth round has all sections on.
            const bool perFrame = round % 2 == 1;
            // Runs of 1 ... 16 frames.
            const int m = 1 + (int) (unit (random) * 16.0f);

            ChainValues values[16];
            ChainRunValues runValues;
            runValues.resoPostDrive = resoPostDrive;

            for (int k = 0; k < 16; ++k)
            {
                values[k] = randomValues (round % 4 == 0);
                values[k].resoPostDrive = resoPostDrive;
                runValues.setFrame (k, values[k]);
            }

            // Eight passes carry the filter states forward, so both banks must also end each pass
            // with matching states.
            for (int pass = 0; pass < 8; ++pass)
            {
                // Frames are interleaved left and right, aligned to 16 bytes for Pair::load.
                alignas (16) float frames[32], scratch[32];
                for (int k = 0; k < 2 * m; ++k)
                    frames[k] = signal (random);

                for (int k = 0; k < m; ++k)
                {
                    const auto y = processChainSample<FastMath> (Pair::load (frames + 2 * k), reference, values[perFrame ? k : 0]);
                    scratch[2 * k] = y.left();
                    scratch[2 * k + 1] = y.right();
                }

                alignas (16) float work[32], workScratch[32];
                std::copy (frames, frames + 2 * m, work);

                if (perFrame)
                    processChainFrames<FastMath> (work, m, runs, runValues, workScratch);
                else
                    processChainFrames<FastMath> (work, m, runs, values[0], workScratch);

                // Equality is exact: running stage by stage must perform the same float operations
                // in the same order as the chain frame by frame.
                for (int k = 0; k < 2 * m; ++k)
                    ASSERT_EQ (work[k], scratch[k]) << "round " << round << " pass " << pass << " value " << k;
            }
        }
    }
}

TEST (BlockProcessing, ACoefficientScheduleSwitchesTheMovingFiltersPartByPart)
{
    // A run whose moving filters change their coefficients every 16 frames,
    // against the chain sample by sample with the coefficients put into the
    // filters before each part: the same output, and afterwards the same
    // states and the last part's coefficients.
    using namespace pikfold::dsp;

    std::mt19937 random (41);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f), signal (-2.0f, 2.0f);

    for (int round = 0; round < 24; ++round)
    {
        auto reference = makeBank (48000.0);
        // The first four rounds use a full run; the rest use 1 ... maxRunFrames - 1 frames.
        const int m = round < 4 ? maxRunFrames : 1 + (int) (unit (random) * (float) (maxRunFrames - 1));

        ChainValues values[maxRunFrames];
        ChainRunValues runValues;
        runValues.resoPostDrive = round % 2 == 0;

        for (int k = 0; k < m; ++k)
        {
            values[k] = randomChainValues (random, round % 3 == 0);
            values[k].resoPostDrive = runValues.resoPostDrive;
            runValues.setFrame (k, values[k]);
        }

        // Each part's sets from gliding settings.
        CoefficientSchedule schedule;
        // The number of parts rounds up: 40 frames of 16-frame parts give 3.
        schedule.numParts = (m + CoefficientSchedule::partFrames - 1) / CoefficientSchedule::partFrames;

        for (int part = 0; part < schedule.numParts; ++part)
        {
            const Settings s { unit (random), 100.0f * unit (random), unit (random), 1.0f, unit (random), 1.0f, unit (random),
                               1.0f, 1.0f, 0.18f, 20.0f + 200.0f * unit (random) };
            schedule.sets[part] = coefficientsFor<FastMath> (s, 200.0f + 5000.0f * unit (random));
        }

        // Warm states, the same in both banks.
        for (int k = 0; k < 32; ++k)
            processChainSample<FastMath> (Pair::of (signal (random), signal (random)), reference, values[0]);

        // Warmed only through reference, then copied, so both banks start from the same states and
        // coefficients.
        auto scheduled = reference;

        alignas (16) float frames[2 * maxRunFrames], scratch[2 * maxRunFrames], expected[2 * maxRunFrames];
        for (int k = 0; k < 2 * m; ++k)
            frames[k] = signal (random);

        for (int k = 0; k < m; ++k)
        {
            // The reference loads a part's sets at the frame where that part begins, which is what
            // the schedule does inside the run.
            if (k % CoefficientSchedule::partFrames == 0)
                loadMovingSets (reference, schedule.sets[k / CoefficientSchedule::partFrames]);

            const auto y = processChainSample<FastMath> (Pair::load (frames + 2 * k), reference, values[k]);
            expected[2 * k] = y.left();
            expected[2 * k + 1] = y.right();
        }

        // Given the schedule, the run swaps the moving coefficients itself at part boundaries.
        processChainFrames<FastMath> (frames, m, scheduled, runValues, scratch, &schedule);

        for (int k = 0; k < 2 * m; ++k)
            ASSERT_EQ (frames[k], expected[k]) << "round " << round << " value " << k;

        std::vector<BiquadCore> a, b;
        reference.forEach ([&] (StereoBiquad& f) { a.push_back (f.core); });
        scheduled.forEach ([&] (StereoBiquad& f) { b.push_back (f.core); });

        // memcmp compares bit patterns, so even a sign-of-zero difference in a state or
        // coefficient counts.
        for (size_t i = 0; i < a.size(); ++i)
            for (auto member : { &BiquadCore::s0, &BiquadCore::s1, &BiquadCore::b0, &BiquadCore::b1, &BiquadCore::b2,
                                 &BiquadCore::a1, &BiquadCore::a2 })
                ASSERT_EQ (std::memcmp (&(a[i].*member), &(b[i].*member), sizeof (Pair)), 0) << "round " << round << " filter " << i;
    }
}

TEST (BlockProcessing, FastMathMovesNoOutputSampleByMoreThanAMillionth)
{
    // Every sample of the chain and of the drift stage, from the same filter
    // states, with the library functions and with the fast ones (the gains,
    // curves and moving filter coefficients included). Compared step by step: run on their own, the
    // float filters would turn any last-bit difference into a slowly
    // wandering round-off difference of their own (around 1e-4 at low
    // frequencies), whatever the functions.
    using namespace pikfold::dsp;

    for (bool resoPostDrive : { true, false })
    {
        auto bank = makeBank (48000.0);
        auto audio = makeMix (2, 96000, 48000.0, 0.9f);
        float worst = 0.0f;

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // t runs from 0 to 1 across the buffer, and each sweep is a sinusoid between 0 and 1
            // with its own speed and phase.
            const auto t = (float) i / 96000.0f;
            const auto sweep = [t] (float speed, float phase) { return 0.5f + 0.5f * std::sin (6.2831853f * (speed * t + phase)); };
            // Setting (b) of the benchmark, every value swinging around it as in its setting (c).
            const auto swing = [&sweep] (float centre, float depth, float speed, float phase)
            {
                return centre + depth * (2.0f * sweep (speed, phase) - 1.0f);
            };
            // Each setting swings by its depth around its centre, so every step feeds new values
            // to both maths.
            const Settings s { swing (0.5f, 0.05f, 0.7f, 0.0f), swing (40.0f, 5.0f, 1.3f, 0.3f), swing (0.6f, 0.05f, 0.9f, 0.5f),
                               1.0f, swing (0.5f, 0.05f, 1.1f, 0.7f), 1.0f, swing (0.6f, 0.05f, 0.8f, 0.9f), 1.0f, 1.0f,
                               0.18f, swing (50.0f, 4.0f, 0.25f, 0.0f) };

            auto exact = valuesFor<ExactMath> (s), fast = valuesFor<FastMath> (s);
            exact.resoPostDrive = fast.resoPostDrive = resoPostDrive;

            // The moving filters' coefficients, remade from the gliding controls both ways.
            const auto hiFrequency = swing (2000.0f, 300.0f, 0.6f, 0.2f);
            // The bank gets exact coefficients and a copy of it, with the same states, gets fast
            // ones; only the bank moves on, so every step starts both from identical states.
            loadMovingSets (bank, coefficientsFor<ExactMath> (s, hiFrequency));

            const auto x = Pair::of (audio.getSample (0, i), audio.getSample (1, i));
            auto candidate = bank;
            loadMovingSets (candidate, coefficientsFor<FastMath> (s, hiFrequency));
            const auto reference = processChainSample<ExactMath> (x, bank, exact);
            const auto approximate = processChainSample<FastMath> (x, candidate, fast);

            for (auto [r, a] : { std::pair { reference.left(), approximate.left() }, std::pair { reference.right(), approximate.right() } })
            {
                // The error is relative for samples above 1 and absolute below.
                worst = std::max (worst, std::abs (r - a) / std::max (1.0f, std::abs (r)));

                // The drift stage is compared on the reference output with the same table entry
                // for both maths.
                const auto w = driftTables[0][(size_t) (i % driftTableSize)];
                worst = std::max (worst, std::abs (driftSample<ExactMath> (r, w) - driftSample<FastMath> (r, w)) / std::max (1.0f, std::abs (r)));
            }
        }

        EXPECT_LE (worst, 1.0e-6f) << (resoPostDrive ? "reso after drive" : "reso before drive");
    }
}

TEST (BlockProcessing, FastAndLibraryMathSoundTheSame)
{
    // The whole processor both ways, with steady controls and with every
    // control moving every block (the gliding gains and powers then come
    // from their series): the same sound, differing only by the float
    // filters' own round-off (far below audibility).
    const char* moving[] { "inputGain", "outputGain", "headroom", "msDelayForPhase", "globalMix", "bassFrequency",
                           "bassAmplitude", "bassDrive", "bassDriveAmount", "pik", "mainDriveFrequency", "mainDriveQ",
                           "mainDriveSaturation", "mainDriveAmount" };

    for (bool move : { false, true })
    {
        auto fast = makePrepared (48000.0, 512, 2, everythingOn);
        auto exact = makePrepared (48000.0, 512, 2, everythingOn);
        auto a = makeMix (2, 48000, 48000.0, 0.7f);
        auto b = a;
        std::vector<float> centre;

        // The normalised starting value of each moving control, which the swings centre on.
        for (auto* id : moving)
            centre.push_back (fast->valueTreeState.getParameter (id)->getValue());

        for (int start = 0, block = 0; start < a.getNumSamples(); start += 512, ++block)
        {
            for (size_t i = 0; move && i < std::size (moving); ++i)
            {
                // Each control swings ±0.05 normalised around its centre with a period of 40 + 7i
                // blocks, clamped to 0 ... 1, the same in both processors.
                const auto value = juce::jlimit (0.0f, 1.0f, centre[i] + 0.05f * std::sin (6.2831853f * (float) block / (float) (40 + 7 * i)));
                fast->valueTreeState.getParameter (moving[i])->setValueNotifyingHost (value);
                exact->valueTreeState.getParameter (moving[i])->setValueNotifyingHost (value);
            }

            const auto n = std::min (512, a.getNumSamples() - start);
            juce::AudioBuffer<float> va (a.getArrayOfWritePointers(), 2, start, n);
            juce::AudioBuffer<float> vb (b.getArrayOfWritePointers(), 2, start, n);
            // The test-access entry picks the Math policy for each processor's block.
            ProcessorTestAccess::processBlockWith<pikfold::dsp::FastMath> (*fast, va);
            ProcessorTestAccess::processBlockWith<pikfold::dsp::ExactMath> (*exact, vb);
        }

        EXPECT_LT (maxAbsDifference (a, b), 1.0e-3f) << (move ? "moving" : "steady"); // below -60 dB of full scale
    }
}

TEST (BlockProcessing, TheGritTuningGlidesRefreshTheCoefficientsWhileGritIsSilent)
{
    // With LOW Grit at 0 the tuning glides jump by whole blocks; the grit
    // filters' coefficients must still follow the values reached, block by
    // block, whatever else moves (nothing, the trafo, a coefficient input),
    // and the sound must not notice. (With a coefficient input gliding too,
    // the change test may remake the other sets a part earlier or later.)
    using namespace pikfold::dsp;
    using P = PikFOLDAudioProcessor;

    // input indexes coefficientInputsLast, smoother and set are member pointers into the
    // processor, and to is the glide's target.
    struct Tuning { const char* name; int input; LinearSmoother P::* smoother; void (P::* set) (float); float to; };
    const Tuning tunings[] {
        { "LIMIT", kInputTuningLimit,   &P::tuningLimitSmoother,   &P::setTuningLimit,   30.0f },
        { "HP X",  kInputTuningHpRatio, &P::tuningHpRatioSmoother, &P::setTuningHpRatio, 2.0f },
        { "LP X",  kInputTuningLpRatio, &P::tuningLpRatioSmoother, &P::setTuningLpRatio, 3.0f },
    };

    struct Companion { const char* name; const char* id; float value; bool soundsTheSame; };
    // Only the gliding LOW frequency does not require identical sound.
    const Companion companions[] { { "alone", nullptr, 0.0f, true }, { "trafo switching on", "trafoOn", 1.0f, true },
                                   { "LOW frequency gliding", "bassFrequency", 90.0f, false } };

    constexpr int blockSize = 64;

    for (const auto& tuning : tunings)
    {
        for (const auto& companion : companions)
        {
          // Each case runs in its own lambda so that a failed ASSERT returns from that case alone.
          [&] {
            SCOPED_TRACE (std::string (tuning.name) + ", " + companion.name);
            // Both processors start with pik and trafo off.
            const auto quiet = [] (P& p) { setParameter (p, "pik", 0.0f); setParameter (p, "trafoOn", 0.0f); };
            auto p = makePrepared (48000.0, blockSize, 2, quiet);
            auto still = makePrepared (48000.0, blockSize, 2, quiet); // the same without the tuning glide
            auto a = makeMix (2, 200 * blockSize, 48000.0);
            auto b = a;
            auto& smoother = (*p).*tuning.smoother;

            int block = 0;
            for (int start = 0; start < a.getNumSamples(); start += blockSize, ++block)
            {
                // At block 8 only p gets the tuning target, while both processors get the
                // companion change.
                if (block == 8)
                {
                    ((*p).*tuning.set) (tuning.to);

                    for (auto* q : { p.get(), still.get() })
                        if (companion.id != nullptr)
                            setParameter (*q, companion.id, companion.value);
                }

                juce::AudioBuffer<float> va (a.getArrayOfWritePointers(), 2, start, blockSize);
                juce::AudioBuffer<float> vb (b.getArrayOfWritePointers(), 2, start, blockSize);
                juce::MidiBuffer midi;
                p->processBlock (va, midi);
                still->processBlock (vb, midi);

                // After every block the last coefficient input used stays within that input's
                // change threshold of the value the glide has reached.
                ASSERT_NEAR (p->coefficientInputsLast[(size_t) tuning.input], smoother.getCurrentValue(),
                             coefficientInputThresholds[(size_t) tuning.input]) << "block " << block;
            }

            EXPECT_FALSE (smoother.isSmoothing());
            // Once the glide ends, the coefficient input holds the target exactly.
            EXPECT_EQ (p->coefficientInputsLast[(size_t) tuning.input], tuning.to);
            // The outputs must be identical except in the case whose companion moves a coefficient
            // input.
            EXPECT_TRUE (identical (a, b) || ! companion.soundsTheSame);
          }(); // one case: a failed assertion ends it, not the table
        }
    }
}
