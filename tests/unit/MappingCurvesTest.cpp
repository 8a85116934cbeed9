/*
 * Pins the processor's decibel, Q, gain and weight curves to golden values, checking each curve
 * templated on a math policy with both ExactMath and FastMath. FastMath's tanh, exp10 and pow are
 * measured in units of float epsilon against the standard library, and its run functions must
 * equal its one-value functions bit for bit. GainSeries, PowerSeries and DecibelSeries convert
 * runs produced by LinearSmoother, with glides, jumps and odd lengths, and are checked against
 * double-precision references; on runs they cannot take they must give exactly FastMath's values.
 * formGritRun is checked frame by frame against the single-frame curves.
 */
#include "processor/dsp/DecibelSeries.h"
#include "processor/dsp/GainSeries.h"
#include "processor/dsp/GritRun.h"
#include "processor/dsp/LinearSmoother.h"
#include "processor/dsp/MappingCurves.h"
#include "processor/dsp/PowerSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

using namespace pikfold::dsp;

namespace
{
    // One golden point: a name for the trace, the curve as a plain function pointer, its argument,
    // the expected value and a tolerance, where 0 demands exact equality.
    struct CurvePoint
    {
        const char* name;
        float (*curve) (float);
        float argument, expected, tolerance;
    };

    template <typename Math>
    std::vector<CurvePoint> curvePoints()
    {
        // Out-of-range arguments are clamped: lowDriveGainDb at −3 gives its value at 0 and at 7
        // its value at 1, and the trims give 0 for negative input. The points show hiWidthToQ
        // falling from 2.3 at width 0 to 0.23 at 100, lowResoToQ growing by √10 for each 50
        // (0.707, 0.707√10, 7.07), driveToBandQ rising from 0.4 at 12 to 1 at 24 through 0.7 at
        // 18, and headroomPre going from 24 to −36 dB. Curves with no Math argument don't depend
        // on the policy.
        return {
            { "lowDriveGainDb 0", lowDriveGainDb<Math>, 0.0f, 0.0f, 0.0f },
            { "lowDriveGainDb 0.25", lowDriveGainDb<Math>, 0.25f, 6.0f, 0.0f },
            { "lowDriveGainDb 0.5", lowDriveGainDb<Math>, 0.5f, 12.0f, 0.0f },
            { "lowDriveGainDb 0.75", lowDriveGainDb<Math>, 0.75f, 25.058f, 0.0005f },
            { "lowDriveGainDb 1", lowDriveGainDb<Math>, 1.0f, 42.0f, 0.0f },
            { "lowDriveGainDb below", lowDriveGainDb<Math>, -3.0f, 0.0f, 0.0f },
            { "lowDriveGainDb above", lowDriveGainDb<Math>, 7.0f, 42.0f, 0.0f },
            { "hiDriveGainDb 0", hiDriveGainDb<Math>, 0.0f, 0.0f, 0.0f },
            { "hiDriveGainDb 0.25", hiDriveGainDb<Math>, 0.25f, 8.0f, 0.0f },
            { "hiDriveGainDb 0.5", hiDriveGainDb<Math>, 0.5f, 16.0f, 0.0f },
            { "hiDriveGainDb 0.75", hiDriveGainDb<Math>, 0.75f, 32.540f, 0.0005f },
            { "hiDriveGainDb 1", hiDriveGainDb<Math>, 1.0f, 54.0f, 0.0f },
            { "lowResoTrimDb 0", lowResoTrimDb, 0.0f, 0.0f, 0.0f },
            { "lowResoTrimDb 50", lowResoTrimDb, 50.0f, -1.0f, 0.0f },
            { "lowResoTrimDb 100", lowResoTrimDb, 100.0f, -2.0f, 0.0f },
            { "lowResoTrimDb negative", lowResoTrimDb, -5.0f, 0.0f, 0.0f },
            { "lowResoTrimDb above", lowResoTrimDb, 250.0f, -2.0f, 0.0f },
            { "lowDriveTrimDb 1", lowDriveTrimDb, 1.0f, -9.0f, 0.0f },
            { "lowDriveTrimDb negative", lowDriveTrimDb, -1.0f, 0.0f, 0.0f },
            { "hiDriveTrimDb 1", hiDriveTrimDb, 1.0f, -12.0f, 0.0f },
            { "hiDriveTrimDb 0.5", hiDriveTrimDb, 0.5f, -6.0f, 0.0f },
            { "hiDriveTrimDb negative", hiDriveTrimDb, -1.0f, 0.0f, 0.0f },
            { "headroomPreGainDb 0", headroomPreGainDb, 0.0f, 24.0f, 0.0f },
            { "headroomPreGainDb 0.5", headroomPreGainDb, 0.5f, -12.0f, 0.0f },
            { "headroomPreGainDb 1", headroomPreGainDb, 1.0f, -36.0f, 0.0f },
            { "headroomPostGainDb 0", headroomPostGainDb, 0.0f, -24.0f, 0.0f },
            { "headroomPostGainDb 0.5", headroomPostGainDb, 0.5f, 12.0f, 0.0f },
            { "headroomPostGainDb 1", headroomPostGainDb, 1.0f, 36.0f, 0.0f },
            { "hiWidthToQ 0", hiWidthToQ, 0.0f, 2.3f, 0.0f },
            { "hiWidthToQ 50", hiWidthToQ, 50.0f, 2.3f - 1.593f, 0.0f },
            { "hiWidthToQ 100", hiWidthToQ, 100.0f, 0.23f, 1.0e-6f },
            { "hiWidthToQ below", hiWidthToQ, -10.0f, 2.3f, 0.0f },
            { "lowResoToQ 0", lowResoToQ<Math>, 0.0f, 0.707f, 0.0f },
            { "lowResoToQ 100", lowResoToQ<Math>, 100.0f, 7.07f, 2.0e-6f },
            { "lowResoToQ 50", lowResoToQ<Math>, 50.0f, 0.707f * std::sqrt (10.0f), 2.0e-6f },
            { "driveToBandQ -1", driveToBandQ, -1.0f, 0.4f, 0.0f },
            { "driveToBandQ 12", driveToBandQ, 12.0f, 0.4f, 0.0f },
            { "driveToBandQ 18", driveToBandQ, 18.0f, 0.7f, 1.0e-7f },
            { "driveToBandQ 24", driveToBandQ, 24.0f, 1.0f, 0.0f },
            { "driveToBandQ 60", driveToBandQ, 60.0f, 1.0f, 0.0f },
        };
    }

