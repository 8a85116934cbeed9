#pragma once

#include "Lanes.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace pikfold::dsp
{

struct ExactMath;

/** Decibels to gain as the sound defines it: 10^(dB/20) above -100 dB,
    exactly 0 at or below it, with the chosen math's power of ten. */
template <typename Math = ExactMath>
inline float decibelsToGain (float dB) noexcept
{
    return dB > -100.0f ? Math::exp10 (dB * 0.05f) : 0.0f;
}

/** The transcendental functions of the sound, as the C++ library gives them:
    single-precision tanh and pow. This is the reference that FastMath is
    measured against. */
struct ExactMath
{
    static float tanh (float x) noexcept           { return std::tanh (x); }
    static float pow (float x, float y) noexcept   { return std::pow (x, y); }
    static float exp10 (float x) noexcept          { return std::pow (10.0f, x); }

    /** decibelsToGain of m values. */
    static void decibelsToGains (const float* dB, float* gain, int m) noexcept
    {
        for (int i = 0; i < m; ++i)
            gain[i] = decibelsToGain<ExactMath> (dB[i]);
    }

    /** pow (x[i], y) for m positive bases. */
    static void pows (const float* x, float y, float* out, int m) noexcept
    {
        for (int i = 0; i < m; ++i)
            out[i] = pow (x[i], y);
    }
};

/** The same functions, much cheaper, for the arguments the sound feeds them.

    tanh, exp10 (the gains) and pow (the curve powers) are evaluated in
    double precision, through one polynomial exponential (and for pow a
    series logarithm), and rounded once, so each is nearly always the
    correctly rounded result, within an ulp of the library. Each works on
    lanes; a single value is lane 0 of the same operations, so single values
    and runs give identical results. */
struct FastMath
{
    //==============================================================================
    // Double-precision exponential.

    /** 2^t of N pairs in place, for t in about -1000 .. 1000 (relative error
        below 3e-10), their operations interleaved so that their long
        dependency chains overlap. */
    template <size_t N>
    static void exp2 (Double2* t) noexcept
    {
        // k = t rounded to the nearest integer (default rounding mode) without
        // a call; u = (t - k) ln 2, |u| <= ln(2)/2.
        const auto shift = Double2::broadcast (6755399441055744.0); // 1.5 * 2^52
        Double2 shifted[N], u[N], p[N];

        for (size_t i = 0; i < N; ++i)
        {
            t[i] = min (max (t[i], Double2::broadcast (-1000.0)), Double2::broadcast (1000.0)); // NaN gives -1000
            shifted[i] = t[i] + shift;
            u[i] = (t[i] - (shifted[i] - shift)) * Double2::broadcast (0.69314718055994530942);
            p[i] = Double2::broadcast (1.0 / 40320.0);
        }

        // e^u, Taylor to degree 8.
        for (const double c : { 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 })
            for (size_t i = 0; i < N; ++i)
                p[i] = p[i] * u[i] + Double2::broadcast (c);

        // shifted holds k in its low mantissa bits.
        for (size_t i = 0; i < N; ++i)
            t[i] = p[i] * powerOfTwoFromLowBits (shifted[i]);
    }

    //==============================================================================
    // tanh: (e^2x - 1) / (e^2x + 1) in double precision.

    /** tanh of N pairs of doubles in place. Beyond |x| = 10 the
        single-precision result is exactly +-1 (a NaN gives -1). */
    template <size_t N>
    static void tanh (Double2* d) noexcept
    {
        Double2 e[N];

        for (size_t i = 0; i < N; ++i)
        {
            const auto clamped = min (max (d[i], Double2::broadcast (-10.0)), Double2::broadcast (10.0));
            e[i] = clamped * Double2::broadcast (2.8853900817779268147); // 2x log2(e)
        }

        exp2<N> (e); // e^(2x)

        const auto one = Double2::broadcast (1.0);
        for (size_t i = 0; i < N; ++i)
            d[i] = (e[i] - one) / (e[i] + one);
    }

    static float tanh (float x) noexcept
    {
        Double2 d[1] { Double2::ofFirst ((double) x) };
        tanh<1> (d);
        return toFloat (d[0]).lane0();
    }

    //==============================================================================
    // pow: the base's logarithm in double precision.

    /** log2 of four positive normal floats, as two pairs of doubles: the
        exponent, and the logarithm of the mantissa m (1/sqrt(2) .. sqrt(2))
        as 2 atanh(s), s = (m - 1) / (m + 1), by its series to s^17
        (|s| < 0.172: relative error below 1e-16). */
    static void log2Double (Float4 x, Double2& low, Double2& high) noexcept
    {
        const auto bits = bitsOf (x);
        auto exponent = bits.shiftedRight<23>() - Int4::broadcast (127);
        auto m = fromBits ((bits & Int4::broadcast (0x007fffff)) | Int4::broadcast (0x3f800000)); // 1 <= m < 2

        const auto halve = m > Float4::broadcast (1.41421354f);
        m = select (halve, m * Float4::broadcast (0.5f), m);
        exponent = select (halve, exponent + Int4::broadcast (1), exponent);
        const auto e = toFloat (exponent); // exact: small integers

        const auto logOf = [] (Double2 md, Double2 ed) noexcept
        {
            const auto one = Double2::broadcast (1.0);
            const auto s = (md - one) / (md + one);
            const auto s2 = s * s;
            auto q = Double2::broadcast (1.0 / 17.0);
            for (const double c : { 1.0 / 15.0, 1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0, 1.0 / 7.0, 1.0 / 5.0, 1.0 / 3.0, 1.0 })
                q = q * s2 + Double2::broadcast (c);
            return ed + ((Double2::broadcast (2.0) * s) * q) * Double2::broadcast (1.4426950408889634074);
        };

        low = logOf (lowToDouble (m), lowToDouble (e));
        high = logOf (highToDouble (m), highToDouble (e));
    }

    /** pow of four positive normal floats. */
    static Float4 pow (Float4 x, float y) noexcept
    {
        Double2 t[2];
        log2Double (x, t[0], t[1]);
        const auto exponent = Double2::broadcast ((double) y);
        t[0] = exponent * t[0];
        t[1] = exponent * t[1];
        exp2<2> (t);
        return toFloat (t[0], t[1]);
    }

    /** pow of any float: the cases outside positive normal bases as the library gives them. */
    static float pow (float x, float y) noexcept
    {
        if (! (x > 0.0f))
            return x == 0.0f ? (y > 0.0f ? 0.0f : (y == 0.0f ? 1.0f : INFINITY)) : std::pow (x, y);

        if (x == 1.0f || y == 0.0f)
            return 1.0f;

        if (! std::isnormal (x) || ! std::isfinite (y) || ! std::isfinite (x))
            return std::pow (x, y);

        return pow (Float4::broadcast (x), y).lane0();
    }

    //==============================================================================
    // 10^x for the gains (x = dB / 20): 2^(x log2(10)) by the double-precision
    // exponential, rounded once, like tanh.

    static constexpr double log2Of10 = 3.32192809488736234787;

    /** 10^x of Q vectors of four, side by side (so that their polynomials
        overlap); x is taken within -37 .. 38 (a NaN as -37). */
    template <size_t Q>
    static void exp10 (Float4* x) noexcept
    {
        const auto c = Double2::broadcast (log2Of10);
        Double2 t[2 * Q];

        for (size_t i = 0; i < Q; ++i)
        {
            const auto v = min (max (x[i], Float4::broadcast (-37.0f)), Float4::broadcast (38.0f));
            t[2 * i] = lowToDouble (v) * c;
            t[2 * i + 1] = highToDouble (v) * c;
        }

        exp2<2 * Q> (t);

        for (size_t i = 0; i < Q; ++i)
            x[i] = toFloat (t[2 * i], t[2 * i + 1]);
    }

    static float exp10 (float x) noexcept
    {
        Float4 v[1] { Float4::broadcast (x) };
        exp10<1> (v);
        return v[0].lane0();
    }

    //==============================================================================
    // Runs of values.

    /** decibelsToGain of m values: sixteen at a time, then four, then one. */
    static void decibelsToGains (const float* dB, float* gain, int m) noexcept
    {
        int i = 0;

        const auto quads = [&] (auto count) noexcept
        {
            constexpr size_t q = decltype (count)::value;
            Float4 x[q];
            Mask4 above[q];

            for (size_t k = 0; k < q; ++k)
            {
                const auto d = Float4::loadUnaligned (dB + i + 4 * (int) k);
                above[k] = d > Float4::broadcast (-100.0f);
                x[k] = d * Float4::broadcast (0.05f);
            }

            exp10<q> (x);

            for (size_t k = 0; k < q; ++k)
                keep (above[k], x[k]).storeUnaligned (gain + i + 4 * (int) k);

            i += 4 * (int) q;
        };

        while (i + 15 < m)
            quads (std::integral_constant<size_t, 4>{});

        while (i + 3 < m)
            quads (std::integral_constant<size_t, 1>{});

        for (; i < m; ++i)
            gain[i] = decibelsToGain<FastMath> (dB[i]);
    }

    /** pow (x[i], y) for m bases that are positive normal numbers. */
    static void pows (const float* x, float y, float* out, int m) noexcept
    {
        int i = 0;

        for (; i + 3 < m; i += 4)
            pow (Float4::loadUnaligned (x + i), y).storeUnaligned (out + i);

        for (; i < m; ++i)
            out[i] = pow (x[i], y);
    }
};

} // namespace pikfold::dsp
