/*
 * Lists every smoother of the processor in one constexpr table. Each row pairs a Smoothed name
 * with the processor's LinearSmoother member, its ramp length in seconds and whether it steps
 * frame by frame with the sample chain. Ramps come from the parameter the smoother follows, or
 * from tuningRampSeconds for the six tuning glides; limiterRelease takes the clip mode's ramp.
 * Compile-time checks keep row i equal to Smoothed value i. coefficientInputsOf fills the
 * coefficient recompute's inputs from the sample rate and a caller-given lookup, and
 * tuningValuesOf reads the six tuning values from the processor.
 */
#pragma once

#include "../PikFOLDAudioProcessor.h"
#include "SmootherTargets.h"

/** The processor's smoothers in one list: what each is, its ramp and whether
    the sample chain reads it. Preparation, the block's targets and the
    chain's snapshot walk this list. */
namespace pikfold::dsp
{

struct SmootherRow
{
    Smoothed name;
    // A pointer to member, so one table serves any processor instance: the smoother is reached as
    // processor.*member.
    LinearSmoother PikFOLDAudioProcessor::* member;
    float rampSeconds;
    // Seven rows are false: globalMix, inputGain, outputGain, polarity, delaySamples,
    // limiterAmount and limiterRelease.
    bool chain; // stepped frame by frame with the chain (the others step in their own stages)
};

namespace detail
{
    // Runs at compile time here, because the table below is constexpr; two smoothers that follow
    // one parameter share its ramp, as the three bass-amplitude rows do.
    constexpr float rampOf (ParamIndex parameter) noexcept { return parameterAt (parameter).rampSeconds; }
}

inline constexpr SmootherRow smootherTable[] {
    { Smoothed::globalMix,     &PikFOLDAudioProcessor::globalMixSmoother,     detail::rampOf (kGlobalMix),           false },
    { Smoothed::resoQ,         &PikFOLDAudioProcessor::resoQSmoother,         detail::rampOf (kBassAmplitude),       true },
    { Smoothed::resoPeakDb,    &PikFOLDAudioProcessor::resoPeakDbSmoother,    detail::rampOf (kBassAmplitude),       true },
    { Smoothed::resoTrimDb,    &PikFOLDAudioProcessor::resoTrimDbSmoother,    detail::rampOf (kBassAmplitude),       true },
    { Smoothed::lowDriveDb,    &PikFOLDAudioProcessor::lowDriveDbSmoother,    detail::rampOf (kBassDrive),           true },
    { Smoothed::lowTrimDb,     &PikFOLDAudioProcessor::lowTrimDbSmoother,     detail::rampOf (kBassDrive),           true },
    { Smoothed::lowMix,        &PikFOLDAudioProcessor::lowMixSmoother,        detail::rampOf (kBassDriveAmount),     true },
    { Smoothed::grit,          &PikFOLDAudioProcessor::gritSmoother,          detail::rampOf (kPik),                 true },
    { Smoothed::tuningDrive,   &PikFOLDAudioProcessor::tuningDriveSmoother,   tuningRampSeconds,                     true },
    { Smoothed::tuningMix,     &PikFOLDAudioProcessor::tuningMixSmoother,     tuningRampSeconds,                     true },
    { Smoothed::tuningLimit,   &PikFOLDAudioProcessor::tuningLimitSmoother,   tuningRampSeconds,                     true },
    { Smoothed::tuningHpRatio, &PikFOLDAudioProcessor::tuningHpRatioSmoother, tuningRampSeconds,                     true },
    { Smoothed::tuningLpRatio, &PikFOLDAudioProcessor::tuningLpRatioSmoother, tuningRampSeconds,                     true },
    { Smoothed::tuningBias,    &PikFOLDAudioProcessor::tuningBiasSmoother,    tuningRampSeconds,                     true },
    { Smoothed::hiFrequency,   &PikFOLDAudioProcessor::hiFrequencySmoother,   detail::rampOf (kMainDriveFrequency),  true },
    { Smoothed::hiQ,           &PikFOLDAudioProcessor::hiQSmoother,           detail::rampOf (kMainDriveQ),          true },
    { Smoothed::hiDriveDb,     &PikFOLDAudioProcessor::hiDriveDbSmoother,     detail::rampOf (kMainDriveSaturation), true },
    { Smoothed::hiTrimDb,      &PikFOLDAudioProcessor::hiTrimDbSmoother,      detail::rampOf (kMainDriveSaturation), true },
    { Smoothed::hiMix,         &PikFOLDAudioProcessor::hiMixSmoother,         detail::rampOf (kMainDriveAmount),     true },
    { Smoothed::inputGain,     &PikFOLDAudioProcessor::inputGainSmoother,     detail::rampOf (kInputGain),           false },
    { Smoothed::outputGain,    &PikFOLDAudioProcessor::outputGainSmoother,    detail::rampOf (kOutputGain),          false },
    { Smoothed::preGainDb,     &PikFOLDAudioProcessor::preGainDbSmoother,     detail::rampOf (kHeadroom),            true },
    { Smoothed::postGainDb,    &PikFOLDAudioProcessor::postGainDbSmoother,    detail::rampOf (kHeadroom),            true },
    { Smoothed::lowFrequency,  &PikFOLDAudioProcessor::lowFrequencySmoother,  detail::rampOf (kBassFrequency),       true },
    { Smoothed::trafo,         &PikFOLDAudioProcessor::trafoSmoother,         detail::rampOf (kTrafoOn),             true },
    { Smoothed::polarity,      &PikFOLDAudioProcessor::polaritySmoother,      detail::rampOf (kWetPolarity),         false },
    { Smoothed::delaySamples,  &PikFOLDAudioProcessor::delaySamplesSmoother,  detail::rampOf (kMsDelayForPhase),     false },
    { Smoothed::limiterAmount, &PikFOLDAudioProcessor::limiterAmountSmoother, detail::rampOf (kClipMode),            false },
    { Smoothed::limiterRelease, &PikFOLDAudioProcessor::limiterReleaseSmoother, detail::rampOf (kClipMode),          false },
};

// One row per Smoothed value. numSmoothed is limiterRelease + 1, so this check holds only while
// limiterRelease stays the enum's last value.
static_assert (std::size (smootherTable) == (size_t) numSmoothed);

namespace detail
{
    // A reordered row fails the build even when the count matches, because row i must carry the
    // name whose value is i.
    constexpr bool smootherTableInOrder()
    {
        for (int i = 0; i < numSmoothed; ++i)
            if ((int) smootherTable[i].name != i)
                return false;
        return true;
    }

