#pragma once

#include "FiniteOrZero.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace pikfold::dsp
{

/** The global dry/wet mix: juce::dsp::DryWetMixer<float> with the linear
    mixing rule and no wet latency, which is how the sound uses it. It keeps
    the framework's state and arithmetic exactly: the same FIFO of dry
    samples, the same two linear SmoothedValue volumes with their 50 ms ramp
    (wet = proportion, dry = 1 - proportion), and per sample wet * wetVolume
    plus dry * dryVolume, each product rounded on its own. So its output is
    the framework's sample for sample; it only takes the volumes' steps into
    a small array and then multiplies and adds whole runs (which the compiler
    turns into vector code), where the framework steps and multiplies sample
    by sample through the channel pointers. A dry sample that is not a finite
    number counts as silence, so that it cannot reach the output. Allocates
    in prepare only. */
class DryWetMix
{
public:
    DryWetMix()
    {
        update();
        reset();
    }

    /** Sizes the dry FIFO for blocks of up to spec.maximumBlockSize samples and resets. */
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        dry.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, false, true);
        update();
        reset();
    }

    /** Volumes straight at their targets, FIFO emptied. */
    void reset()
    {
        dryVolume.reset (sampleRate, 0.05);
        wetVolume.reset (sampleRate, 0.05);

        fifo = juce::SingleThreadedAbstractFifo (juce::nextPowerOfTwo (dry.getNumSamples()));
        dry.setSize (dry.getNumChannels(), fifo.getSize(), false, false, true);
    }

    /** 0 fully dry .. 1 fully wet; the volumes glide there over 50 ms. */
    void setWetMixProportion (float proportion) noexcept
    {
        mix = juce::jlimit (0.0f, 1.0f, proportion);
        update();
    }

    /** Queues the dry samples; a sample that is not a finite number is queued as silence. */
    void pushDrySamples (const juce::dsp::AudioBlock<const float> input) noexcept
    {
        const auto channels = std::min ((int) input.getNumChannels(), dry.getNumChannels());
        int offset = 0;

        for (const auto& range : fifo.write ((int) input.getNumSamples()))
        {
            for (int c = 0; c < channels; ++c)
            {
                const auto* from = input.getChannelPointer ((size_t) c) + offset;
                auto* to = dry.getWritePointer (c, range.getStart());

                for (int i = 0; i < range.getLength(); ++i)
                    to[i] = finiteOrZero (from[i]);
            }

            offset += range.getLength();
        }
    }

    /** Replaces the wet samples by their mix with as many dry samples from the FIFO. */
    void mixWetSamples (juce::dsp::AudioBlock<float> block) noexcept
    {
        const auto channels = std::min ((int) block.getNumChannels(), dry.getNumChannels());
        const auto total = (int) block.getNumSamples();

        // The dry samples the FIFO holds, mixed in...
        int offset = 0;

        for (const auto& range : fifo.read (total))
        {
            for (int done = 0; done < range.getLength();)
            {
                const auto m = std::min (chunk, range.getLength() - done);
                stepVolumes (m, true);

                for (int c = 0; c < channels; ++c)
                    mixRun (block.getChannelPointer ((size_t) c) + offset + done,
                            dry.getReadPointer (c, range.getStart() + done), wetRamp, dryRamp, m);

                done += m;
            }

            offset += range.getLength();
        }

        // ...and whatever it could not match stays wet only (the wet volume
        // steps over the whole block, the dry one over the matched part).
        for (int done = offset; done < total;)
        {
            const auto m = std::min (chunk, total - done);
            stepVolumes (m, false);

            for (int c = 0; c < channels; ++c)
            {
                auto* x = block.getChannelPointer ((size_t) c) + done;
                for (int i = 0; i < m; ++i)
                    x[i] = x[i] * wetRamp[i];
            }

            done += m;
        }
    }

private:
    using Volume = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    static constexpr int chunk = 64;

    /** The volumes' next m values (a volume that is not gliding gives its
        target, as the framework multiplies by then). The steps run on local
        copies, which the compiler keeps in registers, and the two volumes'
        steps interleave. */
    void stepVolumes (int m, bool withDry) noexcept
    {
        auto wet = wetVolume, dryLocal = dryVolume;

        if (withDry)
        {
            for (int i = 0; i < m; ++i)
            {
                wetRamp[i] = wet.getNextValue();
                dryRamp[i] = dryLocal.getNextValue();
            }
        }
        else
        {
            for (int i = 0; i < m; ++i)
                wetRamp[i] = wet.getNextValue();
        }

        wetVolume = wet;
        dryVolume = dryLocal;
    }

    static void mixRun (float* __restrict wet, const float* __restrict drySamples,
                        const float* __restrict wetGains, const float* __restrict dryGains, int m) noexcept
    {
        for (int i = 0; i < m; ++i)
        {
            const auto w = wet[i] * wetGains[i];
            const auto d = drySamples[i] * dryGains[i];
            wet[i] = w + d;
        }
    }

    void update() noexcept
    {
        dryVolume.setTargetValue (1.0f - mix);
        wetVolume.setTargetValue (mix);
    }

    juce::AudioBuffer<float> dry;
    juce::SingleThreadedAbstractFifo fifo;
    Volume dryVolume, wetVolume;
    float mix = 1.0f;
    double sampleRate = 44100.0;
    float wetRamp[chunk] {}, dryRamp[chunk] {};
};

} // namespace pikfold::dsp
