#include "SoundTestSupport.h"
#include "support/RealtimeGuard.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <random>

using namespace soundtest;

namespace
{
    struct Extreme { const char* id; float low, high; };

    // Every parameter with the two ends of its range.
    const Extreme extremes[] = {
        { "bypassOn", 0, 1 }, { "inputGain", -24, 24 }, { "outputGain", -36, 36 }, { "headroom", 0, 1 },
        { "trafoOn", 0, 1 }, { "wetPolarity", 0, 1 }, { "msDelayForPhase", 0, 6 }, { "globalMix", 0, 100 },
        { "clipMode", 0, 2 }, { "bassFrequency", 10, 240 }, { "bassAmplitude", 0, 100 }, { "bassDrive", 0, 100 },
        { "bassDriveAmount", 0, 1 }, { "pik", 0, 100 }, { "mainDriveFrequency", 20, 20000 }, { "mainDriveQ", 0, 100 },
        { "mainDriveSaturation", 0, 100 }, { "mainDriveAmount", 0, 1 },
    };

    enum class Signal { sweep, noise };

    /** 10 s of a full-scale logarithmic sine sweep (20 Hz to 20 kHz) or white noise. */
    juce::AudioBuffer<float> makeSignal (Signal kind, double rate)
    {
        const int length = (int) (rate * 10.0);
        juce::AudioBuffer<float> b (2, length);
        std::mt19937 random (29);
        std::uniform_real_distribution<float> white (-1.0f, 1.0f);
        double phase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const double f = 20.0 * std::pow (1000.0, (double) i / length);
            phase += 2.0 * M_PI * f / rate;

            for (int c = 0; c < 2; ++c)
                b.setSample (c, i, kind == Signal::sweep ? (float) std::sin (phase + c) : white (random));
        }

        return b;
    }

    /** Runs a 10 s signal at one rate while stepping through the settings:
        every parameter at its low end, then at its high end (one after the
        other, the others at their defaults), then all low, all high and random
        combinations, each for 1/8 s; the tuning values and toggles change
        along. Then, after loud input, silence: it must die away to exact
        zeros or to normal (not denormal) tiny values. */
    void runStability (double rate)
    {
        for (auto kind : { Signal::sweep, Signal::noise })
        {
            SCOPED_TRACE (kind == Signal::sweep ? "sweep" : "noise");
            auto p = makePrepared (rate, 512);
            auto audio = makeSignal (kind, rate);
            const int slot = (int) (rate / 8.0);
            std::mt19937 random (31);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);

            const auto defaults = [&p]
            {
                for (const auto& e : extremes)
                    if (auto* parameter = p->valueTreeState.getParameter (e.id))
                        parameter->setValueNotifyingHost (parameter->getDefaultValue());
            };

            const auto setting = [&] (int index)
            {
                const int count = (int) std::size (extremes);
                defaults();

                if (index < 2 * count)
                {
                    const auto& e = extremes[index % count];
                    setParameter (*p, e.id, index < count ? e.low : e.high);
                }
                else
                {
                    const int mode = index - 2 * count;
                    for (const auto& e : extremes)
                        setParameter (*p, e.id, mode == 0 ? e.low : mode == 1 ? e.high : e.low + (e.high - e.low) * unit (random));

                    setParameter (*p, "bypassOn", 0.0f);
                }

                p->setTuningDrive (unit (random) * 400.0f);
                p->setTuningMix (unit (random) * 400.0f);
                p->setTuningLimit (10.0f + unit (random) * 490.0f);
                p->setTuningHpRatio (0.5f + unit (random) * 1.5f);
                p->setTuningLpRatio (3.0f + unit (random) * 7.0f);
                p->setTuningBias (unit (random) * 0.5f);
                p->setBassResoPostDrive (index % 2 == 0);
                p->setDriftEnabled (index % 3 != 0);
            };

            float peak = 0.0f;
            bool finite = true;

            processInBlocks (*p, audio, 512, [&] (int start)
            {
                if (start / slot != (start - 512) / slot || start == 0)
                    setting (start / slot);
            });

            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < audio.getNumSamples(); ++i)
                {
                    finite = finite && std::isfinite (audio.getSample (c, i));
                    peak = std::max (peak, std::abs (audio.getSample (c, i)));
                }
            }

            EXPECT_TRUE (finite);
            EXPECT_LT (peak, 1.0e5f); // the gains in series can add a lot, but nothing runs away

            // Loud input at the most gain, then silence.
            for (const auto& e : extremes)
                setParameter (*p, e.id, e.high);
            setParameter (*p, "bypassOn", 0.0f);
            setParameter (*p, "globalMix", 100.0f);

            auto loud = makeSignal (kind, rate);
            loud.setSize (2, (int) rate, true);
            loud.applyGain (8.0f);
            processInBlocks (*p, loud, 512);

            juce::AudioBuffer<float> silence (2, (int) rate * 5);
            silence.clear();
            processInBlocks (*p, silence, 512);

            for (int c = 0; c < 2; ++c)
            {
                for (int i = silence.getNumSamples() - 512; i < silence.getNumSamples(); ++i)
                {
                    const auto v = std::abs (silence.getSample (c, i));
                    ASSERT_TRUE (v == 0.0f || (v >= std::numeric_limits<float>::min() && v < 1.0e-6f)) << v;
                }
            }

            EXPECT_LE (p->getOutputLevelDb (0), -100.0f);
        }
    }
}

