// Playback preparation and the coefficient recompute of PikFOLDAudioProcessor.

#include "../PikFOLDAudioProcessor.h"

#include "CoefficientSets.h"
#include "OutputStage.h"
#include "SmootherTargets.h"

#include <algorithm>
#include <cmath>

using namespace pikfold::dsp;

std::array<float, pikfold::numParameters> PikFOLDAudioProcessor::readParameters() noexcept
{
    std::array<float, pikfold::numParameters> values;

    for (size_t i = 0; i < values.size(); ++i)
    {
        if (auto* raw = rawParameterValues[i])
        {
            const auto v = raw->load (std::memory_order_relaxed);

            if (std::isfinite (v))
                lastFiniteParameterValues[i] = v;
        }

        values[i] = lastFiniteParameterValues[i];
    }

    return values;
}

void PikFOLDAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const juce::ScopedLock sl (stateLock);

    // The first preparation gives the inactive slot the live state, unless it already has one.
    if (! slotsInitialised)
    {
        auto& inactive = slotState[isStateA.load() ? 1 : 0];

        if (inactive.getSize() == 0)
            storeSlotState (inactive);

        slotsInitialised = true;
    }

    // A rate no filter can be designed for leaves the instance unprepared
    // (processBlock then passes the audio through untouched).
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
    {
        maxBlockSize = 0;
        return;
    }

    maxBlockSize = std::max (samplesPerBlock, 32768);
    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) maxBlockSize, 2 };
    const auto fs = (float) sampleRate;

    filterBank.reset();

    globalMixer.prepare (processSpec); // linear rule, no wet latency

    const auto parameters = readParameters();
    const TuningValues tuning { getTuningDrive(), getTuningMix(), getTuningLimit(),
                                getTuningHpRatio(), getTuningLpRatio(), getTuningBias() };

    const int delayMaximum = juce::jlimit (0, 8192, (int) std::ceil (sampleRate * 0.006));
    const auto prepared = computeSmootherTargets<ExactMath> (parameters, tuning, fs, delayMaximum,
                                                             [] (CachedTarget, float v, auto&& f) { return f (v); });

    // The mixer starts at the prepared mix: without this it would glide from
    // fully wet, and a bypassed instance would play 50 ms of processed sound
    // after every preparation.
    globalMixer.setWetMixProportion (std::clamp (prepared.globalMix, 0.0f, 1.0f));
    globalMixer.reset();

    CoefficientInputs inputs {};
    inputs[kInputSampleRate] = fs;
    inputs[kInputLowFrequency] = prepared.lowFrequency;
    inputs[kInputLowDriveDb] = prepared.lowDriveDb;
    inputs[kInputResoQ] = prepared.resoQ;
    inputs[kInputResoPeakDb] = prepared.resoPeakDb;
    inputs[kInputHiFrequency] = prepared.hiFrequency;
    inputs[kInputHiQ] = prepared.hiQ;
    inputs[kInputTuningLimit] = prepared.tuningLimit;
    inputs[kInputTuningHpRatio] = prepared.tuningHpRatio;
    inputs[kInputTuningLpRatio] = prepared.tuningLpRatio;

    driveInputHighPass = makeDriveInputHighPass (sampleRate);
    driveDcHighPass = makeDriveDcHighPass (sampleRate);
    driveTopLowPass = makeDriveTopLowPass (sampleRate);
    gritDcHighPass = makeGritDcHighPass (sampleRate);

    const auto designs = designMovingSets (inputs);
    CoefficientSet* moving[numMovingSets] { &lowBandPass, &hiBandPass, &resoHighPass, &resoPeak,
                                            &gritBandPass, &gritHighPass, &gritLowPass };

    for (int i = 0; i < numMovingSets; ++i)
        *moving[i] = new juce::dsp::IIR::Coefficients<float> (makeMovingSetCoefficients ((MovingSet) i, designs[(size_t) i]));

    {
        auto& f = filterBank;
        const CoefficientSet lowDriveSets[] { driveInputHighPass, driveDcHighPass, lowBandPass, driveTopLowPass };
        const CoefficientSet hiDriveSets[] { driveInputHighPass, driveDcHighPass, hiBandPass, driveTopLowPass };
        const CoefficientSet gritSets[] { gritBandPass, gritDcHighPass, gritHighPass, gritLowPass };

        for (size_t stage = 0; stage < 4; ++stage)
        {
            f.lowDrive[stage].coefficients = lowDriveSets[stage];
            f.hiDrive[stage].coefficients = hiDriveSets[stage];
            f.grit[stage].coefficients = gritSets[stage];
        }

        f.reso[0].coefficients = resoHighPass;
        f.reso[1].coefficients = resoPeak;
        f.reset();
    }

    limiterGain = { 1.0f, 1.0f };

    const auto ramp = (double) rampSeconds;
    const auto tuningRamp = (double) tuningRampSeconds;

    for (auto* s : { &globalMixSmoother, &resoQSmoother, &resoPeakDbSmoother, &resoTrimDbSmoother,
                     &lowDriveDbSmoother, &lowTrimDbSmoother, &lowMixSmoother, &gritSmoother,
                     &hiFrequencySmoother, &hiQSmoother, &hiDriveDbSmoother, &hiTrimDbSmoother, &hiMixSmoother,
                     &inputGainSmoother, &outputGainSmoother, &preGainDbSmoother, &postGainDbSmoother,
                     &lowFrequencySmoother, &delaySamplesSmoother, &limiterAmountSmoother })
        s->reset (sampleRate, ramp);

    for (auto* s : { &tuningDriveSmoother, &tuningMixSmoother, &tuningLimitSmoother,
                     &tuningHpRatioSmoother, &tuningLpRatioSmoother, &tuningBiasSmoother })
        s->reset (sampleRate, tuningRamp);

    trafoSmoother.reset (sampleRate, (double) trafoRampSeconds);
    polaritySmoother.reset (sampleRate, (double) polarityRampSeconds);

    globalMixSmoother.setCurrentAndTargetValue (prepared.globalMix);
    resoQSmoother.setCurrentAndTargetValue (prepared.resoQ);
    resoPeakDbSmoother.setCurrentAndTargetValue (prepared.resoPeakDb);
    resoTrimDbSmoother.setCurrentAndTargetValue (prepared.resoTrimDb);
    lowDriveDbSmoother.setCurrentAndTargetValue (prepared.lowDriveDb);
    lowTrimDbSmoother.setCurrentAndTargetValue (prepared.lowTrimDb);
    lowMixSmoother.setCurrentAndTargetValue (prepared.lowMix);
    gritSmoother.setCurrentAndTargetValue (prepared.grit);
    tuningDriveSmoother.setCurrentAndTargetValue (prepared.tuningDrive);
    tuningMixSmoother.setCurrentAndTargetValue (prepared.tuningMix);
    tuningLimitSmoother.setCurrentAndTargetValue (prepared.tuningLimit);
    tuningHpRatioSmoother.setCurrentAndTargetValue (prepared.tuningHpRatio);
    tuningLpRatioSmoother.setCurrentAndTargetValue (prepared.tuningLpRatio);
    tuningBiasSmoother.setCurrentAndTargetValue (prepared.tuningBias);
    hiFrequencySmoother.setCurrentAndTargetValue (prepared.hiFrequency);
    hiQSmoother.setCurrentAndTargetValue (prepared.hiQ);
    hiDriveDbSmoother.setCurrentAndTargetValue (prepared.hiDriveDb);
    hiTrimDbSmoother.setCurrentAndTargetValue (prepared.hiTrimDb);
    hiMixSmoother.setCurrentAndTargetValue (prepared.hiMix);
    inputGainSmoother.setCurrentAndTargetValue (prepared.inputGain);
    outputGainSmoother.setCurrentAndTargetValue (prepared.outputGain);
    preGainDbSmoother.setCurrentAndTargetValue (prepared.preGainDb);
    postGainDbSmoother.setCurrentAndTargetValue (prepared.postGainDb);
    lowFrequencySmoother.setCurrentAndTargetValue (prepared.lowFrequency);
    trafoSmoother.setCurrentAndTargetValue (prepared.trafo);
    polaritySmoother.setCurrentAndTargetValue (prepared.polarity);

    maxDelaySamples = delayMaximum;
    phaseDelayLine.setMaximumDelayInSamples (maxDelaySamples + 8);
    phaseDelayLine.reset();
    delaySamplesSmoother.setCurrentAndTargetValue (prepared.delaySamples);

    limiterReleaseCoef = limiterReleaseCoefficient (prepared.limiterMode, fs);
    lastLimiterMode = prepared.limiterMode;
    lastLimiterSampleRate = fs;
    limiterAmountSmoother.setCurrentAndTargetValue (prepared.limiterAmount);
    limiterReleaseSmoother.reset (sampleRate, ramp);
    limiterReleaseSmoother.setCurrentAndTargetValue (limiterReleaseCoef);

    coefficientCacheValid = false;
    coefficientInputsLast = unsetCoefficientInputs();
    updateFilterCoefficients (fs, prepared.lowFrequency, prepared.lowDriveDb, prepared.resoQ, prepared.resoPeakDb,
                              prepared.hiFrequency, prepared.hiQ, prepared.tuningLimit,
                              prepared.tuningHpRatio, prepared.tuningLpRatio);
    filterBank.loadCoefficients();
}

