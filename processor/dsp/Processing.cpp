// Block processing of PikFOLDAudioProcessor: guards, oversize blocks, smoothing
// targets, the input gain, the per-sample loop over the sample chain, and the
// output stage (output gain, limiter, drift, phase delay, mix, meters).

#include "../PikFOLDAudioProcessor.h"

#include "JuceCompat.h"
#include "OutputStage.h"
#include "SampleChain.h"
#include "SmootherTargets.h"

#include <cmath>

using namespace pikfold::dsp;

namespace
{
    /** A smoother seen from the sample loop: whether it was ramping when the
        block began, and the value the loop uses for the current sample. */
    struct Glide
    {
        explicit Glide (PikFOLDAudioProcessor::Smoother& s) noexcept
            : smoother (s), ramping (s.isSmoothing()), steps (ramping), value (s.getCurrentValue()) {}

        void step() noexcept
        {
            if (steps)
                value = smoother.getNextValue();
        }

        PikFOLDAudioProcessor::Smoother& smoother;
        const bool ramping; // at block start
        bool steps;         // moves one step per sample in this block
        float value;
    };

    /** Multiplies the first `channels` channels by g0 + k (g1 - g0) / n at sample k. */
    void applyGainRamp (juce::AudioBuffer<float>& buffer, int channels, int n, float g0, float g1) noexcept
    {
        if (g0 == g1)
        {
            if (g0 != 1.0f)
                for (int c = 0; c < channels; ++c)
                    juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), g0, n);

            return;
        }

        const auto difference = g1 - g0;
        const auto length = (float) n;

        for (int c = 0; c < channels; ++c)
        {
            auto* x = buffer.getWritePointer (c);

            for (int k = 0; k < n; ++k)
                x[k] *= g0 + (float) k * difference / length;
        }
    }

    float gritLevel (float lowFrequency, float limit, float grit, float mixScale, float (*pow) (float, float)) noexcept
    {
        return gritFrequencyWeight (lowFrequency, limit, 240.0f)
             * pow (clampBelowThenAbove (grit, 0.0f, 1.0f), 1.1f)
             * clampBelowThenAbove (mixScale, 0.0f, 4.0f) * 1.1f;
    }
}

void PikFOLDAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockWith<FastMath> (buffer);
}