    template <typename Math>
    void checkCurves()
    {
        // Exact points use EXPECT_EQ, so a curve must hit its golden value to the last bit with
        // either math policy.
        for (const auto& p : curvePoints<Math>())
        {
            SCOPED_TRACE (p.name);
            const auto got = p.curve (p.argument);

            if (p.tolerance == 0.0f)
                EXPECT_EQ (got, p.expected);
            else
                EXPECT_NEAR (got, p.expected, p.tolerance);
        }

        // The amount is clamped to 0..1 and the scale to at most 4: (2, 9) gives the same 88 dB as
        // (1, 4), four times the 22 dB of (1, 1).
        EXPECT_EQ (gritDriveDb<Math> (1.0f, 1.0f), 22.0f);
        EXPECT_EQ (gritDriveDb<Math> (0.5f, 1.0f), 9.0f);
        EXPECT_EQ (gritDriveDb<Math> (1.0f, 4.0f), 88.0f);
        EXPECT_EQ (gritDriveDb<Math> (0.25f, 2.0f), 9.0f);
        EXPECT_EQ (gritDriveDb<Math> (2.0f, 9.0f), 88.0f);  // both arguments clamped
        EXPECT_EQ (gritDriveDb<Math> (-1.0f, 1.0f), 0.0f);

        // 0 dB is a gain of 1; −100 dB and anything below, minus infinity included, give exactly
        // 0, while −99.9 dB still gives its ordinary gain of about 1e−5.
        EXPECT_EQ (decibelsToGain<Math> (0.0f), 1.0f);
        EXPECT_NEAR (decibelsToGain<Math> (6.0f), 1.9952623f, 2.0e-7f);
        EXPECT_NEAR (decibelsToGain<Math> (-40.0f), 0.01f, 1.0e-9f);
        EXPECT_NEAR (decibelsToGain<Math> (-99.9f), 1.0116e-5f, 1.0e-9f);
        EXPECT_EQ (decibelsToGain<Math> (-100.0f), 0.0f);   // exactly 0, not 1e-5
        EXPECT_EQ (decibelsToGain<Math> (-120.0f), 0.0f);
        EXPECT_EQ (decibelsToGain<Math> (-std::numeric_limits<float>::infinity()), 0.0f);
    }
}

