#pragma once

#include "MappingCurves.h"
#include "SampleChain.h"

#include <algorithm>

#include "Lanes.h"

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

    const auto load = [] (const float* p) noexcept { return Float4::loadUnaligned (p); };
    const auto clamp = [] (Float4 x, float lo, float hi) noexcept
    {
        return clampBelowThenAbove (x, Float4::broadcast (lo), Float4::broadcast (hi));
    };

    const auto one = Float4::broadcast (1.0f), half = Float4::broadcast (0.5f), threshold = Float4::broadcast (sectionOnThreshold);
    const int quads = m & ~3;

    // The amount, clamped, and the bases of its two powers (1 where unused).
    for (int j = 0; j < quads; j += 4)
    {
        const auto c = clamp (load (in.amount + j), 0.0f, 1.0f);
        c.storeUnaligned (amount + j);
        select (c > half, (c - half) * Float4::broadcast (2.0f), one).storeUnaligned (drivePower + j);
        select (c > threshold, c, one).storeUnaligned (levelPower + j);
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
            const auto c = load (amount + j);
            const auto k = clamp (load (in.driveScale + j), 0.0f, 4.0f);
            const auto low = (Float4::broadcast (18.0f) * c) * k;
            const auto nineK = Float4::broadcast (9.0f) * k;
            const auto span = Float4::broadcast (22.0f) * k - nineK;
            const auto high = load (drivePower + j) * span + nineK;
            select (c <= half, low, high).storeUnaligned (driveGain + j);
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
            const auto weighted = load (level + j) * load (levelPower + j);
            const auto mixed = weighted * clamp (load (in.mixScale + j), 0.0f, 4.0f);
            (mixed * Float4::broadcast (1.1f)).storeUnaligned (level + j);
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
        const auto on = load (in.amount + j) > threshold;
        select (on, load (driveGain + j), one).storeUnaligned (drives + j);
        keep (on, load (level + j)).storeUnaligned (levels + j);
    }

    for (int j = quads; j < m; ++j)
    {
        const bool on = in.amount[j] > sectionOnThreshold;
        drives[j] = on ? driveGain[j] : 1.0f;
        levels[j] = on ? level[j] : 0.0f;
    }
}

} // namespace pikfold::dsp
