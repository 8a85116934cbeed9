#pragma once

#include "MappingCurves.h"
#include "SampleChain.h"

#include <algorithm>

#include <emmintrin.h>

/** The LOW Grit branch's drive gain and level, for one frame and for a run
    of frames whose inputs glide. */
namespace pikfold::dsp
{

/** The grit level of one frame: the frequency weight times the amount's
    power 1.1 times the tuning mix scale, times 1.1. */
template <typename Math>
inline float gritLevel (float lowFrequency, float limit, float grit, float mixScale) noexcept
{
    return gritFrequencyWeight (lowFrequency, limit, 240.0f)
         * Math::pow (clampBelowThenAbove (grit, 0.0f, 1.0f), 1.1f)
         * clampBelowThenAbove (mixScale, 0.0f, 4.0f) * 1.1f;
}

/** Each frame's inputs of a run: the grit amount, the tuning drive and mix
    scales, the LOW frequency and LIMIT. */
struct GritRunInputs
{
    const float* amount;
    const float* driveScale;
    const float* mixScale;
    const float* lowFrequency;
    const float* limit;
};

/** The drive gains and levels of m frames (at most maxRunFrames): where a
    frame's amount is above the section threshold, the drive is dB to gain of
    gritDriveDb (amount, drive scale) and the level gritLevel (...), else 1
    and 0. A drive or level whose inputs do not move in the block is given
    (driveBlock, levelBlock). The powers come from drivePowers (x, m) (power
    1.2) and levelPowers (x, m) (power 1.1), which replace the bases in place,
    the gains from toGains (dB, gains, m); with the power and dB-to-gain
    functions of a Math the results are those of gritDriveDb and gritLevel
    frame by frame. Four frames at a time, lane by lane the operations of
    the single-frame lines that finish the run. */
template <typename DrivePowers, typename LevelPowers, typename ToGains>
inline void formGritRun (const GritRunInputs& in, int m, bool driveMoves, bool levelMoves, float driveBlock,
                         float levelBlock, DrivePowers&& drivePowers, LevelPowers&& levelPowers, ToGains&& toGains,
                         float* drives, float* levels) noexcept
{
    alignas (16) float amount[maxRunFrames], drivePower[maxRunFrames], levelPower[maxRunFrames],
                       driveGain[maxRunFrames], level[maxRunFrames];

    const auto select = [] (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    };

    const auto clamp = [&select] (__m128 x, float lo, float hi) noexcept // as clampBelowThenAbove
    {
        const auto low = _mm_set1_ps (lo), high = _mm_set1_ps (hi);
        return select (_mm_cmplt_ps (x, low), low, select (_mm_cmplt_ps (high, x), high, x));
    };

    const auto one = _mm_set1_ps (1.0f), half = _mm_set1_ps (0.5f), threshold = _mm_set1_ps (sectionOnThreshold);
    const int quads = m & ~3;

    // The amount, clamped, and the bases of its two powers (1 where unused).
    for (int j = 0; j < quads; j += 4)
    {
        const auto c = clamp (_mm_loadu_ps (in.amount + j), 0.0f, 1.0f);
        _mm_storeu_ps (amount + j, c);
        _mm_storeu_ps (drivePower + j, select (_mm_cmpgt_ps (c, half), _mm_mul_ps (_mm_sub_ps (c, half), _mm_set1_ps (2.0f)), one));
        _mm_storeu_ps (levelPower + j, select (_mm_cmpgt_ps (c, threshold), c, one));
    }

    for (int j = quads; j < m; ++j)
    {
        const auto c = clampBelowThenAbove (in.amount[j], 0.0f, 1.0f);
        amount[j] = c;
        drivePower[j] = c > 0.5f ? (c - 0.5f) * 2.0f : 1.0f;
        levelPower[j] = c > sectionOnThreshold ? c : 1.0f;
    }

    // Drive: gritDriveDb, then to gains.
    if (driveMoves)
    {
        drivePowers (drivePower, m);

        for (int j = 0; j < quads; j += 4)
        {
            const auto c = _mm_loadu_ps (amount + j);
            const auto k = clamp (_mm_loadu_ps (in.driveScale + j), 0.0f, 4.0f);
            const auto low = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (18.0f), c), k);
            const auto nineK = _mm_mul_ps (_mm_set1_ps (9.0f), k);
            const auto span = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (22.0f), k), nineK);
            const auto high = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (drivePower + j), span), nineK);
            _mm_storeu_ps (driveGain + j, select (_mm_cmple_ps (c, half), low, high));
        }

        for (int j = quads; j < m; ++j)
        {
            const auto c = amount[j];
            const auto k = clampBelowThenAbove (in.driveScale[j], 0.0f, 4.0f);
            driveGain[j] = c <= 0.5f ? 18.0f * c * k : drivePower[j] * (22.0f * k - 9.0f * k) + 9.0f * k;
        }

        toGains (driveGain, driveGain, m);
    }
    else
    {
        std::fill_n (driveGain, m, driveBlock);
    }

    // Level: weight, power, mix scale.
    if (levelMoves)
    {
        levelPowers (levelPower, m);
        gritFrequencyWeights (in.lowFrequency, in.limit, 240.0f, level, m);

        for (int j = 0; j < quads; j += 4)
        {
            const auto weighted = _mm_mul_ps (_mm_loadu_ps (level + j), _mm_loadu_ps (levelPower + j));
            const auto mixed = _mm_mul_ps (weighted, clamp (_mm_loadu_ps (in.mixScale + j), 0.0f, 4.0f));
            _mm_storeu_ps (level + j, _mm_mul_ps (mixed, _mm_set1_ps (1.1f)));
        }

        for (int j = quads; j < m; ++j)
            level[j] = level[j] * levelPower[j] * clampBelowThenAbove (in.mixScale[j], 0.0f, 4.0f) * 1.1f;
    }
    else
    {
        std::fill_n (level, m, levelBlock);
    }

    // Only where the amount is on.
    for (int j = 0; j < quads; j += 4)
    {
        const auto on = _mm_cmpgt_ps (_mm_loadu_ps (in.amount + j), threshold);
        _mm_storeu_ps (drives + j, select (on, _mm_loadu_ps (driveGain + j), one));
        _mm_storeu_ps (levels + j, _mm_and_ps (on, _mm_loadu_ps (level + j)));
    }

    for (int j = quads; j < m; ++j)
    {
        const bool on = in.amount[j] > sectionOnThreshold;
        drives[j] = on ? driveGain[j] : 1.0f;
        levels[j] = on ? level[j] : 0.0f;
    }
}

} // namespace pikfold::dsp