TEST (MappingCurves, GoldenValuesWithTheLibraryFunctions)
{
    checkCurves<ExactMath>();
}

TEST (MappingCurves, GoldenValuesWithTheFastFunctions)
{
    checkCurves<FastMath>();
}

TEST (MappingCurves, HeadroomCurvesAreExactNegatives)
{
    // Exact negation is asserted across and beyond the 0..1 range, so both curves clamp and round
    // alike.
    for (float x = -0.5f; x <= 1.5f; x += 0.001f)
        ASSERT_EQ (headroomPreGainDb (x), -headroomPostGainDb (x)) << x;
}

TEST (MappingCurves, GritFrequencyWeight)
{
    struct Case { float f, limit, upper, expected; };
    // Rules these cases show: the limit is clamped into 10..upper and the frequency to at most
    // upper; the weight is 1 up to the limit and falls linearly to 0 at top = min(1.5 × limit,
    // upper). For 120 Hz with limit 100, top is 150 and the weight (150 − 120) / (150 − 100) =
    // 0.6. A limit at the bound leaves no fall, so the weight stays 1.
    const Case cases[] = {
        { 50.0f, 180.0f, 240.0f, 1.0f },
        { 180.0f, 180.0f, 240.0f, 1.0f },
        { 210.0f, 180.0f, 240.0f, 0.5f },   // falls linearly to 0 at 240 (1.5 x 180 capped)
        { 240.0f, 180.0f, 240.0f, 0.0f },
        { 300.0f, 180.0f, 240.0f, 0.0f },   // frequency clamped to the upper bound
        { 100.0f, 240.0f, 240.0f, 1.0f },   // LIMIT at the bound: always 1
        { 240.0f, 500.0f, 240.0f, 1.0f },
        { 15.0f, 10.0f, 240.0f, 0.0f },     // top = 1.5 x 10
        { 10.5f, 10.0f, 240.0f, 0.9f },
        { 30.0f, 20.0f, 25.0f, 0.0f },      // top capped at the upper bound
        { 5.0f, 2.0f, 240.0f, 1.0f },       // both clamped to 10
        { 120.0f, 100.0f, 240.0f, 0.6f },   // top = 150
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gritFrequencyWeight (c.f, c.limit, c.upper), c.expected, 1.0e-6f)
            << c.f << " Hz, limit " << c.limit;

    // Four at a time: the same values, on the table's cases and at random.
    std::mt19937 random (47);
    std::uniform_real_distribution<float> frequency (0.0f, 300.0f), limit (0.0f, 520.0f);
    std::vector<float> f, l;

    // Only the table's cases with the 240 bound join, since the batch call takes one upper bound
    // for all.
    for (const auto& c : cases)
        if (c.upper == 240.0f)
            f.push_back (c.f), l.push_back (c.limit);

    // Every seventh limit is exactly 240, so the limit-at-the-bound case recurs among the random
    // ones.
    for (int i = 0; i < 10000; ++i)
        f.push_back (frequency (random)), l.push_back (i % 7 == 0 ? 240.0f : limit (random));

    std::vector<float> weights (f.size());
    gritFrequencyWeights (f.data(), l.data(), 240.0f, weights.data(), (int) f.size());

    // Batch and single values must agree bit for bit, not just within a tolerance.
    for (size_t i = 0; i < f.size(); ++i)
        ASSERT_EQ (weights[i], gritFrequencyWeight (f[i], l[i], 240.0f)) << f[i] << " Hz, limit " << l[i];
}

