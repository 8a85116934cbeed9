#include "SoundTestSupport.h"
#include "support/RealtimeGuard.h"

#include "processor/ParameterIds.h"
#include "processor/dsp/OutputStage.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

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
    // A burst of absurd input (finite but huge, infinite or NaN) under
    // settings that let the filters overflow, in every limiter mode, mono and
    // stereo: nothing that comes out is other than a finite number, and once
    // the input is sane again the sound comes back (neither silence nor a
    // stuck level), however the burst ended inside the chain.
    constexpr float huge = 2.0e37f, hugest = 3.0e38f;
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

    struct Setting { const char* name; std::vector<std::pair<const char*, float>> parameters; int burstStart, burstLength; };
    const Setting settings[] {
        // The loudest input gain with the trafo on: the filters overflow.
        { "input +24 dB", { { "inputGain", 24.0f }, { "headroom", 0.0f }, { "bassAmplitude", 100.0f } }, 0, 2048 },
        // No trafo to saturate, one block's worth of burst in the middle of a quiet sine.
        { "trafo off", { { "trafoOn", 0.0f }, { "headroom", 0.0f }, { "bassAmplitude", 100.0f } }, 1024, 512 },
    };

    struct Burst { const char* name; float level; };
    const Burst bursts[] { { "finite", huge }, { "finite, near the largest float", hugest }, { "infinite", inf }, { "NaN", notANumber } };

    using namespace pikfold::dsp;
    const int modes[] { limiterModeOff, limiterModeSafe, limiterModeAggro };
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, length = 48000;

    for (const auto& setting : settings)
    for (const auto& burst : bursts)
    for (int mode : modes)
    for (int channels : { 2, 1 })
    {
      [&] {
        SCOPED_TRACE (std::string (setting.name) + ", " + burst.name + " burst, limiter mode " + std::to_string (mode)
                      + ", " + std::to_string (channels) + " channel(s)");

        auto p = makePrepared (rate, blockSize, channels, [&] (PikFOLDAudioProcessor& proc)
        {
            for (const auto& [id, value] : setting.parameters)
                setParameter (proc, id, value);

            setParameter (proc, "clipMode", (float) mode);
        });

        // The mix at a tenth of full scale, with the burst (alternating in sign) written over it.
        auto audio = makeMix (channels, length, rate, 0.1f);
        const int burstEnd = setting.burstStart + setting.burstLength;
        for (int c = 0; c < channels; ++c)
            for (int i = setting.burstStart; i < burstEnd; ++i)
                audio.setSample (c, i, (i % 2 == 0 ? 1.0f : -1.0f) * burst.level);

        processInBlocks (*p, audio, blockSize);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, i))) << "channel " << c << " sample " << i;

        // From the first block after the burst on: sound, not a constant; over
        // the last half second, with no level stuck beneath it (the bass of the
        // mix is too low for one block's mean to tell).
        const int firstSane = (burstEnd + blockSize - 1) / blockSize * blockSize;

        for (int c = 0; c < channels; ++c)
        {
            for (const auto& [from, to] : { std::pair { firstSane, firstSane + blockSize }, std::pair { length / 2, length } })
            {
                const bool whole = to - from > blockSize;
                float low = audio.getSample (c, from), high = low;
                double sum = 0.0;

                for (int i = from; i < to; ++i)
                {
                    low = std::min (low, audio.getSample (c, i));
                    high = std::max (high, audio.getSample (c, i));
                    sum += audio.getSample (c, i);
                }

                SCOPED_TRACE ("channel " + std::to_string (c) + ", samples " + std::to_string (from) + " to " + std::to_string (to));
                EXPECT_GT (high - low, 0.02f); // and so a peak above 0.01
                EXPECT_LT (std::max (-low, high), 100.0f);
                EXPECT_TRUE (! whole || std::abs (sum / (to - from)) < 0.1 * (high - low)) << sum / (to - from);
            }
        }
      }(); // one case: a failed assertion ends it, not the table
    }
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
