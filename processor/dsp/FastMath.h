#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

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
};

/** The same functions, evaluated in double precision through one polynomial
    exponential and rounded once to single precision: nearly always the
    correctly rounded result (within an ulp of ExactMath), at a fraction of
    the cost of the library calls. Arguments are what the sound feeds them:
    tanh of any finite value, pow of a base in 0 .. 1e30 with a moderate
    exponent, exp10 of dB-sized values. */
struct FastMath
{
    /** 2^t for t in about -1000 .. 1000; relative error below 1e-11. */
    static double exp2 (double t) noexcept
    {
        t = t > -1000.0 ? (t < 1000.0 ? t : 1000.0) : -1000.0; // NaN gives -1000

        // Round to the nearest integer (default rounding mode) without a call.
        constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52
        const double k = (t + roundingShift) - roundingShift;
        const double u = (t - k) * 0.69314718055994530942; // |u| <= ln(2)/2

        // e^u, Taylor to degree 10 (remainder below 1e-13 relative).
        double p = 1.0 / 3628800.0;
        p = p * u + 1.0 / 362880.0;
        p = p * u + 1.0 / 40320.0;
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

    /** log2(x) for a positive normal x; absolute error below 1e-12. */
    static double log2 (double x) noexcept
    {
        uint64_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        auto exponent = (int) ((bits >> 52) & 0x7ff) - 1023;
        bits = (bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL;
        double m;
        std::memcpy (&m, &bits, sizeof (m)); // 1 <= m < 2

        if (m > 1.4142135623730951)
        {
            m *= 0.5;
            ++exponent;
        }

        // ln(m) = 2 atanh(s), |s| <= 0.1716
        const double s = (m - 1.0) / (m + 1.0);
        const double s2 = s * s;
        double q = 1.0 / 17.0;
        q = q * s2 + 1.0 / 15.0;
        q = q * s2 + 1.0 / 13.0;
        q = q * s2 + 1.0 / 11.0;
        q = q * s2 + 1.0 / 9.0;
        q = q * s2 + 1.0 / 7.0;
        q = q * s2 + 1.0 / 5.0;
        q = q * s2 + 1.0 / 3.0;
        q = q * s2 + 1.0;
        const double lnM = 2.0 * s * q;

        return (double) exponent + lnM * 1.4426950408889634074;
    }

    static float tanh (float x) noexcept
    {
        // Beyond |x| = 10 the single-precision result is exactly +-1.
        const double d = x < -10.0f ? -10.0 : (x > 10.0f ? 10.0 : (double) x);
        const double t = exp2 (d * 2.8853900817779268147); // e^(2x)
        return (float) ((t - 1.0) / (t + 1.0));
    }

    static float pow (float x, float y) noexcept
    {
        if (! (x > 0.0f))
            return x == 0.0f ? (y > 0.0f ? 0.0f : (y == 0.0f ? 1.0f : INFINITY)) : std::pow (x, y);

        if (x == 1.0f || y == 0.0f)
            return 1.0f;

        if (! std::isnormal (x) || ! std::isfinite (y))
            return std::pow (x, y);

        return (float) exp2 ((double) y * log2 ((double) x));
    }

    static float exp10 (float x) noexcept
    {
        return (float) exp2 ((double) x * 3.3219280948873623479);
    }
};

} // namespace pikfold::dsp
