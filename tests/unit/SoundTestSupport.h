/*
 * Helpers shared by the sound tests. makePrepared builds a processor with its layout and settings
 * in place before prepareToPlay. setParameter takes values in each parameter's own units, and
 * makeMix makes a repeatable signal. processInBlocks runs a buffer through in place the way a host
 * does, and the last two helpers compare outputs.
 */
#pragma once

#include "processor/PikFOLDAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** Small helpers of the sound tests: a prepared processor, parameter values
    in their own units, test signals and block-wise processing. */
namespace soundtest
{

// value is in the parameter's own units (dB, Hz, percent) and is converted to the 0..1 range
// first. id must name a parameter of the processor.
inline void setParameter (PikFOLDAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline std::unique_ptr<PikFOLDAudioProcessor> makePrepared (double sampleRate = 48000.0, int blockSize = 512,
                                                            int channels = 2,
                                                            const std::function<void (PikFOLDAudioProcessor&)>& configure = {})
{
    auto p = std::make_unique<PikFOLDAudioProcessor>();

    // Only a request for 1 channel changes the layout; any other count keeps the processor's
    // default buses.
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        p->setBusesLayout (mono);
    }

    // configure runs before prepareToPlay, so its settings are already in place when processing is
    // prepared.
    if (configure)
        configure (*p);

    // Stored first, so getSampleRate and getBlockSize agree with what prepareToPlay is given.
    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}

/** Setting (b) of the benchmark: every section on. */
inline void everythingOn (PikFOLDAudioProcessor& p)
{
    setParameter (p, "trafoOn", 1.0f);
    setParameter (p, "pik", 60.0f);
    setParameter (p, "bassAmplitude", 40.0f);
    setParameter (p, "bassDrive", 60.0f);
    setParameter (p, "bassDriveAmount", 1.0f);
    setParameter (p, "mainDriveSaturation", 50.0f);
    setParameter (p, "mainDriveAmount", 1.0f);
    setParameter (p, "clipMode", 2.0f);
    setParameter (p, "msDelayForPhase", 3.0f);
    setParameter (p, "wetPolarity", 1.0f);
    setParameter (p, "globalMix", 70.0f);
    p.setDriftEnabled (true);
}

/** A deterministic stereo test signal: a low sine, its octave, a tone and noise. */
inline juce::AudioBuffer<float> makeMix (int channels, int samples, double sampleRate, float level = 0.5f)
{
    juce::AudioBuffer<float> b (channels, samples);
    uint32_t noise = 0x2468ACEu;

    for (int i = 0; i < samples; ++i)
    {
        const double t = i / sampleRate;
        // A fixed linear congruential step from a fixed seed, so every run makes the same noise.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits scaled into [-1, 1): 0 gives -1, and 16777215 gives just under 1.
        const auto white = (float) (noise >> 8) / 8388608.0f - 1.0f;
        const auto bass = (float) (0.6 * std::sin (2.0 * M_PI * 55.0 * t) + 0.25 * std::sin (2.0 * M_PI * 110.0 * t));
        const auto top = (float) (0.1 * std::sin (2.0 * M_PI * 1800.0 * t));

        // The 1800 Hz tone is inverted on every channel after the first, so stereo channels
        // differ. The parts add to at most 0.6 + 0.25 + 0.1 + 0.05 = 1, so the peak stays at or
        // below level.
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, level * (bass + (c == 0 ? top : -top) + 0.05f * white));
    }

    return b;
}

/** Runs the buffer through in blocks of blockSize (the last one shorter). */
inline void processInBlocks (PikFOLDAudioProcessor& p, juce::AudioBuffer<float>& audio, int blockSize,
                             const std::function<void (int start)>& beforeBlock = {})
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // Called with each block's start before that block is processed, so settings can change
        // between blocks.
        if (beforeBlock)
            beforeBlock (start);

        // For 1000 samples in blocks of 512, this gives 512 and then 488.
        const auto n = std::min (blockSize, audio.getNumSamples() - start);
        // A buffer over audio's own channel data at offset start, so the processor writes its
        // result straight back into audio.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        p.processBlock (view, midi);
    }
}

inline float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;

    // Walks a's size, so b must be at least as large.
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return worst;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (! (a.getSample (c, i) == b.getSample (c, i)))
                return false;

    return true;
}

} // namespace soundtest
