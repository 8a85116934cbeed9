/*
 * Compares three audio helpers, LinearSmoother, PhaseDelayLine and DryWetMix, against the JUCE
 * classes they follow: SmoothedValue, DelayLine and DryWetMixer. Fixed-seed random sequences of
 * calls drive both sides, and every output is compared with exact float equality. The batched
 * forms are checked against step-by-step calls on copies in the same state. Those forms are
 * LinearSmoother::stepRun, LinearSmootherLanes over several smoothers, and PhaseDelayLine::process
 * over runs of frames.
 */
#include "processor/dsp/DryWetMix.h"
#include "processor/dsp/LinearSmoother.h"
#include "processor/dsp/PhaseDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using pikfold::dsp::DryWetMix;
using pikfold::dsp::LinearSmoother;
using pikfold::dsp::PhaseDelayLine;

namespace
{
    // Counts steps until the smoother reports it has settled, so it would loop forever on one that
    // never settles.
    int stepsToSettle (LinearSmoother& s)
    {
        int steps = 0;
        while (s.isSmoothing())
        {
            s.getNextValue();
            ++steps;
        }
        return steps;
    }
}

TEST (LinearSmoother, RampLengthsInSteps)
{
    struct Case { float seconds; double rate; int steps; };
    // Steps are the floor of the float seconds, widened to double, times the rate. For example,
    // 0.01f is just under 0.01, so 0.01f × 44100 gives 440.99999…, floored to 440. Likewise 0.023
    // × 44100 = 1014.3 gives 1014.
    const Case cases[] = {
        { 0.02f, 48000.0, 959 },     // the single-precision 0.02 lies just below
        { 0.01f, 44100.0, 440 },
        { 0.023f, 44100.0, 1014 },
        { 0.023f, 48000.0, 1104 },
        { 0.05f, 48000.0, 2400 },
        { 0.023f, 192000.0, 4416 },
    };

    for (const auto& c : cases)
    {
        LinearSmoother s;
        s.reset (c.rate, (double) c.seconds);
        s.setTargetValue (1.0f);
        EXPECT_EQ (stepsToSettle (s), c.steps) << c.seconds << " s at " << c.rate;
        // After the last step the value equals the target exactly, not just approximately.
        EXPECT_EQ (s.getCurrentValue(), 1.0f);
    }
}

TEST (LinearSmoother, BehavesAsTheFrameworksSmoothedValue)
{
    // Same steps, same landing, same skips; targets that differ by more than
    // rounding, where both versions of the framework agree.
    std::mt19937 random (9);
    // A fixed seed makes every run replay the same call sequence, so a failure index repeats.
    std::uniform_real_distribution<float> value (-50.0f, 50.0f);
    std::uniform_int_distribution<int> action (0, 9), count (1, 700);

    LinearSmoother ours;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> theirs;
    ours.reset (48000.0, 0.023);
    theirs.reset (48000.0, 0.023);

    for (int i = 0; i < 20000; ++i)
    {
        // Action mix per iteration: 10% new target, 10% jump to a value, 10% skip, 10% a run of up
        // to 40 steps, and 60% single steps.
        switch (action (random))
        {
            case 0: { const auto v = value (random); ours.setTargetValue (v); theirs.setTargetValue (v); break; }
            case 1: { const auto v = value (random); ours.setCurrentAndTargetValue (v); theirs.setCurrentAndTargetValue (v); break; }
            case 2: { const auto n = count (random); ASSERT_EQ (ours.skip (n), theirs.skip (n)); break; }
            case 3:
            {
                // At most 40 values, which the buffer sized by maxRun must hold.
                const auto n = count (random) % 40 + 1;
                float run[LinearSmoother::maxRun];
                ours.stepRun (run, n);
                for (int j = 0; j < n; ++j)
                    ASSERT_EQ (run[j], theirs.getNextValue()) << i << " " << j;
                break;
            }
            default: ASSERT_EQ (ours.getNextValue(), theirs.getNextValue()) << i; break;
        }

        // After every action the two smoothers must agree on current value, target and whether
        // they are still smoothing.
        ASSERT_EQ (ours.getCurrentValue(), theirs.getCurrentValue());
        ASSERT_EQ (ours.getTargetValue(), theirs.getTargetValue());
        ASSERT_EQ (ours.isSmoothing(), theirs.isSmoothing());
    }
}

