#pragma once

#include "FastMath.h"

#include <cmath>

#include <emmintrin.h>

namespace pikfold::dsp
{

/** Gains of runs of decibel values that move smoothly but not in equal
    steps (a curve of a gliding control), as FastMath::decibelsToGains
    defines them: 10^x with x = dB * 0.05f in single precision, 0 at or
    below -100 dB.

    Near an anchor x = a, whose power 10^a is taken once in double
    precision, 10^x = 10^a e^d with d = (x - a) ln 10, and within
    |d| <= 1/32 the Taylor series of e^d to d^6 leaves an error below 1e-14,
    so each gain is 10^x to about 1e-14 before it is rounded once (the
    correctly rounded value but at a rare tie). Values move slowly compared
    with a run, so one anchor serves many runs; a run that leaves its reach
    takes a new anchor at its first value, and a run that does not fit even
    then (a jump, a value at or below -100 dB or not finite) is converted by
    FastMath::decibelsToGains. */
class DecibelSeries
{
public:
    /** gains[j] for the m values dB[j]. */
    void convert (const float* dB, float* gains, int m) noexcept
    {
        if (m <= 0)
            return;

        if (! (anchored && within (dB, m)))
        {
            anchorAt (dB[0]);

            if (! (anchored && within (dB, m)))
            {
                FastMath::decibelsToGains (dB, gains, m);
                return;
            }
        }

        const auto a = _mm_set1_pd (anchor), power = _mm_set1_pd (anchorPower), lnTen = _mm_set1_pd (lnOfTen);
        const auto twentieth = _mm_set1_ps (0.05f);
        int j = 0;

        // Eight values at a time, their chains side by side, then one.
        for (; j + 7 < m; j += 8)
        {
            const auto x0 = _mm_mul_ps (_mm_loadu_ps (dB + j), twentieth);
            const auto x1 = _mm_mul_ps (_mm_loadu_ps (dB + j + 4), twentieth);
            __m128d d[4] { _mm_cvtps_pd (x0), _mm_cvtps_pd (_mm_movehl_ps (x0, x0)),
                           _mm_cvtps_pd (x1), _mm_cvtps_pd (_mm_movehl_ps (x1, x1)) };
            __m128d p[4];

            for (int i = 0; i < 4; ++i)
            {
                d[i] = _mm_mul_pd (_mm_sub_pd (d[i], a), lnTen); // x - a is exact in double
                p[i] = _mm_set1_pd (taylor[0]);
            }

            for (int k = 1; k < order; ++k)
                for (int i = 0; i < 4; ++i)
                    p[i] = _mm_add_pd (_mm_mul_pd (p[i], d[i]), _mm_set1_pd (taylor[k]));

            for (int i = 0; i < 4; ++i)
                p[i] = _mm_add_pd (power, _mm_mul_pd (power, _mm_mul_pd (p[i], d[i])));

            _mm_storeu_ps (gains + j, _mm_movelh_ps (_mm_cvtpd_ps (p[0]), _mm_cvtpd_ps (p[1])));
            _mm_storeu_ps (gains + j + 4, _mm_movelh_ps (_mm_cvtpd_ps (p[2]), _mm_cvtpd_ps (p[3])));
        }

        for (; j < m; ++j)
        {
            const auto d = ((double) (dB[j] * 0.05f) - anchor) * lnOfTen;
            double p = taylor[0];

            for (int k = 1; k < order; ++k)
                p = p * d + taylor[k];

            gains[j] = (float) (anchorPower + anchorPower * (p * d));
        }
    }

private:
    static constexpr double lnOfTen = 2.30258509299404568402;
    static constexpr double reach = 1.0 / 32.0;
    static constexpr int order = 6; // terms d .. d^6

    // e^d = 1 + d (1 + d (1/2 + d (1/6 + ...))): the coefficients from d^6 down, after the 1.
    static constexpr double taylor[order] { 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0 };

    /** Every value of the run above -100 dB and with x within the anchor's reach (a NaN is not). */
    bool within (const float* dB, int m) const noexcept
    {
        const auto low = _mm_set1_ps (lowest), high = _mm_set1_ps (highest), floor = _mm_set1_ps (-100.0f);
        const auto twentieth = _mm_set1_ps (0.05f);
        auto inside = _mm_castsi128_ps (_mm_set1_epi32 (-1));
        int j = 0;

        for (; j + 3 < m; j += 4)
        {
            const auto v = _mm_loadu_ps (dB + j);
            const auto x = _mm_mul_ps (v, twentieth);
            inside = _mm_and_ps (inside, _mm_and_ps (_mm_cmpgt_ps (v, floor),
                                                     _mm_and_ps (_mm_cmpge_ps (x, low), _mm_cmple_ps (x, high))));
        }

        bool all = _mm_movemask_ps (inside) == 0xF;

        for (; j < m; ++j)
        {
            const auto x = dB[j] * 0.05f;
            all = all && dB[j] > -100.0f && x >= lowest && x <= highest;
        }

        return all;
    }

    void anchorAt (float dB) noexcept
    {
        const auto x = dB * 0.05f;
        anchored = dB > -100.0f && std::isfinite (x) && std::abs (x) < 30.0f;

        if (! anchored)
            return;

        anchor = (double) x;
        anchorPower = std::pow (10.0, anchor);

        // The reach in x, a little inside |d| <= 1/32, for the rounding of the bounds.
        const auto span = reach * 0.999 / lnOfTen;
        lowest = (float) (anchor - span);
        highest = (float) (anchor + span);
    }

    double anchor = 0.0, anchorPower = 1.0;
    float lowest = 0.0f, highest = 0.0f;
    bool anchored = false;
};

} // namespace pikfold::dsp
