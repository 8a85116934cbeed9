#pragma once

#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>

#include <initializer_list>

#include <emmintrin.h>

namespace pikfold::dsp
{

/** The transcendental functions of the sound, as the C++ library gives them:
    single-precision tanh and pow. This is the reference that FastMath is
    measured against. */
struct ExactMath
{
    static float tanh (float x) noexcept           { return std::tanh (x); }
    static float pow (float x, float y) noexcept   { return std::pow (x, y); }
    static float exp10 (float x) noexcept          { return std::pow (10.0f, x); }

    /** decibels to gain (10^(dB/20) above -100 dB, else 0) for m values. */
    static void decibelsToGains (const float* dB, float* gain, int m) noexcept
    {
        for (int i = 0; i < m; ++i)
            gain[i] = dB[i] > -100.0f ? exp10 (dB[i] * 0.05f) : 0.0f;
    }

    /** pow (x[i], y) for m positive bases. */
    static void pows (const float* x, float y, float* out, int m) noexcept
    {
        for (int i = 0; i < m; ++i)
            out[i] = pow (x[i], y);
    }
};

/** The same functions, much cheaper, for the arguments the sound feeds them.

    tanh is evaluated in double precision through one polynomial exponential
    and rounded once, so it is nearly always the correctly rounded result.
    exp10 (the gains) reduces its argument with a split constant and works in
    single precision; pow (the curve powers) takes the mantissa's logarithm in
    single precision, the rest of the reduction in double precision. Both stay
    within two ulps of the library. Each has a vector form that does the same
    operations lane by lane, so scalar and vector results are identical. */
struct FastMath
{
    //==============================================================================
    // Double-precision exponential (for tanh).

    /** 2^t for t in about -1000 .. 1000; relative error below 3e-10. */
    static double exp2 (double t) noexcept
    {
        t = t > -1000.0 ? (t < 1000.0 ? t : 1000.0) : -1000.0; // NaN gives -1000

        // Round to the nearest integer (default rounding mode) without a call.
        constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52
        const double k = (t + roundingShift) - roundingShift;
        const double u = (t - k) * 0.69314718055994530942; // |u| <= ln(2)/2

        // e^u, Taylor to degree 8.
        double p = 1.0 / 40320.0;
        p = p * u + 1.0 / 5040.0;
        p = p * u + 1.0 / 720.0;
        p = p * u + 1.0 / 120.0;
        p = p * u + 1.0 / 24.0;
        p = p * u + 1.0 / 6.0;
        p = p * u + 0.5;
        p = p * u + 1.0;
        p = p * u + 1.0;

        const auto bits = (uint64_t) ((int64_t) k + 1023) << 52;
        double scale;
        std::memcpy (&scale, &bits, sizeof (scale));
        return p * scale;
    }

    /** exp2 of N pairs in place, their operations interleaved so that their
        long dependency chains overlap. */
    template <size_t N>
    static void exp2 (__m128d* t) noexcept
    {
        const auto shift = _mm_set1_pd (6755399441055744.0);
        __m128d shifted[N], u[N], p[N];

        for (size_t i = 0; i < N; ++i)
        {
            t[i] = _mm_min_pd (_mm_max_pd (t[i], _mm_set1_pd (-1000.0)), _mm_set1_pd (1000.0)); // NaN gives -1000
            shifted[i] = _mm_add_pd (t[i], shift);
            u[i] = _mm_mul_pd (_mm_sub_pd (t[i], _mm_sub_pd (shifted[i], shift)), _mm_set1_pd (0.69314718055994530942));
            p[i] = _mm_set1_pd (1.0 / 40320.0);
        }

        for (const double c : { 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 })
            for (size_t i = 0; i < N; ++i)
                p[i] = _mm_add_pd (_mm_mul_pd (p[i], u[i]), _mm_set1_pd (c));

        // shifted holds k in its low mantissa bits: (k + 1023) << 52 is 2^k.
        for (size_t i = 0; i < N; ++i)
        {
            const auto scaleBits = _mm_slli_epi64 (_mm_add_epi64 (_mm_castpd_si128 (shifted[i]), _mm_set1_epi64x (1023)), 52);
            t[i] = _mm_mul_pd (p[i], _mm_castsi128_pd (scaleBits));
        }
    }

    static float tanh (float x) noexcept
    {
        // Beyond |x| = 10 the single-precision result is exactly +-1.
        const double d = x < -10.0f ? -10.0 : (x > 10.0f ? 10.0 : (double) x);
        const double t = exp2 (d * 2.8853900817779268147); // e^(2x)
        return (float) ((t - 1.0) / (t + 1.0));
    }

    //==============================================================================
    // Single-precision results: exp10 and pow.