TEST (LinearSmoother, IgnoresATargetWithinRoundingOfTheCurrentOne)
{
    LinearSmoother s;
    s.reset (48000.0, 0.023);
    s.setCurrentAndTargetValue (0.7f);
    // One unit in the last place away is within rounding of 0.7, so the target does not change.
    s.setTargetValue (std::nextafter (0.7f, 1.0f));
    EXPECT_FALSE (s.isSmoothing());
    EXPECT_EQ (s.getTargetValue(), 0.7f);

    s.setTargetValue (-3.0f);
    s.skip (500);
    s.setTargetValue (std::nextafter (-3.0f, 0.0f)); // a glide under way is not restarted
    EXPECT_EQ (s.getTargetValue(), -3.0f);
    // The 0.023 s ramp at 48 kHz is 1104 steps; 500 were skipped, so 604 remain and the glide is
    // not restarted.
    EXPECT_EQ (stepsToSettle (s), 1104 - 500);
}

TEST (PhaseDelayLine, MatchesTheFrameworksDelayLine)
{
    std::mt19937 random (13);
    std::uniform_real_distribution<float> signal (-1.0f, 1.0f), delay (0.0f, 288.0f);

    // Maxima of 273, 296 and 1160 samples, plus 0. For 0, each delay is capped at whatever maximum
    // the JUCE line reports, and ours must report the same.
    for (int maximum : { 265 + 8, 288 + 8, 1152 + 8, 0 })
    {
        PhaseDelayLine ours;
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> theirs;
        ours.setMaximumDelayInSamples (maximum);
        theirs.setMaximumDelayInSamples (maximum);
        theirs.prepare ({ 48000.0, 512, 2 });
        ours.reset();
        EXPECT_EQ (ours.getMaximumDelayInSamples(), theirs.getMaximumDelayInSamples());

        for (int i = 0; i < 30000; ++i)
        {
            // The delay changes every 700 samples, then on every third sample after sample 15000,
            // to test a delay that keeps moving.
            if (i % 700 == 0 || (i > 15000 && i % 3 == 0))
            {
                const auto d = std::min (delay (random), (float) theirs.getMaximumDelayInSamples());
                ours.setDelay (d);
                theirs.setDelay (d);
            }

            for (int c = 0; c < 2; ++c)
            {
                const auto x = signal (random);
                ours.pushSample (c, x);
                theirs.pushSample (c, x);
                // Each channel is pushed and then popped, in that order, on both lines.
                ASSERT_EQ (ours.popSample (c), theirs.popSample (c)) << maximum << " " << i;
            }
        }
    }
}

TEST (PhaseDelayLine, WholeSampleDelaysAreExact)
{
    PhaseDelayLine line;
    line.setMaximumDelayInSamples (296);
    line.setDelay (288.0f);

    for (int i = 0; i < 1000; ++i)
    {
        line.pushSample (0, (float) i + 1.0f);
        // The input is i + 1, so at i = 288 the output is 1, the first value pushed. Before that
        // the line holds zeros.
        EXPECT_EQ (line.popSample (0), i >= 288 ? (float) (i - 287) : 0.0f) << i;
    }

    line.setDelay (0.0f);
    line.pushSample (0, 5.0f);
    // A zero delay returns the sample just pushed.
    EXPECT_EQ (line.popSample (0), 5.0f);
}