TEST (MappingCurves, NaNPassesTheClampSoParametersMustBeFiniteFirst)
{
    // The reason processing keeps each parameter's last finite value.
    EXPECT_TRUE (std::isnan (clampBelowThenAbove (std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));
}

TEST (FastMath, StaysWithinAnUlpOrTwoOfTheLibrary)
{
    std::mt19937 random (7);
    // Difference in units of epsilon scaled to the larger magnitude; two zeros count as 0. For 1
    // against 1 + epsilon it gives 1.
    const auto ulps = [] (float a, float b)
    {
        const auto scale = std::max (std::abs (a), std::abs (b));
        return scale == 0.0f ? 0.0f : std::abs (a - b) / (scale * std::numeric_limits<float>::epsilon());
    };

    std::uniform_real_distribution<float> tanhArgument (-12.0f, 12.0f), smallArgument (-1.0e-3f, 1.0e-3f),
        decibels (-99.0f, 90.0f), base (1.0e-6f, 1.0f), largeBase (1.0f, 1000.0f);

    float worstTanh = 0.0f, worstExp10 = 0.0f, worstPow = 0.0f;

    for (int i = 0; i < 200000; ++i)
    {
        // The small range checks relative accuracy near zero, where an absolute bound would hide
        // large relative errors.
        for (auto x : { tanhArgument (random), smallArgument (random) })
            worstTanh = std::max (worstTanh, ulps (FastMath::tanh (x), std::tanh (x)));

        // Decibels times 0.05 give exponents from −4.95 to 4.5.
        const auto d = decibels (random) * 0.05f;
        worstExp10 = std::max (worstExp10, ulps (FastMath::exp10 (d), std::pow (10.0f, d)));

        // Bases below and above 1, each raised to 1.1, 1.2 and 0.5.
        for (auto b : { base (random), largeBase (random) })
            for (auto y : { 1.1f, 1.2f, 0.5f })
                worstPow = std::max (worstPow, ulps (FastMath::pow (b, y), std::pow (b, y)));
    }

    EXPECT_LE (worstTanh, 2.0f);
    EXPECT_LE (worstExp10, 1.0f);
    EXPECT_LE (worstPow, 1.0f);

    // Edge values must be exact: tanh keeps 0 and saturates to ±1 at ±20, and pow leaves 0 and 1
    // unchanged.
    EXPECT_EQ (FastMath::tanh (0.0f), 0.0f);
    EXPECT_EQ (FastMath::tanh (20.0f), 1.0f);
    EXPECT_EQ (FastMath::tanh (-20.0f), -1.0f);
    EXPECT_EQ (FastMath::pow (0.0f, 1.2f), 0.0f);
    EXPECT_EQ (FastMath::pow (1.0f, 1.2f), 1.0f);
}

TEST (FastMath, RunsGiveTheSameValuesAsOneAtATime)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> decibels (-120.0f, 90.0f), base (1.0e-7f, 1.0f);

    // 37 is not a multiple of 2, 4 or 8, so any fixed-size grouping leaves a remainder.
    float dB[37], gains[37], bases[37], powers[37];
    for (int i = 0; i < 37; ++i)
    {
        dB[i] = decibels (random);
        bases[i] = base (random);
    }
    // Puts one value on the −100 dB cutoff, which must give 0 in the run as well.
    dB[3] = -100.0f;

    FastMath::decibelsToGains (dB, gains, 37);
    FastMath::pows (bases, 1.2f, powers, 37);

    for (int i = 0; i < 37; ++i)
    {
        EXPECT_EQ (gains[i], decibelsToGain<FastMath> (dB[i])) << dB[i];
        EXPECT_EQ (powers[i], FastMath::pow (bases[i], 1.2f)) << bases[i];
    }

    EXPECT_EQ (gains[3], 0.0f);
}

