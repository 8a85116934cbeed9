#pragma once

#include "FastMath.h"

#include <cmath>

#include "Lanes.h"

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

        const auto a = Double2::broadcast (anchor), power = Double2::broadcast (anchorPower), lnTen = Double2::broadcast (lnOfTen);
        const auto twentieth = Float4::broadcast (0.05f);
        int j = 0;

        // Eight values at a time, their chains side by side, then one.
        for (; j + 7 < m; j += 8)
        {
            const auto x0 = Float4::loadUnaligned (dB + j) * twentieth;
            const auto x1 = Float4::loadUnaligned (dB + j + 4) * twentieth;
            Double2 d[4] { lowToDouble (x0), highToDouble (x0), lowToDouble (x1), highToDouble (x1) };
            Double2 p[4];

            for (int i = 0; i < 4; ++i)
            {
                d[i] = (d[i] - a) * lnTen; // x - a is exact in double
                p[i] = Double2::broadcast (taylor[0]);
            }

            for (int k = 1; k < order; ++k)
                for (int i = 0; i < 4; ++i)
                    p[i] = p[i] * d[i] + Double2::broadcast (taylor[k]);

            for (int i = 0; i < 4; ++i)
                p[i] = power + power * (p[i] * d[i]);

            toFloat (p[0], p[1]).storeUnaligned (gains + j);
            toFloat (p[2], p[3]).storeUnaligned (gains + j + 4);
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
        const auto low = Float4::broadcast (lowest), high = Float4::broadcast (highest), floor = Float4::broadcast (-100.0f);
        const auto twentieth = Float4::broadcast (0.05f);
        auto inside = allLanes();
        int j = 0;

        for (; j + 3 < m; j += 4)
        {
            const auto v = Float4::loadUnaligned (dB + j);
            const auto x = v * twentieth;
            inside = inside & ((v > floor) & ((x >= low) & (x <= high)));
        }

        bool all = pikfold::dsp::all (inside);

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