TEST (DryWetMix, MixesAsTheFrameworksMixerSampleForSample)
{
    // Blocks of any length in stereo and mono, mixed in pieces of any length
    // while the proportion moves (or stays, or jumps), with resets between.
    std::mt19937 random (19);
    std::uniform_real_distribution<float> signal (-1.0f, 1.0f), proportion (0.0f, 1.0f);
    std::uniform_int_distribution<int> blockLength (1, 1500), pieceLength (1, 130), action (0, 9);

    for (double rate : { 44100.0, 48000.0 })
    {
        // The spec's block size of 1500 is the largest blockLength can draw, and its two channels
        // cover both stereo and the mono blocks.
        const juce::dsp::ProcessSpec spec { rate, 1500, 2 };
        DryWetMix ours;
        juce::dsp::DryWetMixer<float> theirs;
        ours.prepare (spec);
        theirs.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        // The mixer uses the linear rule with no wet latency, so the mix is made with no delay
        // applied to the dry signal.
        theirs.setWetLatency (0.0f);
        theirs.prepare (spec);

        float mix = 0.7f;
        ours.setWetMixProportion (mix);
        theirs.setWetMixProportion (mix);

        for (int block = 0; block < 400; ++block)
        {
            if (action (random) == 0)
            {
                ours.reset();
                theirs.reset();
            }

            // Every fifth block is mono.
            const int channels = block % 5 == 4 ? 1 : 2;
            const int n = blockLength (random);
            juce::AudioBuffer<float> dry (channels, n), wetOurs (channels, n);

            for (int c = 0; c < channels; ++c)
            {
                for (int i = 0; i < n; ++i)
                {
                    dry.setSample (c, i, signal (random));
                    wetOurs.setSample (c, i, signal (random));
                }
            }

            // Both mixers get the same wet input, since each mixes into its own buffer in place.
            auto wetTheirs = wetOurs;
            ours.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
            theirs.pushDrySamples (juce::dsp::AudioBlock<float> (dry));

            for (int start = 0; start < n;)
            {
                const int length = std::min (n - start, pieceLength (random));

                switch (action (random))
                {
                    // While the wet signal is mixed piece by piece, the proportion jumps at random
                    // (30%), creeps up by 0.001 (10%), snaps to 0 or 1 (10%) or stays the same
                    // (50%).
                    case 0: case 1: case 2: mix = proportion (random); break;
                    case 3: mix = std::clamp (mix + 0.001f, 0.0f, 1.0f); break;
                    case 4: mix = action (random) < 5 ? 0.0f : 1.0f; break;
                    default: break; // unchanged
                }

                ours.setWetMixProportion (mix);
                theirs.setWetMixProportion (mix);
                ours.mixWetSamples (juce::dsp::AudioBlock<float> (wetOurs).getSubBlock ((size_t) start, (size_t) length));
                theirs.mixWetSamples (juce::dsp::AudioBlock<float> (wetTheirs).getSubBlock ((size_t) start, (size_t) length));
                start += length;
            }

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (wetOurs.getSample (c, i), wetTheirs.getSample (c, i)) << rate << " block " << block << " " << c << " " << i;
        }
    }
}

