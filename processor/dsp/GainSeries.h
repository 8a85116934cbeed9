#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Lanes.h"

namespace pikfold::dsp
{

/** The gains of gliding decibel values, run after run: for each value
    10^(dB/20), exactly 0 at or below -100 dB.

    A linear glide in dB is a geometric series in gain: where a value is the
    one before plus the step d, its gain is the gain before times 10^(d/20).
    The float values of a linear smoother take exactly the same step from one
    value to the next while they stay within one binade (each sum lands on
    the same grid the same way), so the series is exact: the gains are
    carried in double precision from one direct conversion, are each the
    decibel value's gain to about 1e-13, and are rounded once to single
    precision. Where the step changes (a new glide, a binade boundary), the
    series takes the new step with one exponential; at the start, and after a
    value at or below -100 dB, a gain is converted directly.

    Runs whose steps are all the series' step (checked exactly) are computed
    from a table of the step's powers, without a chain of multiplications. */
class GainSeries
{
public:
    static constexpr int maxRun = 64;

    /** gains[j] = (float) (gain of dB[j]) * scale for j < m (m at most maxRun),
        dB[0] following the last value of the previous call. */
    void convert (const float* dB, float* gains, int m, float scale) noexcept
    {
        // Where the series cannot take the whole run at once (at its start, or
        // after a new step), its first two values go one by one, and then the rest.
        for (int j = 0; j < m;)
        {
            if (continuesWholeRun (dB + j, m - j))
            {
                continueRun (dB + j, gains + j, m - j, scale);
                return;
            }

            const auto end = j == 0 ? std::min (2, m) : m;

            for (; j < end; ++j)
                gains[j] = (float) next (dB[j]) * scale;
        }
    }

    /** The exact gain of a decibel value in double precision (0 at or below -100 dB). */
    static double gainOf (double dB) noexcept
    {
        return dB > -100.0 ? std::exp (dB * lnTenTwentieth) : 0.0;
    }

private:
    static constexpr double lnTenTwentieth = 0.11512925464970228420; // ln(10) / 20

    /** A run that continues the series with its step throughout. */
    void continueRun (const float* dB, float* gains, int m, float scale) noexcept
    {
        if (! powersValid)
            makePowers();

        // Four frames at a time: the gains in double precision, rounded to single, scaled.
        const auto base = Double2::broadcast (gain);
        const auto factor = Float4::broadcast (scale);
        int j = 0;

        for (; j + 3 < m; j += 4)
        {
            const auto low = base * Double2::loadUnaligned (powers + j + 1);
            const auto high = base * Double2::loadUnaligned (powers + j + 3);
            (toFloat (low, high) * factor).storeUnaligned (gains + j);
        }

        for (; j < m; ++j)
            gains[j] = (float) (gain * powers[j + 1]) * scale;

        gain *= powers[m];
        last = dB[m - 1];
    }

    /** One value through the series. */
    double next (float dB) noexcept
    {
        if (! (dB > -100.0f))
        {
            valid = false;
            return 0.0;
        }

        if (! valid)
        {
            gain = gainOf (dB);
            valid = true;
        }
        else
        {
            gain *= ratioFor ((double) dB - (double) last); // the difference of two floats: exact
        }

        last = dB;
        return gain;
    }

    /** 10^(d/20) for a step d; the last two steps are kept, so a glide that
        alternates between two steps (a tie in its rounding) costs nothing. */
    double ratioFor (double d) noexcept
    {
        if (d == step)
            return ratio;

        std::swap (step, otherStep);
        std::swap (ratio, otherRatio);

        if (d != step)
        {
            step = d;
            ratio = std::exp (d * lnTenTwentieth);
        }

        stepAsFloat = (float) step;
        stepIsFloat = (double) stepAsFloat == step;
        powersValid = false;
        return ratio;
    }

    /** True when every value of the run is the one before plus the series'
        step, exactly, and above -100 dB. The float differences equal the
        step, so the values move one way; with the last value of the previous
        run, the run's last value is above -100 dB and in the same binade
        (same sign and exponent bits), so every value lies in that binade,
        where the differences of floats are exact. Four differences at a time. */
    bool continuesWholeRun (const float* dB, int m) const noexcept
    {
        if (! (valid && stepIsFloat && dB[m - 1] > -100.0f
               && exponentAndSign (dB[m - 1]) == exponentAndSign (last)))
            return false;

        const auto step4 = Float4::broadcast (stepAsFloat);
        auto same = allLanes();
        int j = 0;

        if (m >= 4)
        {
            const auto first = Float4::loadUnaligned (dB);
            same = first - shiftedUp (first, last) == step4;

            for (j = 4; j + 3 < m; j += 4)
                same = same & (Float4::loadUnaligned (dB + j) - Float4::loadUnaligned (dB + j - 1) == step4);
        }

        bool all = pikfold::dsp::all (same);

        for (; j < m; ++j)
            all = all && (dB[j] - (j == 0 ? last : dB[j - 1]) == stepAsFloat);

        return all;
    }

    static uint32_t exponentAndSign (float x) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits >> 23;
    }

    /** ratio^k for k = 0 .. maxRun, in four interleaved chains of products. */
    void makePowers() noexcept
    {
        powers[0] = 1.0;
        for (int k = 1; k <= 4; ++k)
            powers[k] = powers[k - 1] * ratio;

        for (int k = 5; k <= maxRun; ++k)
            powers[k] = powers[k - 4] * powers[4];

        powersValid = true;
    }

    double gain = 0.0, step = 0.0, ratio = 1.0, otherStep = 0.0, otherRatio = 1.0;
    double powers[maxRun + 1]; // set by makePowers before any use (powersValid)
    float last = 0.0f, stepAsFloat = 0.0f;
    bool valid = false, stepIsFloat = true, powersValid = false;
};

} // namespace pikfold::dsp