TEST (GainSeries, GivesEachGlidingDecibelValueItsGain)
{
    // Smoothers gliding as in processing (23 ms at 48 kHz, a new target every
    // 512 samples, runs of 64, a new series every block), across 0 dB and
    // binade boundaries, down through -100 dB, and steady. Each gain is the
    // correctly rounded 10^(dB/20) of the smoother's float value (within an
    // ulp at a rare tie); against the single-precision formula, which rounds
    // dB / 20 first, that is a few ulps at large gains.
    std::mt19937 random (41);
    std::uniform_real_distribution<float> target (-60.0f, 60.0f);
    std::uniform_int_distribution<int> kind (0, 9);

    const auto ulps = [] (float a, float b)
    {
        const auto scale = std::max (std::abs (a), std::abs (b));
        return scale == 0.0f ? 0.0f : std::abs (a - b) / (scale * std::numeric_limits<float>::epsilon());
    };

    float worstExact = 0.0f, worstFormula = 0.0f;
    int steps = 0, zeros = 0;

    for (int glide = 0; glide < 300; ++glide)
    {
        LinearSmoother s;
        s.reset (48000.0, 0.023);
        s.setCurrentAndTargetValue (target (random));
        // Every third glide multiplies gains by a non-unit scale, applied to both references as
        // well.
        const float scale = glide % 3 == 0 ? 0.79891396f : 1.0f;

        for (int block = 0; block < 6; ++block)
        {
            // One block in ten heads for −110 dB, one holds, one glides slowly and the other seven
            // head for a random target.
            switch (kind (random))
            {
                case 0:  s.setTargetValue (-110.0f); break;                  // through -100 dB
                case 1:  break;                                               // steady or still gliding
                case 2:  s.setTargetValue (s.getCurrentValue() + 1.0e-3f); break; // a slow glide
                default: s.setTargetValue (target (random)); break;
            }

            GainSeries series;

            for (int run = 0; run < 8; ++run)
            {
                float dB[64], gains[64];
                // Seven runs of 64 and one of 23 make 471 samples per block; 300 glides of 6
                // blocks give 847 800 steps, above the 500 000 checked.
                const int m = run == 7 ? 23 : 64; // a shorter last run
                s.stepRun (dB, m);
                series.convert (dB, gains, m, scale);

                for (int j = 0; j < m; ++j)
                {
                    ++steps;

                    // At or below −100 dB the gain must be exactly 0; counting these proves the
                    // cutoff was reached.
                    if (dB[j] <= -100.0f)
                    {
                        ASSERT_EQ (gains[j], 0.0f) << dB[j];
                        ++zeros;
                        continue;
                    }

                    // Reference: the power in double, rounded to float once, then scaled in float.
                    const auto exact = (float) std::pow (10.0, (double) dB[j] / 20.0) * scale;
                    const auto formula = decibelsToGain<ExactMath> (dB[j]) * scale;
                    worstExact = std::max (worstExact, ulps (gains[j], exact));
                    worstFormula = std::max (worstFormula, ulps (gains[j], formula));
                }
            }
        }
    }

    EXPECT_GT (zeros, 0);
    EXPECT_GT (steps, 500000);
    EXPECT_LE (worstExact, 1.0f);
    EXPECT_LE (worstFormula, 8.0f) << "exact " << worstExact;
}

TEST (PowerSeries, GivesEachGlidingValueItsPower)
{
    // The grit amount gliding as in processing (runs of 64) and the two bases
    // made from it: c^1.1 and ((c - 0.5) 2)^1.2 (1 where the amount is too
    // low); slow and fast glides, jumps, values near 0. A run within 1/32 of
    // its first value is always within reach of an anchor: each of its powers
    // is the correctly rounded x^y (within an ulp at a rare tie). Other runs
    // may be computed by FastMath: every power stays within FastMath's bound
    // of the library's single-precision power.
    std::mt19937 random (43);
    std::uniform_real_distribution<float> target (0.0f, 1.0f);
    std::uniform_int_distribution<int> kind (0, 9);

    const auto ulps = [] (float a, float b)
    {
        const auto scale = std::max (std::abs (a), std::abs (b));
        return scale == 0.0f ? 0.0f : std::abs (a - b) / (scale * std::numeric_limits<float>::epsilon());
    };

    float worstInReach = 0.0f, worstLibrary = 0.0f;
    int values = 0, inReach = 0;

    for (int glide = 0; glide < 300; ++glide)
    {
        LinearSmoother s;
        // Glide times cycle by glide number: 2 ms, 0.5 s, then 23 ms twice.
        s.reset (48000.0, glide % 4 == 0 ? 0.002 : (glide % 4 == 1 ? 0.5 : 0.023));
        s.setCurrentAndTargetValue (target (random));

        for (int block = 0; block < 6; ++block)
        {
            switch (kind (random))
            {
                case 0:  s.setCurrentAndTargetValue (target (random)); break; // a jump
                case 1:  s.setTargetValue (1.0e-6f); break;                  // down to nearly nothing
                case 2:  break;
                default: s.setTargetValue (target (random)); break;
            }

            PowerSeries level (1.1f), drive (1.2f);

            for (int run = 0; run < 8; ++run)
            {
                const int m = run == 7 ? 37 : 64;
                float c[64], levelBase[64], driveBase[64], levels[64], drives[64];
                s.stepRun (c, m);

                for (int j = 0; j < m; ++j)
                {
                    // Where the amount is too small for the level, or at most 0.5 for the drive,
                    // the base is 1, whose power is 1.
                    levelBase[j] = c[j] > 1.0e-6f ? c[j] : 1.0f;
                    driveBase[j] = c[j] > 0.5f ? (c[j] - 0.5f) * 2.0f : 1.0f;
                }

                level.convert (levelBase, levels, m);
                drive.convert (driveBase, drives, m);

                for (auto [x, y, power] : { std::tuple { levelBase, 1.1f, levels }, std::tuple { driveBase, 1.2f, drives } })
                {
                    // A run is in reach when every value lies within x[0]/33 of its first, a
                    // little inside 1/32.
                    bool reach = true;
                    for (int j = 0; j < m; ++j)
                        reach = reach && std::abs (x[j] - x[0]) <= x[0] / 33.0f;

                    for (int j = 0; j < m; ++j)
                    {
                        // Every power is also compared with the float std::pow, for the bound of
                        // 3.
                        worstLibrary = std::max (worstLibrary, ulps (power[j], std::pow (x[j], y)));
                        ++values;

                        if (reach)
                        {
                            worstInReach = std::max (worstInReach, ulps (power[j], (float) std::pow ((double) x[j], (double) y)));
                            ++inReach;
                        }
                    }
                }
            }
        }
    }

    // 7 × 64 + 37 = 485 values per run set, two bases, 6 blocks, 300 glides: 1 746 000 values.
    EXPECT_GT (values, 1000000);
    EXPECT_GT (inReach, values / 2);
    EXPECT_LE (worstInReach, 1.0f);
    EXPECT_LE (worstLibrary, 3.0f) << "in reach " << worstInReach;

    // A run with a jump in it is computed value by value, as FastMath does.
    PowerSeries series (1.1f);
    float x[16], out[16], direct[16];
    // The first run, a steady 0.5, anchors the series; the second carries a jump at index 13.
    std::fill_n (x, 16, 0.5f);
    series.convert (x, out, 16);
    x[13] = 0.9f;
    series.convert (x, out, 16);
    FastMath::pows (x, 1.1f, direct, 16);

    for (int j = 0; j < 16; ++j)
        EXPECT_EQ (out[j], direct[j]) << j;
}

