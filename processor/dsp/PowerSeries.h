#pragma once

#include "FastMath.h"

#include <cmath>
#include <type_traits>

#include <emmintrin.h>

namespace pikfold::dsp
{

/** x^y for runs of gliding values x, with a fixed exponent y.

    Near an anchor value a, whose power a^y is taken once in double
    precision, x^y = a^y (1 + u)^y with u = (x - a) / a, and the binomial
    series of (1 + u)^y converges fast: within |u| <= 1/32, its terms up to
    u^5 leave an error below 1e-11, far below single precision, so each
    result is x^y to about 1e-11 before it is rounded once. Values glide
    slowly compared with a run of frames, so one anchor serves many runs;
    a run that leaves its reach takes a new anchor at its first value, and a
    run that does not fit even then (a very fast glide near 0, a jump, a
    value that is not a positive normal number) is computed value by value
    with FastMath::pows. */
class PowerSeries
{
public:
    explicit PowerSeries (float exponent) noexcept : y (exponent)
    {
        // The binomial coefficients of the exponent, in double precision.
        const auto e = (double) exponent;
        double c = 1.0;

        for (int k = 1; k <= order; ++k)
        {
            c = c * (e - (double) (k - 1)) / (double) k;
            coefficients[k - 1] = c;
        }
    }

    /** out[j] = x[j]^y for j < m. */
    void convert (const float* x, float* out, int m) noexcept
    {
        if (m <= 0)
            return;

        if (! (anchored && within (x, m)))
        {
            anchorAt (x[0]);

            if (! (anchored && within (x, m)))
            {
                FastMath::pows (x, y, out, m);
                return;
            }
        }

        const auto a = _mm_set1_pd (anchor);
        const auto inverse = _mm_set1_pd (anchorInverse);
        const auto power = _mm_set1_pd (anchorPower);

        // The series of n pairs of values side by side (so that their chains overlap).
        const auto seriesOf = [&] (__m128d* values, auto count) noexcept
        {
            constexpr int n = decltype (count)::value;
            __m128d u[n], p[n];

            for (int i = 0; i < n; ++i)
            {
                u[i] = _mm_mul_pd (_mm_sub_pd (values[i], a), inverse); // x - a is exact in double
                p[i] = _mm_set1_pd (coefficients[order - 1]);
            }

            for (int k = order - 2; k >= 0; --k)
                for (int i = 0; i < n; ++i)
                    p[i] = _mm_add_pd (_mm_mul_pd (p[i], u[i]), _mm_set1_pd (coefficients[k]));

            for (int i = 0; i < n; ++i)
                values[i] = _mm_add_pd (power, _mm_mul_pd (power, _mm_mul_pd (p[i], u[i])));
        };

        const auto series = [&] (__m128d values) noexcept
        {
            seriesOf (&values, std::integral_constant<int, 1>{});
            return _mm_cvtpd_ps (values);
        };

        int j = 0;

        // Sixteen values at a time, then four.
        const auto quads = [&] (auto count) noexcept
        {
            constexpr int q = decltype (count)::value;
            __m128d pairs[2 * q];

            for (int i = 0; i < q; ++i)
            {
                const auto four = _mm_loadu_ps (x + j + 4 * i);
                pairs[2 * i] = _mm_cvtps_pd (four);
                pairs[2 * i + 1] = _mm_cvtps_pd (_mm_movehl_ps (four, four));
            }

            seriesOf (pairs, std::integral_constant<int, 2 * q>{});

            for (int i = 0; i < q; ++i)
                _mm_storeu_ps (out + j + 4 * i, _mm_movelh_ps (_mm_cvtpd_ps (pairs[2 * i]), _mm_cvtpd_ps (pairs[2 * i + 1])));

            j += 4 * q;
        };

        while (j + 15 < m)
            quads (std::integral_constant<int, 4>{});

        while (j + 3 < m)
            quads (std::integral_constant<int, 1>{});

        for (; j < m; ++j)
            _mm_store_ss (out + j, series (_mm_set_sd ((double) x[j])));
    }

private:
    static constexpr int order = 5;   // terms u .. u^5
    static constexpr double reach = 1.0 / 32.0;

    /** Every value of the run within the anchor's reach (a NaN is not). */
    bool within (const float* x, int m) const noexcept
    {
        const auto low = _mm_set1_ps (lowest), high = _mm_set1_ps (highest);
        auto inside = _mm_castsi128_ps (_mm_set1_epi32 (-1));
        int j = 0;

        for (; j + 3 < m; j += 4)
        {
            const auto four = _mm_loadu_ps (x + j);
            inside = _mm_and_ps (inside, _mm_and_ps (_mm_cmpge_ps (four, low), _mm_cmple_ps (four, high)));
        }

        bool all = _mm_movemask_ps (inside) == 0xF;

        for (; j < m; ++j)
            all = all && x[j] >= lowest && x[j] <= highest;

        return all;
    }

    void anchorAt (float value) noexcept
    {
        anchored = std::isnormal (value) && value > 0.0f;

        if (! anchored)
            return;

        anchor = (double) value;
        anchorInverse = 1.0 / anchor;
        anchorPower = std::pow (anchor, (double) y);
        lowest = (float) (anchor * (1.0 - reach * 0.999));   // a little inside the reach, for
        highest = (float) (anchor * (1.0 + reach * 0.999));  // the rounding of the bounds
    }

    float y;
    double coefficients[order] {};
    double anchor = 1.0, anchorInverse = 1.0, anchorPower = 1.0;
    float lowest = 0.0f, highest = 0.0f;
    bool anchored = false;
};

} // namespace pikfold::dsp
