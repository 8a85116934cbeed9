// Block processing of PikFOLDAudioProcessor: guards, oversize blocks, smoothing
// targets, the input gain, the per-sample loop over the sample chain, and the
// output stage (output gain, limiter, drift, phase delay, mix, meters).

#include "../PikFOLDAudioProcessor.h"

#include "DecibelSeries.h"
#include "GainSeries.h"
#include "GritRun.h"
#include "OutputStage.h"
#include "PowerSeries.h"
#include "SampleChain.h"
#include "SmootherTargets.h"

#include <cmath>
#include <type_traits>

using namespace pikfold::dsp;

namespace
{
    constexpr int glideRunFrames = maxRunFrames;   // values of gliding smoothers are formed for runs of 64 frames,
    constexpr int coefficientRunFrames = CoefficientSchedule::partFrames; // coefficients are refreshed every 16 samples while they glide
    static_assert (glideRunFrames == LinearSmoother::maxRun && glideRunFrames == GainSeries::maxRun && coefficientRunFrames == 16);

    /** A smoother seen from the chain: whether it was ramping when the block
        began, and its values for the frames of the current run (in an array
        of its own, or in the chain's array of that value). */
    struct Glide
    {
        explicit Glide (PikFOLDAudioProcessor::Smoother& s) noexcept
            : smoother (s), ramping (s.isSmoothing()), steps (ramping), value (s.getCurrentValue()) {}

        Glide (const Glide&) = delete;
        Glide& operator= (const Glide&) = delete;

        float at (int j) const noexcept { return steps ? series[j] : value; }

        PikFOLDAudioProcessor::Smoother& smoother;
        const bool ramping; // at block start
        bool steps;         // moves one step per sample in this block
        float value;        // at block start (a glide that does not step keeps it)
        float own[glideRunFrames];  // written before it is read (stepped or filled)
        float* series = own;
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

        // The ramp's gains once for both channels, in pieces.
        constexpr int piece = 64;
        float gains[piece];

        for (int start = 0; start < n; start += piece)
        {
            const auto m = std::min (piece, n - start);

            for (int k = 0; k < m; ++k)
                gains[k] = g0 + (float) (start + k) * difference / length;

            for (int c = 0; c < channels; ++c)
            {
                auto* x = buffer.getWritePointer (c) + start;

                for (int k = 0; k < m; ++k)
                    x[k] *= gains[k];
            }
        }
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

    inputGainSmoother.setTargetValue (targets.inputGain);
    outputGainSmoother.setTargetValue (targets.outputGain);
    preGainDbSmoother.setTargetValue (targets.preGainDb);
    postGainDbSmoother.setTargetValue (targets.postGainDb);
    lowFrequencySmoother.setTargetValue (targets.lowFrequency);
    resoQSmoother.setTargetValue (targets.resoQ);
    resoPeakDbSmoother.setTargetValue (targets.resoPeakDb);
    resoTrimDbSmoother.setTargetValue (targets.resoTrimDb);
    lowDriveDbSmoother.setTargetValue (targets.lowDriveDb);
    lowTrimDbSmoother.setTargetValue (targets.lowTrimDb);
    lowMixSmoother.setTargetValue (targets.lowMix);
    gritSmoother.setTargetValue (targets.grit);
    tuningDriveSmoother.setTargetValue (targets.tuningDrive);
    tuningMixSmoother.setTargetValue (targets.tuningMix);
    tuningLimitSmoother.setTargetValue (targets.tuningLimit);
    tuningHpRatioSmoother.setTargetValue (targets.tuningHpRatio);
    tuningLpRatioSmoother.setTargetValue (targets.tuningLpRatio);
    tuningBiasSmoother.setTargetValue (targets.tuningBias);
    hiFrequencySmoother.setTargetValue (targets.hiFrequency);
    hiQSmoother.setTargetValue (targets.hiQ);
    hiDriveDbSmoother.setTargetValue (targets.hiDriveDb);
    hiTrimDbSmoother.setTargetValue (targets.hiTrimDb);
    hiMixSmoother.setTargetValue (targets.hiMix);
    trafoSmoother.setTargetValue (targets.trafo);
    polaritySmoother.setTargetValue (targets.polarity);
    delaySamplesSmoother.setTargetValue (targets.delaySamples);
    globalMixSmoother.setTargetValue (targets.globalMix);
    limiterAmountSmoother.setTargetValue (targets.limiterAmount);