    static_assert (smootherTableInOrder());
}

/** The smoothed inputs of the coefficient recompute, in the order of its
    change test (after the sample rate). */
inline constexpr Smoothed coefficientInputSmoothers[] { Smoothed::lowFrequency, Smoothed::lowDriveDb, Smoothed::resoQ,
                                                        Smoothed::resoPeakDb, Smoothed::hiFrequency, Smoothed::hiQ,
                                                        Smoothed::tuningLimit, Smoothed::tuningHpRatio, Smoothed::tuningLpRatio };

// The list must fill every recompute input from kInputLowFrequency up to numCoefficientInputs, one
// smoother per slot.
static_assert (std::size (coefficientInputSmoothers) == (size_t) (numCoefficientInputs - kInputLowFrequency));

/** The recompute's inputs: the sample rate and valueOf (s) for each of them. */
template <typename ValueOf>
CoefficientInputs coefficientInputsOf (float fs, ValueOf&& valueOf) noexcept
{
    CoefficientInputs inputs;
    // The sample rate is not a smoother, so it is written on its own before the smoothed inputs.
    inputs[kInputSampleRate] = fs;

    // Slot kInputLowFrequency + i takes the i-th listed smoother, so the list's order must match
    // the input indices: i = 0 writes lowFrequency into kInputLowFrequency and i = 8 writes
    // tuningLpRatio into the last slot.
    for (size_t i = 0; i < std::size (coefficientInputSmoothers); ++i)
        inputs[kInputLowFrequency + i] = valueOf (coefficientInputSmoothers[i]);

    return inputs;
}

/** The six tuning values as processing reads them, once per block. */
inline TuningValues tuningValuesOf (const PikFOLDAudioProcessor& p) noexcept
{
    // The order follows TuningValues' fields (drive, mix, limit, hpRatio, lpRatio, bias); all six
    // are floats, so swapping two getters would still compile but mix up the values.
    return { p.getTuningDrive(), p.getTuningMix(), p.getTuningLimit(),
             p.getTuningHpRatio(), p.getTuningLpRatio(), p.getTuningBias() };
}

} // namespace pikfold::dsp