TEST (DecibelSeries, GivesEachCurveValueItsGain)
{
    // The grit drive in decibels as a gliding amount gives it (runs of 64,
    // slow and fast glides, jumps, a drive scale per glide), through the
    // series: each gain is the correctly rounded 10^x of x = dB * 0.05f
    // (within an ulp at a rare tie), as FastMath's is. Runs the series
    // cannot take (a jump, -100 dB and below, not a number) are converted as
    // FastMath::decibelsToGains does.
    std::mt19937 random (47);
    std::uniform_real_distribution<float> target (0.0f, 1.0f), scale (0.0f, 4.0f);
    std::uniform_int_distribution<int> kind (0, 9);

    const auto ulps = [] (float a, float b)
    {
        const auto size = std::max (std::abs (a), std::abs (b));
        return size == 0.0f ? 0.0f : std::abs (a - b) / (size * std::numeric_limits<float>::epsilon());
    };

    float worst = 0.0f;
    int values = 0, runs = 0;

    for (int glide = 0; glide < 300; ++glide)
    {
        LinearSmoother s;
        s.reset (48000.0, glide % 4 == 0 ? 0.002 : (glide % 4 == 1 ? 0.5 : 0.023));
        s.setCurrentAndTargetValue (target (random));
        // One drive scale per glide, from 0 to 4, and one series kept for the whole glide, across
        // blocks and jumps.
        const auto k = scale (random);
        DecibelSeries series;

        for (int block = 0; block < 6; ++block)
        {
            switch (kind (random))
            {
                case 0:  s.setCurrentAndTargetValue (target (random)); break; // a jump
                case 1:  break;
                default: s.setTargetValue (target (random)); break;
            }

            for (int run = 0; run < 8; ++run)
            {
                const int m = run == 7 ? 29 : 64;
                float amount[64], dB[64], gains[64];
                s.stepRun (amount, m);

                for (int j = 0; j < m; ++j)
                    dB[j] = gritDriveDb<FastMath> (amount[j], k);

                series.convert (dB, gains, m);
                ++runs;

                for (int j = 0; j < m; ++j)
                {
                    // The reference rounds dB × 0.05 to float first, then raises 10 to it in
                    // double and rounds once.
                    const auto exact = (float) std::pow (10.0, (double) (dB[j] * 0.05f));
                    worst = std::max (worst, ulps (gains[j], exact));
                    ++values;
                }
            }
        }
    }

    // 7 × 64 + 29 = 477 values per block: 858 600 in all.
    EXPECT_GT (values, 500000);
    EXPECT_LE (worst, 1.0f) << runs << " runs";

    // Runs it cannot take: exactly FastMath's gains.
    const float notANumber = std::numeric_limits<float>::quiet_NaN();

    // The cutoff, a value below it, NaN and a very large decibel value, each placed mid-run after
    // the series is anchored at 12 dB.
    for (float odd : { -100.0f, -140.0f, notANumber, 700.0f })
    {
        DecibelSeries series;
        float dB[16], gains[16], direct[16];
        std::fill_n (dB, 16, 12.0f);
        series.convert (dB, gains, 16); // anchored at 12 dB
        dB[5] = odd;
        series.convert (dB, gains, 16);
        FastMath::decibelsToGains (dB, direct, 16);

        // memcmp compares bits, so NaN results must match FastMath's too, which == could not
        // check.
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ (std::memcmp (&gains[j], &direct[j], sizeof (float)), 0) << odd << " at " << j;
    }
}