template <typename Math>
void PikFOLDAudioProcessor::processBlockWith (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numProcessed = std::min (numChannels, 2);
    const bool stereo = numProcessed == 2;
    const auto fs = (float) getSampleRate();

    if (maxBlockSize <= 0 || n <= 0 || numChannels <= 0)
        return;

    if (! (fs > 0.0f && std::isfinite (fs)))
        return;

    if (n > maxBlockSize)
    {
        for (int start = 0; start < n && maxBlockSize > 0; start += maxBlockSize)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                            std::min (maxBlockSize, n - start));
            processBlockWith<Math> (piece);
        }

        return;
    }

    for (int c = numProcessed; c < numChannels; ++c)
        buffer.clear (c, 0, n);

    // Parameters, read once, to smoothing targets.
    const auto parameters = readParameters();
    const TuningValues tuning { getTuningDrive(), getTuningMix(), getTuningLimit(),
                                getTuningHpRatio(), getTuningLpRatio(), getTuningBias() };
    const bool resoPostDrive = isBassResoPostDrive();

    const auto targets = computeSmootherTargets<Math> (parameters, tuning, fs, maxDelaySamples,
        [this] (CachedTarget which, float input, auto&& mapping)
        {
            switch (which)
            {
                case CachedTarget::inputGain:  return inputGainCache.get (input, mapping);
                case CachedTarget::outputGain: return outputGainCache.get (input, mapping);
                case CachedTarget::resoQ:      return resoQCache.get (input, mapping);
                case CachedTarget::lowDrive:   return lowDriveCache.get (input, mapping);
                case CachedTarget::hiDrive:    break;
            }

            return hiDriveCache.get (input, mapping);
        });

    setSmoothedTarget (inputGainSmoother, targets.inputGain);
    setSmoothedTarget (outputGainSmoother, targets.outputGain);
    setSmoothedTarget (preGainDbSmoother, targets.preGainDb);
    setSmoothedTarget (postGainDbSmoother, targets.postGainDb);
    setSmoothedTarget (lowFrequencySmoother, targets.lowFrequency);
    setSmoothedTarget (resoQSmoother, targets.resoQ);
    setSmoothedTarget (resoPeakDbSmoother, targets.resoPeakDb);
    setSmoothedTarget (resoTrimDbSmoother, targets.resoTrimDb);
    setSmoothedTarget (lowDriveDbSmoother, targets.lowDriveDb);
    setSmoothedTarget (lowTrimDbSmoother, targets.lowTrimDb);
    setSmoothedTarget (lowMixSmoother, targets.lowMix);
    setSmoothedTarget (gritSmoother, targets.grit);
    setSmoothedTarget (tuningDriveSmoother, targets.tuningDrive);
    setSmoothedTarget (tuningMixSmoother, targets.tuningMix);
    setSmoothedTarget (tuningLimitSmoother, targets.tuningLimit);
    setSmoothedTarget (tuningHpRatioSmoother, targets.tuningHpRatio);
    setSmoothedTarget (tuningLpRatioSmoother, targets.tuningLpRatio);
    setSmoothedTarget (tuningBiasSmoother, targets.tuningBias);
    setSmoothedTarget (hiFrequencySmoother, targets.hiFrequency);
    setSmoothedTarget (hiQSmoother, targets.hiQ);
    setSmoothedTarget (hiDriveDbSmoother, targets.hiDriveDb);
    setSmoothedTarget (hiTrimDbSmoother, targets.hiTrimDb);
    setSmoothedTarget (hiMixSmoother, targets.hiMix);
    setSmoothedTarget (trafoSmoother, targets.trafo);
    setSmoothedTarget (polaritySmoother, targets.polarity);
    setSmoothedTarget (delaySamplesSmoother, targets.delaySamples);
    setSmoothedTarget (globalMixSmoother, targets.globalMix);
    setSmoothedTarget (limiterAmountSmoother, targets.limiterAmount);

    if (targets.limiterMode != lastLimiterMode || std::abs (fs - lastLimiterSampleRate) > 0.5f)
    {
        limiterReleaseCoef = limiterReleaseCoefficient (targets.limiterMode, fs);
        setSmoothedTarget (limiterReleaseSmoother, limiterReleaseCoef);
        lastLimiterMode = targets.limiterMode;
        lastLimiterSampleRate = fs;
    }

    // Input gain. The dry signal of the mix is the input before it; a sample
    // that is not a finite number counts as silence on both sides.
    for (int c = 0; c < numProcessed; ++c)
    {
        auto* x = buffer.getWritePointer (c);

        for (int k = 0; k < n; ++k)
            if (! std::isfinite (x[k]))
                x[k] = 0.0f;
    }

    const auto inputGainStart = inputGainSmoother.getCurrentValue();
    inputGainSmoother.skip (n);
    const auto inputGainEnd = inputGainSmoother.getCurrentValue();

    globalMixer.pushDrySamples (juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numProcessed)
                                                                      .getSubBlock (0, (size_t) n));
    applyGainRamp (buffer, numProcessed, n, inputGainStart, inputGainEnd);

    // Block-start snapshot.
    Glide preGain (preGainDbSmoother), postGain (postGainDbSmoother), resoTrim (resoTrimDbSmoother),
          resoQ (resoQSmoother), resoPeak (resoPeakDbSmoother),
          lowDrive (lowDriveDbSmoother), lowTrim (lowTrimDbSmoother), lowMix (lowMixSmoother),
          grit (gritSmoother), tDrive (tuningDriveSmoother), tMix (tuningMixSmoother),
          tLimit (tuningLimitSmoother), tHp (tuningHpRatioSmoother), tLp (tuningLpRatioSmoother),
          tBias (tuningBiasSmoother), hiFrequency (hiFrequencySmoother), hiQ (hiQSmoother),
          hiDrive (hiDriveDbSmoother), hiTrim (hiTrimDbSmoother), hiMix (hiMixSmoother),
          lowFrequency (lowFrequencySmoother), trafo (trafoSmoother);

    const auto toGain = [] (float dB) noexcept { return decibelsToGain<Math> (dB); };

    const auto preGainBlock = preGainCache.get (preGain.value, toGain);
    const auto postGainBlock = postGainCache.get (postGain.value, toGain);
    const auto resoTrimBlock = resoTrimCache.get (resoTrim.value, toGain);
    const auto lowDriveBlock = lowDriveGainCache.get (lowDrive.value, toGain);
    const auto lowTrimBlock = lowTrimCache.get (lowTrim.value, toGain);
    const auto hiDriveBlock = hiDriveGainCache.get (hiDrive.value, toGain);
    const auto hiTrimBlock = hiTrimCache.get (hiTrim.value, toGain);
    const auto gritDriveBlock = gritDriveCache.get (gritDriveDb<Math> (grit.value, tDrive.value), toGain);
    const auto gritLevelBlock = gritLevel (lowFrequency.value, tLimit.value, grit.value, tMix.value, Math::pow);

    // While the grit branch is silent the tuning glides jump by whole blocks.
    const bool gritActive = grit.ramping || grit.value > sectionOnThreshold
                          || gritSmoother.getTargetValue() > sectionOnThreshold;

    if (! gritActive)
    {
        for (auto* t : { &tDrive, &tMix, &tLimit, &tHp, &tLp, &tBias })
        {
            t->smoother.skip (n);
            t->value = t->smoother.getCurrentValue();
            t->steps = false;
        }
    }

    const bool coefficientsMove = lowFrequency.ramping || lowDrive.ramping || resoQ.ramping || resoPeak.ramping
                               || hiFrequency.ramping || hiQ.ramping || tLimit.ramping || tHp.ramping || tLp.ramping;

    if (! coefficientsMove)
        updateFilterCoefficients (fs, lowFrequency.value, lowDrive.value, resoQ.value, resoPeak.value,
                                  hiFrequency.value, hiQ.value, tLimit.value, tHp.value, tLp.value);

    Glide* const glides[] { &preGain, &postGain, &resoTrim, &resoQ, &resoPeak, &lowDrive, &lowTrim, &lowMix,
                            &grit, &tDrive, &tMix, &tLimit, &tHp, &tLp, &tBias, &hiFrequency, &hiQ,
                            &hiDrive, &hiTrim, &hiMix, &lowFrequency, &trafo };

    bool anyGlide = false;
    for (auto* g : glides)
        anyGlide = anyGlide || g->steps;

    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : nullptr;

    ChainValues values;
    values.resoPostDrive = resoPostDrive;

    const auto formValues = [&] (bool perSample) noexcept
    {
        values.preGain = perSample && preGain.steps ? toGain (preGain.value) : preGainBlock;
        values.outputGain = (perSample && postGain.steps ? toGain (postGain.value) : postGainBlock) * outputTrim;
        values.resoTrim = perSample && resoTrim.steps ? toGain (resoTrim.value) : resoTrimBlock;
        values.trafo = trafo.value;

        values.lowMix = lowMix.value;
        if (lowMix.value > sectionOnThreshold)
        {
            values.lowDrive = perSample && lowDrive.steps ? toGain (lowDrive.value) : lowDriveBlock;
            values.lowTrim = perSample && lowTrim.steps ? toGain (lowTrim.value) : lowTrimBlock;
        }

        values.hiMix = hiMix.value;
        if (hiMix.value > sectionOnThreshold)
        {
            values.hiDrive = perSample && hiDrive.steps ? toGain (hiDrive.value) : hiDriveBlock;
            values.hiTrim = perSample && hiTrim.steps ? toGain (hiTrim.value) : hiTrimBlock;
        }

        if (grit.value > sectionOnThreshold)
        {
            values.gritDrive = perSample && (grit.steps || tDrive.steps)
                                 ? toGain (gritDriveDb<Math> (grit.value, tDrive.value)) : gritDriveBlock;
            values.gritLevel = perSample && (grit.steps || lowFrequency.steps || tLimit.steps || tMix.steps)
                                 ? gritLevel (lowFrequency.value, tLimit.value, grit.value, tMix.value, Math::pow)
                                 : gritLevelBlock;
        }
        else
        {
            values.gritDrive = 1.0f;
            values.gritLevel = 0.0f;
        }

        values.bias = tBias.value;
    };

    if (! anyGlide)
    {
        formValues (false);

        if (stereo)
        {
            for (int k = 0; k < n; ++k)
            {
                left[k] = processChainSample<Math> (left[k], filterBank[0], values);
                right[k] = processChainSample<Math> (right[k], filterBank[1], values);
            }
        }
        else
        {
            for (int k = 0; k < n; ++k)
                left[k] = processChainSample<Math> (left[k], filterBank[0], values);
        }
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            for (auto* g : glides)
                g->step();

            if (coefficientsMove && (k & 15) == 0)
                updateFilterCoefficients (fs, lowFrequency.value, lowDrive.value, resoQ.value, resoPeak.value,
                                          hiFrequency.value, hiQ.value, tLimit.value, tHp.value, tLp.value);

            formValues (true);

            left[k] = processChainSample<Math> (left[k], filterBank[0], values);

            if (stereo)
                right[k] = processChainSample<Math> (right[k], filterBank[1], values);
        }
    }

    runOutputStage<Math> (buffer, n, numProcessed);
}

