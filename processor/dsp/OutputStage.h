#pragma once

#include "DriftTables.h"
#include "FastMath.h"
#include "StereoPair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/** Pure pieces of the output stage: the limiter's constants and release
    coefficient, and the drift stage's table reader and shaper. */
namespace pikfold::dsp
{

inline const float limiterCeiling = std::pow (10.0f, -0.0005f);    // -0.01 dB
inline const float limiterClipLevel = std::pow (10.0f, -0.00015f); // -0.003 dB, a safety bound

inline constexpr int limiterModeOff = 0;
inline constexpr int limiterModeSafe = 1;
inline constexpr int limiterModeAggro = 2;

/** The one-pole release coefficient: 10 ms for AGGRO, 150 ms for every other mode. */
float limiterReleaseCoefficient (int mode, float sampleRate) noexcept;

/** One sample of the limiter on one channel: instant attack, one-pole release
    towards ceiling/|x|, the result bounded to the clip level and blended in
    by `amount`. `gain` is the channel's gain state. */
inline float limitSample (float x, float& gain, float amount, float release) noexcept
{
    const auto magnitude = std::abs (x);
    const auto target = magnitude > limiterCeiling ? limiterCeiling / magnitude : 1.0f;

    if (gain > target)
        gain = target;
    else
        gain = (1.0f - release) * target + release * gain;

    const auto limited = std::clamp (x * gain, -limiterClipLevel, limiterClipLevel);

    // Fully on, the limited value itself: the blend would round it by an ulp
    // of the (possibly far larger) input and could let it past the ceiling.
    return amount >= 1.0f ? limited : x + amount * (limited - x);
}

/** limitSample on both channels at once (lane by lane the same operations). */
inline Pair limitFrame (Pair x, Pair& gain, Pair amount, Pair release) noexcept
{
    const auto one = Float4::broadcast (1.0f);
    const auto ceiling = Float4::broadcast (limiterCeiling);
    const auto magnitude = abs (x.v);
    const auto target = select (magnitude > ceiling, ceiling / magnitude, one);

    const auto released = (one - release.v) * target + release.v * gain.v;
    gain.v = select (gain.v > target, target, released);

    const auto limited = min (max (x.v * gain.v, Float4::broadcast (-limiterClipLevel)), Float4::broadcast (limiterClipLevel));
    const auto blended = x + amount * (Pair { limited } - x);
    return { select (amount.v >= one, limited, blended.v) };
}

// Drift: each channel reads its own table with a phase that advances by a
// fixed step per sample (one table period is about two minutes).
inline constexpr uint32_t driftPhaseStep[2] { 691u, 839u };
inline constexpr uint32_t driftInitialPhase[2] { 0xCAFEBABEu, 0xFACE1234u };
inline constexpr float driftMix = 0.014f;

/** The table value at a 32-bit phase (11 bits of index, 21 of fraction), linearly interpolated. */
inline float readDriftTable (uint32_t phase, const DriftTable& table) noexcept
{
    const auto index = phase >> 21;
    const auto frac = (float) (phase & 0x1FFFFFu) * (1.0f / 2097152.0f);
    const auto a = table[index];
    return a + (table[(index + 1) & (driftTableSize - 1)] - a) * frac;
}

/** A gentle asymmetric shaper whose small-signal gain at the bias point is 1,
    so that only its curvature and asymmetry reach the output. */
template <typename Math = ExactMath>
inline float driftShape (float x, float drive, float bias, float mix) noexcept
{
    const auto e = Math::tanh (drive * bias);
    const auto f = Math::tanh (drive * (x + bias));
    const auto slope = drive * (1.0f - e * e);
    return x + mix * ((f - e) / std::max (slope, 0.05f) - x);
}

/** One drift sample of a channel at table value w. */
template <typename Math = ExactMath>
inline float driftSample (float x, float w) noexcept
{
    return driftShape<Math> (x, 1.012f + 0.006f * w, 0.0018f * w, driftMix);
}

/** driftSample on both channels at once, w holding each channel's table value. */
template <typename Math>
inline Pair driftFrame (Pair x, Pair w) noexcept
{
    const auto drive = Pair::both (1.012f) + Pair::both (0.006f) * w;
    const auto bias = Pair::both (0.0018f) * w;

    // Both shapers' tanh in one go: lanes 0-1 at the bias point, 2-3 at the sample.
    const auto at = drive * bias;
    const auto signal = drive * (x + bias);
    const auto shaped = tanhQuad<Math> (Pair { lowHalves (at.v, signal.v) });
    const Pair e = shaped;
    const Pair f { highHalf (shaped.v) };

    const auto slope = drive * (Pair::both (1.0f) - e * e);
    return x + Pair::both (driftMix) * ((f - e) / Pair::max (slope, Pair::both (0.05f)) - x);
}

/** Output peak to the meter level: -100 dB at or below 1e-12, else 20 log10. */
inline float peakToMeterDb (float peak) noexcept
{
    return peak <= 1.0e-12f ? -100.0f : 20.0f * std::log10 (peak);
}

} // namespace pikfold::dsp