template <typename Math>
uint32_t PikFOLDAudioProcessor::advanceMovingCoefficients (const CoefficientInputs* inputs, int count,
                                                           NormalisedSets* after) noexcept
{
    constexpr int maxCount = CoefficientSchedule::maxParts;
    count = std::clamp (count, 0, maxCount);

    // Which inputs recompute (each compared with the last that did), their
    // designs, and their coefficients made side by side.
    MovingSetDesigns designs[maxCount];
    NormalisedSets normalised[maxCount];
    int recompute[maxCount];
    int numDesigns = 0;

    for (int i = 0; i < count; ++i)
    {
        recompute[i] = -1;

        if (! coefficientInputsChanged (coefficientInputsLast, inputs[i]))
            continue;

        coefficientInputsLast = inputs[i];
        designs[numDesigns] = designMovingSets<Math> (inputs[i]);
        recompute[i] = numDesigns++;
    }

    if (numDesigns > 0)
        makeMovingSetsNormalised<Math> (designs, normalised, numDesigns);

    // Only the sets whose design moved are taken.
    uint32_t remade = 0;

    for (int i = 0; i < count; ++i)
    {
        if (const auto d = recompute[i]; d >= 0)
        {
            for (size_t set = 0; set < (size_t) numMovingSets; ++set)
            {
                if (coefficientCacheValid && coefficientDesignCache[set].sameAs (designs[d][set]))
                    continue;

                movingCoefficients[set] = normalised[d][set];
                coefficientDesignCache[set] = designs[d][set];
                remade |= 1u << set;
            }

            coefficientCacheValid = true;
        }

        if (after != nullptr)
            after[i] = movingCoefficients;
    }

    return remade;
}