template <typename Math>
void PikFOLDAudioProcessor::runOutputStage (juce::AudioBuffer<float>& buffer, int n, int numProcessed) noexcept
{
    const bool stereo = numProcessed == 2;
    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : nullptr;

    // Output gain.
    const auto outputGainStart = outputGainSmoother.getCurrentValue();
    outputGainSmoother.skip (n);
    applyGainRamp (buffer, numProcessed, n, outputGainStart, outputGainSmoother.getCurrentValue());

    // Limiter.
    if (! (limiterAmountSmoother.getCurrentValue() > 0.0f) && ! (limiterAmountSmoother.getTargetValue() > 0.0f))
    {
        limiterGain = { 1.0f, 1.0f };
        limiterAmountSmoother.skip (n);
        limiterReleaseSmoother.skip (n);
    }
    else
    {
        const bool amountRamps = limiterAmountSmoother.isSmoothing();
        const bool releaseRamps = limiterReleaseSmoother.isSmoothing();
        auto gainLeft = limiterGain[0], gainRight = limiterGain[1];

        for (int k = 0; k < n; ++k)
        {
            const auto amount = amountRamps ? limiterAmountSmoother.getNextValue() : limiterAmountSmoother.getCurrentValue();
            const auto release = releaseRamps ? limiterReleaseSmoother.getNextValue() : limiterReleaseSmoother.getCurrentValue();

            left[k] = limitSample (left[k], gainLeft, amount, release);

            if (stereo)
                right[k] = limitSample (right[k], gainRight, amount, release);
        }

        limiterGain[0] = gainLeft;

        if (stereo)
            limiterGain[1] = gainRight;
    }

    // Drift.
    if (isDriftEnabled())
    {
        auto phase = driftPhase[0];

        for (int k = 0; k < n; ++k)
        {
            phase += driftPhaseStep[0];
            left[k] = driftSample<Math> (left[k], readDriftTable (phase, driftTables[0]));
        }

        driftPhase[0] = phase;

        if (stereo)
        {
            phase = driftPhase[1];

            for (int k = 0; k < n; ++k)
            {
                phase += driftPhaseStep[1];
                right[k] = driftSample<Math> (right[k], readDriftTable (phase, driftTables[1]));
            }

            driftPhase[1] = phase;
        }
    }

    // Phase delay and wet polarity.
    {
        const bool polarityRamps = polaritySmoother.isSmoothing();
        const bool delayRamps = delaySamplesSmoother.isSmoothing();
        const auto near = [] (float a, float b) noexcept { return std::abs (a - b) <= 0.000001f; };

        const bool idle = ! polarityRamps && ! delayRamps
                       && near (polaritySmoother.getCurrentValue(), 1.0f) && near (polaritySmoother.getTargetValue(), 1.0f)
                       && near (delaySamplesSmoother.getCurrentValue(), 0.0f) && near (delaySamplesSmoother.getTargetValue(), 0.0f);

        if (! idle)
        {
            const auto upper = (float) maxDelaySamples;
            const auto limitDelay = [upper] (float d) noexcept { return std::isfinite (d) ? std::clamp (d, 0.0f, upper) : 0.0f; };

            if (! delayRamps)
                phaseDelayLine.setDelay (limitDelay (delaySamplesSmoother.getCurrentValue()));

            for (int k = 0; k < n; ++k)
            {
                const auto polarity = polarityRamps ? polaritySmoother.getNextValue() : polaritySmoother.getCurrentValue();

                if (delayRamps)
                    phaseDelayLine.setDelay (limitDelay (delaySamplesSmoother.getNextValue()));

                phaseDelayLine.pushSample (0, left[k]);
                left[k] = polarity * phaseDelayLine.popSample (0);

                if (stereo)
                {
                    phaseDelayLine.pushSample (1, right[k]);
                    right[k] = polarity * phaseDelayLine.popSample (1);
                }
            }
        }
    }

    // Global dry/wet mix in pieces of 64 samples.
    {
        auto wet = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numProcessed)
                                                        .getSubBlock (0, (size_t) n);

        for (int start = 0; start < n; start += 64)
        {
            const auto length = std::min (64, n - start);
            const auto before = globalMixSmoother.getCurrentValue();
            globalMixSmoother.skip (length);
            const auto after = globalMixSmoother.getCurrentValue();

            globalMixer.setWetMixProportion (std::clamp ((before + after) * 0.5f, 0.0f, 1.0f));
            globalMixer.mixWetSamples (wet.getSubBlock ((size_t) start, (size_t) length));
        }
    }

    // Meters. A block that overflowed to infinity or NaN (only from absurd
    // input levels) is silenced and the sound's state cleared, so that the
    // filters do not stay poisoned.
    float peaks[2] {};
    float notFinite = 0.0f;

    for (int c = 0; c < numProcessed; ++c)
    {
        const auto* x = buffer.getReadPointer (c);
        float peak = 0.0f;

        for (int k = 0; k < n; ++k)
        {
            const auto a = std::abs (x[k]);
            peak = a > peak ? a : peak;
            notFinite += x[k] - x[k];
        }

        peaks[c] = peak;
    }

    if (! (notFinite == 0.0f))
    {
        clearAfterOverflow (buffer, n, numProcessed);
        peaks[0] = peaks[1] = 0.0f;
    }

    outputLevelDb[0].store (peakToMeterDb (peaks[0]), std::memory_order_relaxed);

    // In mono the second meter reads silence rather than its last stereo level.
    outputLevelDb[1].store (stereo ? peakToMeterDb (peaks[1]) : -100.0f, std::memory_order_relaxed);

    processedBlockCount.fetch_add (1);
}

void PikFOLDAudioProcessor::clearAfterOverflow (juce::AudioBuffer<float>& buffer, int n, int numProcessed) noexcept
{
    for (int c = 0; c < numProcessed; ++c)
        buffer.clear (c, 0, n);

    for (auto& channel : filterBank)
        channel.forEach ([] (auto& filter) { filter.reset(); });

    limiterGain = { 1.0f, 1.0f };
    phaseDelayLine.reset();
}

template void PikFOLDAudioProcessor::processBlockWith<FastMath> (juce::AudioBuffer<float>&);
template void PikFOLDAudioProcessor::processBlockWith<ExactMath> (juce::AudioBuffer<float>&);