TEST (LinearSmoother, SideBySideRunsEqualRunsOneByOne)
{
    // Smoothers in every state (settled, landing within a run, on its last
    // frame, gliding on), in groups that do not fill the last vector, over
    // several runs of any length; then their states and further steps.
    std::mt19937 random (21);
    std::uniform_real_distribution<float> value (-300.0f, 300.0f);
    std::uniform_int_distribution<int> ahead (0, 40), runLength (1, 64), runs (1, 6);

    for (int round = 0; round < 2000; ++round)
    {
        // Groups of 1 to 11 smoothers.
        const int count = 1 + round % 11;
        std::vector<LinearSmoother> ours ((size_t) count), theirs;

        for (auto& s : ours)
        {
            // Every third round uses a 0.0005 s ramp, 24 steps at 48 kHz, so some smoothers land
            // inside a run of up to 64. Most smoothers also get a new target and 0 to 40 steps
            // taken in advance, so they start mid-glide.
            s.reset (48000.0, round % 3 == 0 ? 0.0005 : 0.023);
            s.setCurrentAndTargetValue (value (random));
            if (ahead (random) > 3)
                s.setTargetValue (value (random));
            for (int k = ahead (random); k > 0; --k)
                s.getNextValue();
        }

        // The reference copies are taken before the lanes hold pointers into ours, so both sides
        // start from the same state.
        theirs = ours;

        std::vector<float> series ((size_t) count * 64);
        std::vector<LinearSmoother*> pointers;
        std::vector<float*> outputs;

        for (int i = 0; i < count; ++i)
        {
            pointers.push_back (&ours[(size_t) i]);
            // Each smoother gets its own 64-float slice of series, enough for the longest run.
            outputs.push_back (series.data() + 64 * i);
        }

        pikfold::dsp::LinearSmootherLanes lanes (pointers.data(), count);

        for (int run = runs (random); run > 0; --run)
        {
            const int m = runLength (random);
            lanes.stepRun (outputs.data(), m);

            for (int i = 0; i < count; ++i)
            {
                float expected[64];
                // Each reference copy runs on its own, one smoother at a time, over the same run
                // length.
                theirs[(size_t) i].stepRun (expected, m);

                for (int j = 0; j < m; ++j)
                    ASSERT_EQ (outputs[(size_t) i][j], expected[j]) << round << " " << i << " " << j;
            }
        }

        // The lanes are finished before any smoother in ours is read back directly. After that,
        // state and the next 30 steps must match the references.
        lanes.finish();

        for (int i = 0; i < count; ++i)
        {
            auto& a = ours[(size_t) i];
            auto& b = theirs[(size_t) i];
            ASSERT_EQ (a.getCurrentValue(), b.getCurrentValue()) << round << " " << i;
            ASSERT_EQ (a.isSmoothing(), b.isSmoothing()) << round << " " << i;

            for (int k = 0; k < 30; ++k)
                ASSERT_EQ (a.getNextValue(), b.getNextValue()) << round << " " << i << " " << k;
        }
    }
}

TEST (PhaseDelayLine, RunsOfFramesEqualSampleBySampleCalls)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> signal (-1.0f, 1.0f), delay (0.0f, 300.0f), polarity (-1.0f, 1.0f);
    std::uniform_int_distribution<int> length (1, 64);

    PhaseDelayLine ours, theirs;
    ours.setMaximumDelayInSamples (296);
    // Both lines keep their history across all rounds, so every round must leave them in the same
    // state.
    theirs.setMaximumDelayInSamples (296);

    for (int round = 0; round < 3000; ++round)
    {
        const int n = length (random);
        const bool stereo = round % 5 != 4;
        const bool moving = round % 3 != 0;
        float left[64], right[64], delays[64], polarities[64];

        for (int k = 0; k < n; ++k)
        {
            left[k] = signal (random);
            right[k] = signal (random);
            delays[k] = delay (random);
            // Even rounds use a random gain per frame, odd rounds a plain inversion of -1.
            polarities[k] = round % 2 == 0 ? polarity (random) : -1.0f;
        }

        if (! moving)
        {
            const auto fixed = delay (random);
            ours.setDelay (fixed);
            theirs.setDelay (fixed);
        }

        float expectedLeft[64], expectedRight[64];

        for (int k = 0; k < n; ++k)
        {
            // For a moving delay, the reference sets each frame's delay before pushing; for a
            // fixed delay, both lines were set once above.
            if (moving)
                theirs.setDelay (delays[k]);

            theirs.pushSample (0, left[k]);
            expectedLeft[k] = polarities[k] * theirs.popSample (0);

            if (stereo)
            {
                theirs.pushSample (1, right[k]);
                expectedRight[k] = polarities[k] * theirs.popSample (1);
            }
        }

        // process works in place on left and right. A null right means mono, a null delays means
        // keep the current delay, and each output frame is multiplied by its polarity.
        ours.process (left, stereo ? right : nullptr, n, moving ? delays : nullptr, polarities);

        for (int k = 0; k < n; ++k)
        {
            ASSERT_EQ (left[k], expectedLeft[k]) << round << " " << k;
            if (stereo)
                ASSERT_EQ (right[k], expectedRight[k]) << round << " " << k;
        }

        // Afterwards the batched line must report the delay that was last set.
        ASSERT_EQ (ours.getDelay(), theirs.getDelay()) << round;
    }
}