    if (targets.limiterMode != lastLimiterMode || std::abs (fs - lastLimiterSampleRate) > 0.5f)
    {
        limiterReleaseCoef = limiterReleaseCoefficient (targets.limiterMode, fs);
        limiterReleaseSmoother.setTargetValue (limiterReleaseCoef);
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
          resoQ (resoQSmoother), resoPeakDb (resoPeakDbSmoother),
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
    const auto gritLevelBlock = gritLevel<Math> (lowFrequency.value, tLimit.value, grit.value, tMix.value);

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

    const bool coefficientsMove = lowFrequency.ramping || lowDrive.ramping || resoQ.ramping || resoPeakDb.ramping
                               || hiFrequency.ramping || hiQ.ramping || tLimit.ramping || tHp.ramping || tLp.ramping;

    // Refreshes the filters' coefficients too when a set was remade.
    if (! coefficientsMove)
        updateFilterCoefficients<Math> (fs, lowFrequency.value, lowDrive.value, resoQ.value, resoPeakDb.value,
                                        hiFrequency.value, hiQ.value, tLimit.value, tHp.value, tLp.value);

    Glide* const glides[] { &preGain, &postGain, &resoTrim, &resoQ, &resoPeakDb, &lowDrive, &lowTrim, &lowMix,
                            &grit, &tDrive, &tMix, &tLimit, &tHp, &tLp, &tBias, &hiFrequency, &hiQ,
                            &hiDrive, &hiTrim, &hiMix, &lowFrequency, &trafo };

    bool anyGlide = false;
    for (auto* g : glides)
        anyGlide = anyGlide || g->steps;

    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : nullptr;

    // The chain values of a frame: converted once per block where nothing
    // glides, per frame where it does.
    ChainValues blockValues;
    blockValues.resoPostDrive = resoPostDrive;
    blockValues.preGain = preGainBlock;
    blockValues.outputGain = postGainBlock * outputTrim;
    blockValues.resoTrim = resoTrimBlock;
    blockValues.trafo = trafo.value;
    blockValues.lowMix = lowMix.value;
    blockValues.lowDrive = lowDriveBlock;
    blockValues.lowTrim = lowTrimBlock;
    blockValues.hiMix = hiMix.value;
    blockValues.hiDrive = hiDriveBlock;
    blockValues.hiTrim = hiTrimBlock;
    blockValues.bias = tBias.value;
    blockValues.gritDrive = grit.value > sectionOnThreshold ? gritDriveBlock : 1.0f;
    blockValues.gritLevel = grit.value > sectionOnThreshold ? gritLevelBlock : 0.0f;

    // Per frame, while something glides: the block's values, with those of
    // the gliding smoothers written over them run by run. The values the
    // chain takes as they are glide straight into its arrays.
    ChainRunValues runValues;

    if (anyGlide)
    {
        runValues.fill (blockValues);
        trafo.series = runValues[chain::trafo];
        lowMix.series = runValues[chain::lowMix];
        hiMix.series = runValues[chain::hiMix];
        tBias.series = runValues[chain::bias];
    }

    GainSeries preGainSeries, postGainSeries, resoTrimSeries, lowDriveSeries, lowTrimSeries, hiDriveSeries, hiTrimSeries;
    PowerSeries drivePowers (1.2f), levelPowers (1.1f);
    DecibelSeries gritDriveGains;

    const auto powers = [] (PowerSeries& series, float* values, float exponent, int m) noexcept
    {
        if constexpr (std::is_same_v<Math, FastMath>)
            series.convert (values, values, m);
        else
            Math::pows (values, exponent, values, m);
    };

    const auto formRunValues = [&] (int m) noexcept
    {
        const auto gain = [&] (ChainValue field, const Glide& g, GainSeries& series, float scale) noexcept
        {
            if (! g.steps)
                return;

            auto* gains = runValues[field];

            if constexpr (std::is_same_v<Math, FastMath>)
            {
                series.convert (g.series, gains, m, scale);
            }
            else
            {
                Math::decibelsToGains (g.series, gains, m);

                for (int j = 0; j < m; ++j)
                    gains[j] = gains[j] * scale;
            }
        };

        gain (chain::preGain, preGain, preGainSeries, 1.0f);
        gain (chain::outputGain, postGain, postGainSeries, outputTrim);
        gain (chain::resoTrim, resoTrim, resoTrimSeries, 1.0f);
        gain (chain::lowDrive, lowDrive, lowDriveSeries, 1.0f);
        gain (chain::lowTrim, lowTrim, lowTrimSeries, 1.0f);
        gain (chain::hiDrive, hiDrive, hiDriveSeries, 1.0f);
        gain (chain::hiTrim, hiTrim, hiTrimSeries, 1.0f);

        // Grit drive and level, as gritDriveDb and gritLevel give them, with
        // their powers and gains taken for the whole run at once.
        const bool driveMoves = grit.steps || tDrive.steps;
        const bool levelMoves = grit.steps || lowFrequency.steps || tLimit.steps || tMix.steps;

        if (! (driveMoves || levelMoves))
            return;

        const GritRunInputs inputs { grit.series, tDrive.series, tMix.series, lowFrequency.series, tLimit.series };
        formGritRun (inputs, m, driveMoves, levelMoves, gritDriveBlock, gritLevelBlock,
                     [&] (float* values, int count) noexcept { powers (drivePowers, values, 1.2f, count); },
                     [&] (float* values, int count) noexcept { powers (levelPowers, values, 1.1f, count); },
                     [&] (const float* dB, float* gains, int count) noexcept
                     {
                         if constexpr (std::is_same_v<Math, FastMath>)
                             gritDriveGains.convert (dB, gains, count);
                         else
                             Math::decibelsToGains (dB, gains, count);
                     },
                     runValues[chain::gritDrive], runValues[chain::gritLevel]);
    };

    // In mono the right lane runs on silence and its filter states are put back afterwards.
    FilterBank::RightStates monoKeep;
    if (! stereo)
        monoKeep = filterBank.rightStates();

    // The chain runs over runs of frames, interleaved (left, right); while
    // something glides, in runs of 64 with the values of every frame, the
    // coefficients refreshed every 16 samples.
    constexpr int runFrames = 256;
    alignas (16) float frames[2 * runFrames];
    alignas (16) float scratch[2 * runFrames];

    const auto interleave = [&] (int start, int m) noexcept
    {
        for (int j = 0; j < m; ++j)
        {
            frames[2 * j] = finiteOrZero (left[start + j]);
            frames[2 * j + 1] = stereo ? finiteOrZero (right[start + j]) : 0.0f;
        }
    };

    const auto deinterleave = [&] (int start, int m) noexcept
    {
        for (int j = 0; j < m; ++j)
            left[start + j] = frames[2 * j];

        if (stereo)
            for (int j = 0; j < m; ++j)
                right[start + j] = frames[2 * j + 1];
    };

    if (! anyGlide)
    {
        for (int start = 0; start < n; start += runFrames)
        {
            const auto m = std::min (runFrames, n - start);
            interleave (start, m);
            processChainFrames<Math> (frames, m, filterBank, blockValues, scratch);
            deinterleave (start, m);
        }
    }
    else
    {
        // The smoothers that step, side by side.
        constexpr int maxGlides = (int) std::size (glides);
        static_assert (maxGlides <= LinearSmootherLanes::maxSmoothers);
        LinearSmoother* stepping[maxGlides];
        float* steppingSeries[maxGlides];
        int numStepping = 0;

        for (auto* g : glides)
        {
            if (g->steps)
            {
                stepping[numStepping] = &g->smoother;
                steppingSeries[numStepping] = g->series;
                ++numStepping;
            }
            else if (g->series == g->own)
            {
                std::fill_n (g->own, glideRunFrames, g->value); // a steady value in every frame
            }
        }

        LinearSmootherLanes lanes (stepping, numStepping);

        // While the coefficients glide, each run takes them part by part, as
        // recomputed every 16 samples; the sets themselves are written once
        // at the end of the block.
        CoefficientSchedule schedule;
        uint32_t remadeSets = 0;

        for (int start = 0; start < n; start += glideRunFrames)
        {
            const auto length = std::min (glideRunFrames, n - start);

            lanes.stepRun (steppingSeries, length);
            formRunValues (length);

            if (coefficientsMove)
            {
                CoefficientInputs inputs[CoefficientSchedule::maxParts];
                schedule.numParts = 0;

                for (int part = 0; part < length; part += coefficientRunFrames)
                    inputs[schedule.numParts++] = { fs, lowFrequency.at (part), lowDrive.at (part), resoQ.at (part),
                                                    resoPeakDb.at (part), hiFrequency.at (part), hiQ.at (part),
                                                    tLimit.at (part), tHp.at (part), tLp.at (part) };

                remadeSets |= advanceMovingCoefficients<Math> (inputs, schedule.numParts, schedule.sets);
            }

            interleave (start, length);
            processChainFrames<Math> (frames, length, filterBank, runValues, scratch, coefficientsMove ? &schedule : nullptr);
            deinterleave (start, length);
        }

        writeMovingSets (remadeSets);

        lanes.finish();
    }

    if (! stereo)
        filterBank.setRightStates (monoKeep);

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

    // Limiter (both channels side by side; in mono the right lane idles).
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
        auto gain = Pair::of (limiterGain[0], limiterGain[1]);
        auto amount = Pair::both (limiterAmountSmoother.getCurrentValue());
        auto release = Pair::both (limiterReleaseSmoother.getCurrentValue());

        for (int k = 0; k < n; ++k)
        {
            if (amountRamps)
                amount = Pair::both (limiterAmountSmoother.getNextValue());

            if (releaseRamps)
                release = Pair::both (limiterReleaseSmoother.getNextValue());

            const auto y = limitFrame (Pair::of (left[k], stereo ? right[k] : 0.0f), gain, amount, release);
            left[k] = y.left();

            if (stereo)
                right[k] = y.right();
        }

        limiterGain[0] = gain.left();

        if (stereo)
            limiterGain[1] = gain.right();
    }