    /** e^u for |u| <= ln(2)/2 in single precision (Taylor to degree 7). */
    static float expSmall (float u) noexcept
    {
        auto p = 1.0f / 5040.0f;
        p = p * u + 1.0f / 720.0f;
        p = p * u + 1.0f / 120.0f;
        p = p * u + 1.0f / 24.0f;
        p = p * u + 1.0f / 6.0f;
        p = p * u + 0.5f;
        p = p * u + 1.0f;
        return p * u + 1.0f;
    }

    static __m128 expSmall (__m128 u) noexcept
    {
        auto p = _mm_set1_ps (1.0f / 5040.0f);
        for (const float c : { 1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f, 1.0f, 1.0f })
            p = _mm_add_ps (_mm_mul_ps (p, u), _mm_set1_ps (c));
        return p;
    }

    /** 2^t as a float, t limited to -125 .. 127. */
    static float exp2Single (double t) noexcept
    {
        t = t > -125.0 ? (t < 127.0 ? t : 127.0) : -125.0; // NaN gives -125

        constexpr double roundingShift = 6755399441055744.0;
        const double shifted = t + roundingShift;
        const auto f = (float) (t - (shifted - roundingShift));

        int64_t kBits;
        std::memcpy (&kBits, &shifted, sizeof (kBits));
        const auto scaleBits = (uint32_t) ((int32_t) kBits + 127) << 23;
        float scale;
        std::memcpy (&scale, &scaleBits, sizeof (scale));

        return expSmall (f * 0.693147182f) * scale;
    }

    /** exp2Single of four values, given as two pairs of doubles. */
    static __m128 exp2Single (__m128d low, __m128d high) noexcept
    {
        const auto shift = _mm_set1_pd (6755399441055744.0);

        const auto reduce = [shift] (__m128d t, __m128d& fraction) noexcept
        {
            t = _mm_min_pd (_mm_max_pd (t, _mm_set1_pd (-125.0)), _mm_set1_pd (127.0)); // NaN gives -125
            const auto shifted = _mm_add_pd (t, shift);
            fraction = _mm_sub_pd (t, _mm_sub_pd (shifted, shift));
            return _mm_shuffle_epi32 (_mm_castpd_si128 (shifted), _MM_SHUFFLE (3, 3, 2, 0)); // k in the low words
        };

        __m128d f0, f1;
        const auto k0 = reduce (low, f0);
        const auto k1 = reduce (high, f1);

        const auto u = _mm_mul_ps (_mm_movelh_ps (_mm_cvtpd_ps (f0), _mm_cvtpd_ps (f1)), _mm_set1_ps (0.693147182f));
        const auto k = _mm_unpacklo_epi64 (k0, k1);
        const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
        return _mm_mul_ps (expSmall (u), scale);
    }

    /** log2 of a positive normal float: the mantissa's logarithm in single
        precision, combined with the exponent in double precision. */
    static double log2Single (float x) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        auto exponent = (int) (bits >> 23) - 127;
        bits = (bits & 0x007fffffu) | 0x3f800000u;
        float m;
        std::memcpy (&m, &bits, sizeof (m)); // 1 <= m < 2

        if (m > 1.41421354f)
        {
            m *= 0.5f;
            ++exponent;
        }

        return (double) exponent + (double) lnMantissa (m) * 1.4426950408889634074;
    }

    /** ln(m) for m in 1/sqrt(2) .. sqrt(2): 2 atanh(s), s = (m - 1) / (m + 1). */
    static float lnMantissa (float m) noexcept
    {
        const auto s = (m - 1.0f) / (m + 1.0f);
        const auto s2 = s * s;
        auto q = 1.0f / 11.0f;
        q = q * s2 + 1.0f / 9.0f;
        q = q * s2 + 1.0f / 7.0f;
        q = q * s2 + 1.0f / 5.0f;
        q = q * s2 + 1.0f / 3.0f;
        q = q * s2 + 1.0f;
        return 2.0f * s * q;
    }

