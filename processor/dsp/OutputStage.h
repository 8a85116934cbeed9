#pragma once

#include "DriftTables.h"
#include "FastMath.h"
#include "StereoPair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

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

/** One frame of the limiter, each channel in its lane with its own gain
    state: instant attack, one-pole release towards ceiling/|x|, the result
    bounded to the clip level and blended in by `amount`. Fully on, the
    limited value itself: the blend would round it by an ulp of the (possibly
    far larger) input and could let it past the ceiling. */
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
    so that only its curvature and asymmetry reach the output: for one value
    or the lanes of a pair, tanhOfTwo giving the tanh of its two arguments. */
template <typename T, typename TanhOfTwo>
inline T driftShapeWith (T x, T drive, T bias, T mix, TanhOfTwo&& tanhOfTwo) noexcept
{
    const auto [e, f] = tanhOfTwo (drive * bias, drive * (x + bias));
    const auto slope = drive * (constantOf<T> (1.0f) - e * e);
    return x + mix * ((f - e) / larger (slope, constantOf<T> (0.05f)) - x);
}

template <typename Math = ExactMath>
inline float driftShape (float x, float drive, float bias, float mix) noexcept
{
    return driftShapeWith (x, drive, bias, mix, [] (float a, float b) noexcept
    {
        return std::pair { Math::tanh (a), Math::tanh (b) };
    });
}

/** The drift of one sample, or of a frame of both channels, at table value w
    (each channel's in its lane). */
template <typename Math = ExactMath, typename T>
inline T driftSample (T x, T w) noexcept
{
    const auto drive = constantOf<T> (1.012f) + constantOf<T> (0.006f) * w;
    const auto bias = constantOf<T> (0.0018f) * w;

    if constexpr (std::is_same_v<T, Pair>)
    {
        // Both shapers' tanh in one go: lanes 0-1 at the bias point, 2-3 at the sample.
        return driftShapeWith (x, drive, bias, Pair::both (driftMix), [] (Pair a, Pair b) noexcept
        {
            const auto shaped = tanhQuad<Math> (Pair { lowHalves (a.v, b.v) });
            return std::pair { shaped, Pair { highHalf (shaped.v) } };
        });
    }
    else
    {
        return driftShape<Math> (x, drive, bias, driftMix);
    }
}

/** Output peak to the meter level: -100 dB at or below 1e-12, else 20 log10. */
inline float peakToMeterDb (float peak) noexcept
{
    return peak <= 1.0e-12f ? -100.0f : 20.0f * std::log10 (peak);
}

} // namespace pikfold::dsp