    // Drift.
    if (isDriftEnabled())
    {
        if (stereo)
        {
            auto phase0 = driftPhase[0], phase1 = driftPhase[1];

            for (int k = 0; k < n; ++k)
            {
                phase0 += driftPhaseStep[0];
                phase1 += driftPhaseStep[1];
                const auto w = Pair::of (readDriftTable (phase0, driftTables[0]), readDriftTable (phase1, driftTables[1]));
                const auto y = driftFrame<Math> (Pair::of (left[k], right[k]), w);
                left[k] = y.left();
                right[k] = y.right();
            }

            driftPhase[0] = phase0;
            driftPhase[1] = phase1;
        }
        else
        {
            auto phase = driftPhase[0];

            for (int k = 0; k < n; ++k)
            {
                phase += driftPhaseStep[0];
                left[k] = driftFrame<Math> (Pair::of (left[k], 0.0f), Pair::of (readDriftTable (phase, driftTables[0]), 0.0f)).left();
            }

            driftPhase[0] = phase;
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

            // In pieces: the polarity and the delay of each sample first, then the line.
            constexpr int piece = 64;
            float polarities[piece], delays[piece];

            for (int start = 0; start < n; start += piece)
            {
                const auto m = std::min (piece, n - start);

                if (polarityRamps)
                    polaritySmoother.stepRun (polarities, m);
                else
                    std::fill_n (polarities, m, polaritySmoother.getCurrentValue());

                if (delayRamps)
                {
                    delaySamplesSmoother.stepRun (delays, m);

                    for (int k = 0; k < m; ++k)
                        delays[k] = limitDelay (delays[k]);
                }

                phaseDelayLine.process (left + start, stereo ? right + start : nullptr, m,
                                        delayRamps ? delays : nullptr, polarities);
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

    // In mono the second meter reads silence rather than its last stereo level.
    const float levels[2] { peakToMeterDb (peaks[0]), stereo ? peakToMeterDb (peaks[1]) : -100.0f };

    for (size_t c = 0; c < 2; ++c)
    {
        outputLevelDb[c].store (levels[c], std::memory_order_relaxed);
        outputPeakHold[c].offer (levels[c]);
    }

    processedBlockCount.fetch_add (1);
}

void PikFOLDAudioProcessor::clearAfterOverflow (juce::AudioBuffer<float>& buffer, int n, int numProcessed) noexcept
{
    for (int c = 0; c < numProcessed; ++c)
        buffer.clear (c, 0, n);

    filterBank.reset();

    limiterGain = { 1.0f, 1.0f };
    phaseDelayLine.reset();
}

template void PikFOLDAudioProcessor::processBlockWith<FastMath> (juce::AudioBuffer<float>&);
template void PikFOLDAudioProcessor::processBlockWith<ExactMath> (juce::AudioBuffer<float>&);