    /** log2Single of four floats, as two pairs of doubles. */
    static void log2Single (__m128 x, __m128d& low, __m128d& high) noexcept
    {
        const auto bits = _mm_castps_si128 (x);
        auto exponent = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127));
        auto m = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f800000)));

        const auto high2 = _mm_cmpgt_ps (m, _mm_set1_ps (1.41421354f));
        m = _mm_or_ps (_mm_and_ps (high2, _mm_mul_ps (m, _mm_set1_ps (0.5f))), _mm_andnot_ps (high2, m));
        exponent = _mm_sub_epi32 (exponent, _mm_castps_si128 (high2)); // the mask is -1 where it moved

        const auto one = _mm_set1_ps (1.0f);
        const auto s = _mm_div_ps (_mm_sub_ps (m, one), _mm_add_ps (m, one));
        const auto s2 = _mm_mul_ps (s, s);
        auto q = _mm_set1_ps (1.0f / 11.0f);
        for (const float c : { 1.0f / 9.0f, 1.0f / 7.0f, 1.0f / 5.0f, 1.0f / 3.0f, 1.0f })
            q = _mm_add_ps (_mm_mul_ps (q, s2), _mm_set1_ps (c));
        const auto lnM = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (2.0f), s), q);

        const auto e = _mm_cvtepi32_ps (exponent); // exact: small integers
        const auto log2e = _mm_set1_pd (1.4426950408889634074);
        low = _mm_add_pd (_mm_cvtps_pd (e), _mm_mul_pd (_mm_cvtps_pd (lnM), log2e));
        high = _mm_add_pd (_mm_cvtps_pd (_mm_movehl_ps (e, e)), _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (lnM, lnM)), log2e));
    }

    // 10^x for the gains (x = dB / 20), in single precision throughout:
    // 10^x = 2^k 10^r with k = round(x log2(10)) and r = x - k log10(2), the
    // product k log10(2) split in two parts (the first exact for any k here)
    // so that r keeps its precision; 10^r = e^(r ln(10)) by expSmall.

    static constexpr float log2Of10 = 3.32192802f;
    static constexpr float log10Of2High = 0.301025391f;   // 12 significant bits: k times it is exact
    static constexpr float log10Of2Low = 4.60503907e-06f;  // log10(2) - log10Of2High
    static constexpr float ln10 = 2.30258512f;

    static float exp10 (float x) noexcept
    {
        x = x > -37.0f ? (x < 38.0f ? x : 38.0f) : -37.0f; // NaN gives -37
        const auto k = (int) std::lrint (x * log2Of10);
        const auto kf = (float) k;
        const auto r = (x - kf * log10Of2High) - kf * log10Of2Low;

        const auto scaleBits = (uint32_t) (k + 127) << 23;
        float scale;
        std::memcpy (&scale, &scaleBits, sizeof (scale));
        return expSmall (r * ln10) * scale;
    }

    static __m128 exp10 (__m128 x) noexcept
    {
        x = _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-37.0f)), _mm_set1_ps (38.0f));
        const auto k = _mm_cvtps_epi32 (_mm_mul_ps (x, _mm_set1_ps (log2Of10))); // nearest, ties to even
        const auto kf = _mm_cvtepi32_ps (k);
        const auto r = _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (kf, _mm_set1_ps (log10Of2High))),
                                   _mm_mul_ps (kf, _mm_set1_ps (log10Of2Low)));

        const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
        return _mm_mul_ps (expSmall (_mm_mul_ps (r, _mm_set1_ps (ln10))), scale);
    }

    static float pow (float x, float y) noexcept
    {
        if (! (x > 0.0f))
            return x == 0.0f ? (y > 0.0f ? 0.0f : (y == 0.0f ? 1.0f : INFINITY)) : std::pow (x, y);

        if (x == 1.0f || y == 0.0f)
            return 1.0f;

        if (! std::isnormal (x) || ! std::isfinite (y) || ! std::isfinite (x))
            return std::pow (x, y);

        return exp2Single ((double) y * log2Single (x));
    }

    /** pow of four positive normal floats. */
    static __m128 pow (__m128 x, float y) noexcept
    {
        __m128d low, high;
        log2Single (x, low, high);
        const auto exponent = _mm_set1_pd ((double) y);
        return exp2Single (_mm_mul_pd (exponent, low), _mm_mul_pd (exponent, high));
    }

    //==============================================================================
    // Runs of values.

    static void decibelsToGains (const float* dB, float* gain, int m) noexcept
    {
        int i = 0;

        for (; i + 3 < m; i += 4)
        {
            const auto d = _mm_loadu_ps (dB + i);
            const auto above = _mm_cmpgt_ps (d, _mm_set1_ps (-100.0f));
            _mm_storeu_ps (gain + i, _mm_and_ps (above, exp10 (_mm_mul_ps (d, _mm_set1_ps (0.05f)))));
        }

        for (; i < m; ++i)
            gain[i] = dB[i] > -100.0f ? exp10 (dB[i] * 0.05f) : 0.0f;
    }

    /** pow (x[i], y) for m bases that are positive normal numbers. */
    static void pows (const float* x, float y, float* out, int m) noexcept
    {
        int i = 0;

        for (; i + 3 < m; i += 4)
            _mm_storeu_ps (out + i, pow (_mm_loadu_ps (x + i), y));

        for (; i < m; ++i)
            out[i] = pow (x[i], y);
    }
};

} // namespace pikfold::dsp