TEST (SoundStability, At44100) { runStability (44100.0); }
TEST (SoundStability, At48000) { runStability (48000.0); }
TEST (SoundStability, At96000) { runStability (96000.0); }
TEST (SoundStability, At192000) { runStability (192000.0); }

TEST (SoundStability, AbsurdInputLevelsNeverLeaveTheSoundStuck)
{
    auto p = makePrepared (48000.0, 512, 2, [] (PikFOLDAudioProcessor& proc)
    {
        setParameter (proc, "inputGain", 24.0f);
        setParameter (proc, "headroom", 0.0f);
        setParameter (proc, "bassAmplitude", 100.0f);
    });

    juce::AudioBuffer<float> huge (2, 2048);
    for (int i = 0; i < 2048; ++i)
        for (int c = 0; c < 2; ++c)
            huge.setSample (c, i, (i % 2 == 0 ? 1.0f : -1.0f) * 3.0e38f);

    processInBlocks (*p, huge, 512);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_TRUE (std::isfinite (huge.getSample (c, i)));

    // Afterwards ordinary audio comes out as ordinary audio again.
    auto normal = makeMix (2, 48000, 48000.0);
    processInBlocks (*p, normal, 512);
    float peak = 0.0f;
    for (int i = 24000; i < 48000; ++i)
    {
        ASSERT_TRUE (std::isfinite (normal.getSample (0, i)));
        peak = std::max (peak, std::abs (normal.getSample (0, i)));
    }
    EXPECT_GT (peak, 0.01f);
    EXPECT_LT (peak, 100.0f);
}

TEST (SoundRealtime, ProcessBlockAllocatesNothingAndTakesNoLock)
{
    for (int channels : { 1, 2 })
    {
        auto p = makePrepared (48000.0, 512, channels, everythingOn);
        auto audio = makeMix (channels, 512, 48000.0);
        juce::AudioBuffer<float> big (channels, 40000);
        big.clear();
        juce::AudioBuffer<float> four (4, 512);
        four.clear();
        juce::MidiBuffer midi;

        for (int block = 0; block < 60; ++block)
        {
            // Moving parameters (set outside the check: that is the host's work).
            setParameter (*p, "bassFrequency", 40.0f + (float) block);
            setParameter (*p, "globalMix", 30.0f + (float) block);
            setParameter (*p, "msDelayForPhase", (float) (block % 7));
            setParameter (*p, "clipMode", (float) (block % 3));
            setParameter (*p, "wetPolarity", (float) (block % 2));
            p->setTuningLimit (100.0f + (float) block);

            testsupport::RealtimeCheck check;
            p->processBlock (audio, midi);

            if (block % 20 == 0)
                p->processBlock (big, midi);  // split into pieces

            if (block % 20 == 1 && channels == 2)
                p->processBlock (four, midi); // extra channels

            const auto counts = check.counts();
            ASSERT_EQ (counts.allocations, 0) << "block " << block;
            ASSERT_EQ (counts.locks, 0) << "block " << block;
            ASSERT_EQ (counts.fileCalls, 0) << "block " << block;
        }
    }
}
