// Playback preparation and the coefficient recompute of PikFOLDAudioProcessor.

#include "../PikFOLDAudioProcessor.h"

#include "CoefficientSets.h"
#include "OutputStage.h"
#include "Smoothers.h"

#include <algorithm>
#include <cmath>

using namespace pikfold::dsp;

void PikFOLDAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The whole preparation holds stateLock, so the slot state and every member set below change
    // together under one lock.
    const juce::ScopedLock sl (stateLock);

    // The first preparation gives the inactive slot the live state, unless it already has one.
    if (! slotsInitialised)
    {
        // The slot that is not active: with isStateA set this is slot 1, otherwise slot 0.
        auto& inactive = slotState[isStateA.load() ? 1 : 0];

        if (inactive.getSize() == 0)
            storeSlotState (inactive);

        slotsInitialised = true;
    }

    // A rate no filter can be designed for leaves the instance unprepared
    // (processBlock then passes the audio through untouched).
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
    {
        // A zero maxBlockSize makes BlockRun::process return at its first guard, so every block is
        // left as it came in.
        maxBlockSize = 0;
        return;
    }

    // At least 32768 frames. A host block of 512 still gives 32768, and one of 65536 gives 65536;
    // longer blocks are later split into pieces of this size.
    maxBlockSize = std::max (samplesPerBlock, 32768);
    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) maxBlockSize, 2 };
    const auto fs = (float) sampleRate;

    filterBank.reset();

    globalMixer.prepare (processSpec); // linear rule, no wet latency

    const auto parameters = finiteParameters.read (rawParameterValues);

    // Six milliseconds of samples, rounded up and held to 0..8192. At 48000 Hz this is ceil(288.0)
    // = 288, and at 192000 Hz it is 1152.
    const int delayMaximum = juce::jlimit (0, 8192, (int) std::ceil (sampleRate * 0.006));
    // Preparation maps every target directly with ExactMath; the pass-through lambda bypasses the
    // mapping caches that processing uses.
    const auto prepared = computeSmootherTargets<ExactMath> (parameters, tuningValuesOf (*this), fs, delayMaximum,
                                                             [] (CachedTarget, float v, auto&& f) { return f (v); });
    using S = Smoothed;

    // The mixer starts at the prepared mix: without this it would glide from
    // fully wet, and a bypassed instance would play 50 ms of processed sound
    // after every preparation.
    globalMixer.setWetMixProportion (std::clamp (prepared[S::globalMix], 0.0f, 1.0f));
    // The reset after setting the proportion makes the mixer start at that mix instead of gliding
    // toward it.
    globalMixer.reset();

    const auto inputs = coefficientInputsOf (fs, [&prepared] (Smoothed s) { return prepared[s]; });

    driveInputHighPass = makeDriveInputHighPass (sampleRate);
    driveDcHighPass = makeDriveDcHighPass (sampleRate);
    driveTopLowPass = makeDriveTopLowPass (sampleRate);
    gritDcHighPass = makeGritDcHighPass (sampleRate);

    const auto designs = designMovingSets (inputs);
    const auto moving = MovingCoefficients::setsOf (*this);

    // Each moving set gets a new coefficient object designed from the prepared inputs, with index
    // i taken as its MovingSet.
    for (size_t i = 0; i < (size_t) numMovingSets; ++i)
        *moving[i] = new juce::dsp::IIR::Coefficients<float> (makeMovingSetCoefficients ((MovingSet) i, designs[i]));

    // Both drive sections share the same fixed high-pass, DC and top low-pass coefficient objects.
    for (auto* section : { &filterBank.lowDrive, &filterBank.hiDrive })
    {
        section->inputHighPass.coefficients = driveInputHighPass;
        section->dcHighPass.coefficients = driveDcHighPass;
        section->topLowPass.coefficients = driveTopLowPass;
    }

    filterBank.lowDrive.bandPass.coefficients = lowBandPass;
    filterBank.hiDrive.bandPass.coefficients = hiBandPass;
    filterBank.reso.highPass.coefficients = resoHighPass;
    filterBank.reso.peak.coefficients = resoPeak;
    filterBank.grit.bandPass.coefficients = gritBandPass;
    filterBank.grit.dcHighPass.coefficients = gritDcHighPass;
    filterBank.grit.highPass.coefficients = gritHighPass;
    filterBank.grit.lowPass.coefficients = gritLowPass;
    filterBank.reset();

    // Unity gain on both channels, so the limiter starts without any reduction.
    limiterGain = { 1.0f, 1.0f };

    maxDelaySamples = delayMaximum;
    // Eight samples of room above the largest delay, which runPhaseDelay clamps to
    // maxDelaySamples.
    phaseDelayLine.setMaximumDelayInSamples (maxDelaySamples + 8);
    phaseDelayLine.reset();

    limiterReleaseCoef = limiterReleaseCoefficient (prepared.limiterMode, fs);
    // Kept so that setSmootherTargets recomputes the release coefficient only when the mode
    // changes or the rate moves by more than 0.5 Hz.
    lastLimiterMode = prepared.limiterMode;
    lastLimiterSampleRate = fs;

    // Every smoother at its prepared value, without a glide; the release
    // coefficient at the mode's.
    for (const auto& row : smootherTable)
    {
        auto& smoother = this->*row.member;
        smoother.reset (sampleRate, (double) row.rampSeconds);
        // The limiterRelease row holds a coefficient rather than a parameter value, so it gets the
        // one computed above.
        smoother.setCurrentAndTargetValue (row.name == S::limiterRelease ? limiterReleaseCoef : prepared[row.name]);
    }

    // The cache and the last inputs are invalidated so the recompute below cannot take the
    // prepared inputs for ones already applied.
    coefficientCacheValid = false;
    coefficientInputsLast = unsetCoefficientInputs();
    updateFilterCoefficients (fs, inputs[kInputLowFrequency], inputs[kInputLowDriveDb], inputs[kInputResoQ],
                              inputs[kInputResoPeakDb], inputs[kInputHiFrequency], inputs[kInputHiQ],
                              inputs[kInputTuningLimit], inputs[kInputTuningHpRatio], inputs[kInputTuningLpRatio]);
    // This loads into the filters the coefficients that the recompute above produced.
    filterBank.loadCoefficients();
}

template <typename Math>
void PikFOLDAudioProcessor::updateFilterCoefficients (float sampleRate, float lowFrequency, float lowDriveDb, float resoQ,
                                                      float resoPeakDb, float hiFrequency, float hiQ, float limit,
                                                      float hpRatio, float lpRatio) noexcept
{
    const CoefficientInputs inputs { sampleRate, lowFrequency, lowDriveDb, resoQ, resoPeakDb,
                                     hiFrequency, hiQ, limit, hpRatio, lpRatio };

    // The loose arguments are packed into one CoefficientInputs, and the moving sets recompute
    // from it with the chosen math.
    movingCoefficients.update<Math> (*this, inputs);
}

// Both math variants are instantiated explicitly so that code in other files can call either one.
template void PikFOLDAudioProcessor::updateFilterCoefficients<ExactMath> (float, float, float, float, float, float, float,
                                                                          float, float, float) noexcept;
template void PikFOLDAudioProcessor::updateFilterCoefficients<FastMath> (float, float, float, float, float, float, float,
                                                                         float, float, float) noexcept;
