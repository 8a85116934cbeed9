#pragma once

#include "FastMath.h"
#include "Lanes.h"

#include <algorithm>

/** The fixed curves that turn parameter values into the quantities the sound
    uses (gains in dB, filter Qs, weights). Single precision throughout; the
    Math argument picks the library functions (ExactMath) or their fast
    equivalents (FastMath) for the powers. */
namespace pikfold::dsp
{

/** x below lo gives lo, otherwise the smaller of x and hi (a NaN stays NaN). */
inline float clampBelowThenAbove (float x, float lo, float hi) noexcept
{
    return x < lo ? lo : std::min (x, hi);
}

/** LOW Drive (as a fraction) to the drive gain, 0 .. 42 dB. */
template <typename Math = ExactMath>
inline float lowDriveGainDb (float x) noexcept
{
    const auto a = clampBelowThenAbove (x, 0.0f, 1.0f);
    return a <= 0.5f ? 24.0f * a : 30.0f * Math::pow ((a - 0.5f) * 2.0f, 1.2f) + 12.0f;
}

/** HI Drive (as a fraction) to the drive gain, 0 .. 54 dB. */
template <typename Math = ExactMath>
inline float hiDriveGainDb (float x) noexcept
{
    const auto a = clampBelowThenAbove (x, 0.0f, 1.0f);
    return a <= 0.5f ? 32.0f * a : 38.0f * Math::pow ((a - 0.5f) * 2.0f, 1.2f) + 16.0f;
}

/** LOW Reso in percent to the resonance make-down trim, 0 .. -2 dB. */
inline float lowResoTrimDb (float x) noexcept
{
    return x < 0.0f ? 0.0f : -clampBelowThenAbove (x, 0.0f, 100.0f) * 2.0f / 100.0f;
}

/** LOW Drive (as a fraction) to its trim, 0 .. -9 dB. */
inline float lowDriveTrimDb (float x) noexcept
{
    return -9.0f * clampBelowThenAbove (x, 0.0f, 1.0f);
}

/** HI Drive (as a fraction) to its trim, 0 .. -12 dB. */
inline float hiDriveTrimDb (float x) noexcept
{
    return -12.0f * clampBelowThenAbove (x, 0.0f, 1.0f);
}

/** Headroom (0 .. 1) to the gain before the nonlinear stages, 24 .. -36 dB. */
inline float headroomPreGainDb (float x) noexcept
{
    const auto a = clampBelowThenAbove (x, 0.0f, 1.0f);
    return a <= 0.5f ? 24.0f - 72.0f * a : -12.0f - 48.0f * (a - 0.5f);
}

/** Headroom (0 .. 1) to the gain after them, -24 .. 36 dB (the negative of the pre-gain). */
inline float headroomPostGainDb (float x) noexcept
{
    const auto a = clampBelowThenAbove (x, 0.0f, 1.0f);
    return a <= 0.5f ? 72.0f * a - 24.0f : 48.0f * (a - 0.5f) + 12.0f;
}

/** HI Width in percent to the HI band-pass Q, 2.3 .. 0.23. */
inline float hiWidthToQ (float x) noexcept
{
    const auto a = clampBelowThenAbove (x, 0.0f, 100.0f);
    return a <= 50.0f ? 2.3f - a * 1.593f / 50.0f : 0.707f - (a - 50.0f) * 0.477f / 50.0f;
}

/** Grit amount (0 .. 1) and tuning drive scale (0 .. 4) to the grit drive in dB. */
template <typename Math = ExactMath>
inline float gritDriveDb (float g, float k) noexcept
{
    const auto c = clampBelowThenAbove (g, 0.0f, 1.0f);
    k = clampBelowThenAbove (k, 0.0f, 4.0f);
    return c <= 0.5f ? 18.0f * c * k
                     : Math::pow ((c - 0.5f) * 2.0f, 1.2f) * (22.0f * k - 9.0f * k) + 9.0f * k;
}

/** Fades the grit branch out as the LOW frequency f rises above the tuning
    LIMIT l: 1 up to l, linearly down to 0 at min(u, 1.5 l) (or l + 1 when
    that is higher), 0 beyond. Four pairs (f, l) side by side; the fade's
    division is made only when a lane may need it (a NaN lane does). */
inline Float4 gritFrequencyWeight (Float4 f, Float4 l, float u) noexcept
{
    const auto ten = Float4::broadcast (10.0f), upper = Float4::broadcast (u), one = Float4::broadcast (1.0f);
    const auto d = clampBelowThenAbove (f, ten, upper);
    const auto e = clampBelowThenAbove (l, ten, upper);
    const auto ePlusOne = e + one;
    const auto oneAndAHalf = Float4::broadcast (1.5f) * e;
    const auto top = select (ePlusOne > oneAndAHalf, ePlusOne, select (oneAndAHalf < upper, oneAndAHalf, upper));
    const auto full = e >= d, faded = d >= top;

    if (all (full | faded))
        return keep (full, one);

    const auto fade = one - (d - e) / (top - e);
    return select (full, one, select (faded, Float4::zero(), fade));
}

inline float gritFrequencyWeight (float f, float l, float u) noexcept
{
    return gritFrequencyWeight (Float4::broadcast (f), Float4::broadcast (l), u).lane0();
}

/** gritFrequencyWeight of m pairs (f[j], l[j]). */
inline void gritFrequencyWeights (const float* f, const float* l, float u, float* out, int m) noexcept
{
    int j = 0;

    for (; j + 3 < m; j += 4)
        gritFrequencyWeight (Float4::loadUnaligned (f + j), Float4::loadUnaligned (l + j), u).storeUnaligned (out + j);

    for (; j < m; ++j)
        out[j] = gritFrequencyWeight (f[j], l[j], u);
}

/** LOW Reso in percent to the resonance Q, 0.707 .. 7.07. */
template <typename Math = ExactMath>
inline float lowResoToQ (float x) noexcept
{
    return 0.707f * decibelsToGain<Math> (clampBelowThenAbove (x, 0.0f, 100.0f) / 100.0f * 20.0f);
}

/** A drive gain in dB to the drive band-pass Q, 0.4 .. 1.0. */
inline float driveToBandQ (float x) noexcept
{
    if (x < 0.0f)
        return 0.4f;

    const auto m = std::min (x, 24.0f);
    return m <= 12.0f ? 0.4f : (m - 12.0f) * 0.6f / 12.0f + 0.4f;
}

} // namespace pikfold::dsp
