#pragma once

#include "CoefficientSets.h"
#include "FiniteParameters.h"
#include "MappingCurves.h"

#include <array>

/** What every smoother of the sound heads for, from the parameter values and
    the tuning values: the same rules serve playback preparation (values set
    at once) and every processed block (glide targets). */
namespace pikfold::dsp
{

struct TuningValues
{
    float drive = 100.0f, mix = 100.0f, limit = 180.0f, hpRatio = 1.25f, lpRatio = 6.5f, bias = 0.18f;
};

/** The smoothers of the sound, in the processor's declaration order (the
    limiter's release coefficient, which follows the mode, comes last). */
enum class Smoothed : int
{
    globalMix, resoQ, resoPeakDb, resoTrimDb, lowDriveDb, lowTrimDb, lowMix, grit,
    tuningDrive, tuningMix, tuningLimit, tuningHpRatio, tuningLpRatio, tuningBias,
    hiFrequency, hiQ, hiDriveDb, hiTrimDb, hiMix,
    inputGain, outputGain, preGainDb, postGainDb, lowFrequency, trafo, polarity, delaySamples,
    limiterAmount,
    limiterRelease
};

inline constexpr int numSmoothed = (int) Smoothed::limiterRelease + 1;

/** A value for each smoother that follows the parameters or tuning values
    (all but the release coefficient), and the limiter mode. */
struct SmootherTargets
{
    std::array<float, numSmoothed> values {};
    int limiterMode = 0;

    float& operator[] (Smoothed s) noexcept       { return values[(size_t) s]; }
    float operator[] (Smoothed s) const noexcept  { return values[(size_t) s]; }
};

/** The five mappings that processing looks up through its caches. */
enum class CachedTarget { inputGain, outputGain, resoQ, lowDrive, hiDrive };

/** Computes the targets; `map (which, input, mapping)` returns mapping(input),
    directly or through a cache. */
template <typename Math, typename Map>
SmootherTargets computeSmootherTargets (const ParameterValues& p, const TuningValues& t,
                                        float fs, int maxDelaySamples, Map&& map) noexcept
{
    using S = Smoothed;
    SmootherTargets s;

    // Truncated to an integer; the clamp only keeps the conversion defined
    // (any value outside 0 .. 2 still means a limiter that is on, not AGGRO).
    s.limiterMode = (int) clampBelowThenAbove (p[kClipMode], -1.0f, 3.0f);

    s[S::inputGain] = map (CachedTarget::inputGain, p[kInputGain], [] (float v) { return decibelsToGain<Math> (v); });
    s[S::outputGain] = map (CachedTarget::outputGain, p[kOutputGain], [] (float v) { return decibelsToGain<Math> (v); });
    s[S::preGainDb] = headroomPreGainDb (p[kHeadroom]);
    s[S::postGainDb] = headroomPostGainDb (p[kHeadroom]);
    s[S::lowFrequency] = clampBelowThenAbove (p[kBassFrequency], 10.0f, 240.0f);
    s[S::resoQ] = map (CachedTarget::resoQ, p[kBassAmplitude], [] (float v) { return lowResoToQ<Math> (v); });
    s[S::resoPeakDb] = clampBelowThenAbove (p[kBassAmplitude], 0.0f, 100.0f) / 100.0f * 6.0f;
    s[S::resoTrimDb] = lowResoTrimDb (p[kBassAmplitude]);
    s[S::lowDriveDb] = map (CachedTarget::lowDrive, p[kBassDrive] / 100.0f, [] (float v) { return lowDriveGainDb<Math> (v); });
    s[S::lowTrimDb] = lowDriveTrimDb (p[kBassDrive] / 100.0f);
    s[S::lowMix] = clampBelowThenAbove (p[kBassDriveAmount], 0.0f, 1.0f);
    s[S::grit] = clampBelowThenAbove (p[kPik] / 100.0f, 0.0f, 1.0f);

    s[S::tuningDrive] = clampBelowThenAbove (t.drive / 100.0f, 0.0f, 4.0f);
    s[S::tuningMix] = clampBelowThenAbove (t.mix / 100.0f, 0.0f, 4.0f);
    s[S::tuningLimit] = clampBelowThenAbove (t.limit, 10.0f, 500.0f);
    s[S::tuningHpRatio] = clampBelowThenAbove (t.hpRatio, 0.5f, 2.0f);
    s[S::tuningLpRatio] = clampBelowThenAbove (t.lpRatio, 3.0f, 10.0f);
    s[S::tuningBias] = clampBelowThenAbove (t.bias, 0.0f, 0.5f);

    s[S::hiFrequency] = hiBandHz (p[kMainDriveFrequency], fs);
    s[S::hiQ] = hiWidthToQ (p[kMainDriveQ]);
    s[S::hiDriveDb] = map (CachedTarget::hiDrive, p[kMainDriveSaturation] / 100.0f, [] (float v) { return hiDriveGainDb<Math> (v); });
    s[S::hiTrimDb] = hiDriveTrimDb (p[kMainDriveSaturation] / 100.0f);
    s[S::hiMix] = clampBelowThenAbove (p[kMainDriveAmount], 0.0f, 1.0f);

    s[S::trafo] = p[kTrafoOn] > 0.5f ? 1.0f : 0.0f;
    s[S::polarity] = p[kWetPolarity] > 0.5f ? -1.0f : 1.0f;

    const auto delay = p[kMsDelayForPhase] * 0.001f * fs;
    s[S::delaySamples] = delay < 0.0f ? 0.0f : std::min (delay, (float) maxDelaySamples);

    s[S::globalMix] = p[kBypassOn] > 0.5f ? 0.0f : p[kGlobalMix] / 100.0f;
    s[S::limiterAmount] = s.limiterMode != 0 ? 1.0f : 0.0f;

    return s;
}

/** Ramp length of the tuning glides in seconds, as a single-precision
    constant (a ramp of R seconds has floor(sampleRate * R) steps, R widened
    to double); the other ramps are the parameters' (ParameterTable.h). */
inline constexpr float tuningRampSeconds = 0.02f;

} // namespace pikfold::dsp