template <typename Math>
void PikFOLDAudioProcessor::updateFilterCoefficients (float sampleRate, float lowFrequency, float lowDriveDb, float resoQ,
                                                      float resoPeakDb, float hiFrequency, float hiQ, float limit,
                                                      float hpRatio, float lpRatio) noexcept
{
    const CoefficientInputs inputs { sampleRate, lowFrequency, lowDriveDb, resoQ, resoPeakDb,
                                     hiFrequency, hiQ, limit, hpRatio, lpRatio };
    const auto remade = advanceMovingCoefficients<Math> (&inputs, 1);

    if (remade != 0)
        writeMovingSets (remade);
}

void PikFOLDAudioProcessor::writeMovingSets (uint32_t which) noexcept
{
    juce::dsp::IIR::Coefficients<float>* sets[numMovingSets] { lowBandPass.get(), hiBandPass.get(), resoHighPass.get(),
                                                               resoPeak.get(), gritBandPass.get(), gritHighPass.get(),
                                                               gritLowPass.get() };

    for (size_t i = 0; i < (size_t) numMovingSets; ++i)
    {
        if ((which & (1u << i)) == 0 || sets[i] == nullptr)
            continue;

        writeCoefficients (*sets[i], movingCoefficients[i]);

        // The filters run on copies of their sets' coefficients: a filter
        // that sat out the block (its section off) must take them too.
        auto& user = filterBank.userOf ((MovingSet) i);

        if (user.coefficients.get() == sets[i])
            user.loadCoefficients();
        else
            filterBank.loadCoefficients(); // not the usual sharing: reload them all
    }
}

template void PikFOLDAudioProcessor::updateFilterCoefficients<ExactMath> (float, float, float, float, float, float, float,
                                                                          float, float, float) noexcept;
template void PikFOLDAudioProcessor::updateFilterCoefficients<FastMath> (float, float, float, float, float, float, float,
                                                                         float, float, float) noexcept;
template uint32_t PikFOLDAudioProcessor::advanceMovingCoefficients<ExactMath> (const CoefficientInputs*, int, NormalisedSets*) noexcept;
template uint32_t PikFOLDAudioProcessor::advanceMovingCoefficients<FastMath> (const CoefficientInputs*, int, NormalisedSets*) noexcept;
