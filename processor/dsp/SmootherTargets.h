#pragma once

#include "../ParameterIds.h"
#include "MappingCurves.h"

#include <array>

/** What every smoother of the sound heads for, from the parameter values and
    the tuning values: the same table serves playback preparation (values set
    at once) and every processed block (glide targets). */
namespace pikfold::dsp
{

using ParameterValues = std::array<float, numParameters>;

struct TuningValues
{
    float drive = 100.0f, mix = 100.0f, limit = 180.0f, hpRatio = 1.25f, lpRatio = 6.5f, bias = 0.18f;
};

struct SmootherTargets
{
    float globalMix, resoQ, resoPeakDb, resoTrimDb, lowDriveDb, lowTrimDb, lowMix, grit;
    float tuningDrive, tuningMix, tuningLimit, tuningHpRatio, tuningLpRatio, tuningBias;
    float hiFrequency, hiQ, hiDriveDb, hiTrimDb, hiMix;
    float inputGain, outputGain, preGainDb, postGainDb, lowFrequency, trafo, polarity, delaySamples;
    float limiterAmount;
    int limiterMode;
};

/** The five mappings that processing looks up through its caches. */
enum class CachedTarget { inputGain, outputGain, resoQ, lowDrive, hiDrive };

/** Computes the targets; `map (which, input, mapping)` returns mapping(input),
    directly or through a cache. */
template <typename Math, typename Map>
SmootherTargets computeSmootherTargets (const ParameterValues& p, const TuningValues& t,
                                        float fs, int maxDelaySamples, Map&& map) noexcept
{
    SmootherTargets s;

    // Truncated to an integer; the clamp only keeps the conversion defined
    // (any value outside 0 .. 2 still means a limiter that is on, not AGGRO).
    s.limiterMode = (int) clampBelowThenAbove (p[kClipMode], -1.0f, 3.0f);

    s.inputGain = map (CachedTarget::inputGain, p[kInputGain], [] (float v) { return decibelsToGain<Math> (v); });
    s.outputGain = map (CachedTarget::outputGain, p[kOutputGain], [] (float v) { return decibelsToGain<Math> (v); });
    s.preGainDb = headroomPreGainDb (p[kHeadroom]);
    s.postGainDb = headroomPostGainDb (p[kHeadroom]);
    s.lowFrequency = clampBelowThenAbove (p[kBassFrequency], 10.0f, 240.0f);
    s.resoQ = map (CachedTarget::resoQ, p[kBassAmplitude], [] (float v) { return lowResoToQ<Math> (v); });
    s.resoPeakDb = clampBelowThenAbove (p[kBassAmplitude], 0.0f, 100.0f) / 100.0f * 6.0f;
    s.resoTrimDb = lowResoTrimDb (p[kBassAmplitude]);
    s.lowDriveDb = map (CachedTarget::lowDrive, p[kBassDrive] / 100.0f, [] (float v) { return lowDriveGainDb<Math> (v); });
    s.lowTrimDb = lowDriveTrimDb (p[kBassDrive] / 100.0f);
    s.lowMix = clampBelowThenAbove (p[kBassDriveAmount], 0.0f, 1.0f);
    s.grit = clampBelowThenAbove (p[kPik] / 100.0f, 0.0f, 1.0f);

    s.tuningDrive = clampBelowThenAbove (t.drive / 100.0f, 0.0f, 4.0f);
    s.tuningMix = clampBelowThenAbove (t.mix / 100.0f, 0.0f, 4.0f);
    s.tuningLimit = clampBelowThenAbove (t.limit, 10.0f, 500.0f);
    s.tuningHpRatio = clampBelowThenAbove (t.hpRatio, 0.5f, 2.0f);
    s.tuningLpRatio = clampBelowThenAbove (t.lpRatio, 3.0f, 10.0f);
    s.tuningBias = clampBelowThenAbove (t.bias, 0.0f, 0.5f);

    const auto hiFrequency = p[kMainDriveFrequency];
    s.hiFrequency = hiFrequency < 20.0f ? 20.0f : std::min (hiFrequency, 0.45f * fs);
    s.hiQ = hiWidthToQ (p[kMainDriveQ]);
    s.hiDriveDb = map (CachedTarget::hiDrive, p[kMainDriveSaturation] / 100.0f, [] (float v) { return hiDriveGainDb<Math> (v); });
    s.hiTrimDb = hiDriveTrimDb (p[kMainDriveSaturation] / 100.0f);
    s.hiMix = clampBelowThenAbove (p[kMainDriveAmount], 0.0f, 1.0f);

    s.trafo = p[kTrafoOn] > 0.5f ? 1.0f : 0.0f;
    s.polarity = p[kWetPolarity] > 0.5f ? -1.0f : 1.0f;

    const auto delay = p[kMsDelayForPhase] * 0.001f * fs;
    s.delaySamples = delay < 0.0f ? 0.0f : std::min (delay, (float) maxDelaySamples);

    s.globalMix = p[kBypassOn] > 0.5f ? 0.0f : p[kGlobalMix] / 100.0f;
    s.limiterAmount = s.limiterMode != 0 ? 1.0f : 0.0f;

    return s;
}

/** Ramp lengths in seconds, as single-precision constants (a ramp of R
    seconds has floor(sampleRate * R) steps, R widened to double). */
inline constexpr float rampSeconds = 0.023f;
inline constexpr float tuningRampSeconds = 0.02f;
inline constexpr float trafoRampSeconds = 0.01f;
inline constexpr float polarityRampSeconds = 0.05f;

} // namespace pikfold::dsp
