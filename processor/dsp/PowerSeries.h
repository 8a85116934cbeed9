#pragma once

#include "FastMath.h"

#include <cmath>
#include <type_traits>

#include "Lanes.h"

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

        const auto a = Double2::broadcast (anchor);
        const auto inverse = Double2::broadcast (anchorInverse);
        const auto power = Double2::broadcast (anchorPower);

        // The series of n pairs of values side by side (so that their chains overlap).
        const auto seriesOf = [&] (Double2* values, auto count) noexcept
        {
            constexpr int n = decltype (count)::value;
            Double2 u[n], p[n];

            for (int i = 0; i < n; ++i)
            {
                u[i] = (values[i] - a) * inverse; // x - a is exact in double
                p[i] = Double2::broadcast (coefficients[order - 1]);
            }

            for (int k = order - 2; k >= 0; --k)
                for (int i = 0; i < n; ++i)
                    p[i] = p[i] * u[i] + Double2::broadcast (coefficients[k]);

            for (int i = 0; i < n; ++i)
                values[i] = power + power * (p[i] * u[i]);
        };

        int j = 0;

        // Sixteen values at a time, then four, then one.
        const auto quads = [&] (auto count) noexcept
        {
            constexpr int q = decltype (count)::value;
            Double2 pairs[2 * q];

            for (int i = 0; i < q; ++i)
            {
                const auto four = Float4::loadUnaligned (x + j + 4 * i);
                pairs[2 * i] = lowToDouble (four);
                pairs[2 * i + 1] = highToDouble (four);
            }

            seriesOf (pairs, std::integral_constant<int, 2 * q>{});

            for (int i = 0; i < q; ++i)
                toFloat (pairs[2 * i], pairs[2 * i + 1]).storeUnaligned (out + j + 4 * i);

            j += 4 * q;
        };

        while (j + 15 < m)
            quads (std::integral_constant<int, 4>{});

        while (j + 3 < m)
            quads (std::integral_constant<int, 1>{});

        for (; j < m; ++j)
        {
            auto value = Double2::ofFirst ((double) x[j]);
            seriesOf (&value, std::integral_constant<int, 1>{});
            out[j] = toFloat (value).lane0();
        }
    }

private:
    static constexpr int order = 5;   // terms u .. u^5
    static constexpr double reach = 1.0 / 32.0;

    /** Every value of the run within the anchor's reach (a NaN is not). */
    bool within (const float* x, int m) const noexcept
    {
        const auto low = Float4::broadcast (lowest), high = Float4::broadcast (highest);
        auto inside = allLanes();
        int j = 0;

        for (; j + 3 < m; j += 4)
        {
            const auto four = Float4::loadUnaligned (x + j);
            inside = inside & ((four >= low) & (four <= high));
        }

        bool all = pikfold::dsp::all (inside);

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