TEST (GritRun, FormsWhatTheSingleFrameCurvesGive)
{
    // Random frames (amounts around 0, the threshold, 0.5 and 1 included),
    // runs of several lengths, drive and level moving or not: each frame's
    // drive and level are those of gritDriveDb (to gain) and gritLevel.
    std::mt19937 random (53);
    std::uniform_real_distribution<float> amount (-0.1f, 1.1f), scale (-0.5f, 4.5f), frequency (0.0f, 300.0f), limit (0.0f, 520.0f);
    // Amounts on exact boundaries: 0, the on threshold, 0.5, 1 and the next float above 0.5.
    const float special[] { 0.0f, sectionOnThreshold, 0.5f, 1.0f, std::nextafter (0.5f, 1.0f) };

    for (int round = 0; round < 400; ++round)
    {
        // Run lengths cycle 64, 37, 3; the drive stays fixed one round in four and the level one
        // in five.
        const int m = round % 3 == 0 ? 64 : (round % 3 == 1 ? 37 : 3);
        const bool driveMoves = round % 4 != 3, levelMoves = round % 5 != 4;
        float a[64], k[64], mix[64], f[64], l[64], drives[64], levels[64];

        for (int j = 0; j < m; ++j)
        {
            // Every ninth frame takes the next special value: a 64-frame run sees 0, threshold,
            // 0.5, 1, just above 0.5, 0, threshold, 0.5 at frames 0, 9, …, 63.
            a[j] = j % 9 == 0 ? special[(size_t) (j / 9) % std::size (special)] : amount (random);
            k[j] = scale (random);
            mix[j] = scale (random);
            f[j] = frequency (random);
            l[j] = limit (random);
        }

        // The callbacks raise to 1.2 for drive and 1.1 for level and convert decibels, the same
        // FastMath functions the reference uses, so results must match exactly. 3 and 0.25 are the
        // values used when drive or level doesn't move.
        formGritRun (GritRunInputs { a, k, mix, f, l }, m, driveMoves, levelMoves, 3.0f, 0.25f,
                     [] (float* x, int n) { FastMath::pows (x, 1.2f, x, n); },
                     [] (float* x, int n) { FastMath::pows (x, 1.1f, x, n); },
                     [] (const float* dB, float* gains, int n) { FastMath::decibelsToGains (dB, gains, n); },
                     drives, levels);

        for (int j = 0; j < m; ++j)
        {
            // A frame is on only strictly above the threshold; an off frame gets drive 1 and level
            // 0, moving or not.
            const bool on = a[j] > sectionOnThreshold;
            const auto drive = driveMoves ? decibelsToGain<FastMath> (gritDriveDb<FastMath> (a[j], k[j])) : 3.0f;
            const auto level = levelMoves ? gritLevel<FastMath> (f[j], l[j], a[j], mix[j]) : 0.25f;
            ASSERT_EQ (drives[j], on ? drive : 1.0f) << round << " " << j << " amount " << a[j];
            ASSERT_EQ (levels[j], on ? level : 0.0f) << round << " " << j << " amount " << a[j];
        }
    }
}
