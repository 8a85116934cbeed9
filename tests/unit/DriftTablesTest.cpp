/*
 * Checks the two drift tables and the helpers that read and shape with them. The first test pins
 * each table's first six values, a peak of exactly 1, its minimum, RMS and zero mean, and requires
 * almost all of its energy to sit in harmonics 1 to 8. The second checks that the fixed-point
 * reader interpolates between neighbouring entries and wraps from the last entry to the first. The
 * third checks the shaper's unit slope at its bias point, finite output on extreme input, and that
 * the two-channel Pair form matches the scalar form channel by channel.
 */
#include "processor/dsp/OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pikfold::dsp;

namespace
{
    // Expected figures for one table: its first six entries, then its minimum and its RMS over the
    // whole table.
    struct TableFigures
    {
        float leading[6];
        float minimum, rms;
    };

    const TableFigures figures[2] = {
        { { -0.737828f, -0.743060f, -0.746471f, -0.747304f, -0.744567f, -0.737443f }, -0.8783f, 0.421f },
        { { -0.640596f, -0.643743f, -0.644073f, -0.641800f, -0.636748f, -0.628811f }, -0.7938f, 0.435f },
    };
}

TEST (DriftTables, MeetEveryFigure)
{
    for (int t = 0; t < 2; ++t)
    {
        SCOPED_TRACE (t);
        const auto& table = driftTables[(size_t) t];
        const auto& f = figures[t];

        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (table[(size_t) i], f.leading[i], 5.0e-7f) << i;

        // Accumulates in double so that a sum over the whole table still resolves the 1e-6 check
        // on the mean.
        double sum = 0.0, squares = 0.0;
        float largest = table[0], smallest = table[0];

        for (auto v : table)
        {
            sum += v;
            squares += (double) v * v;
            largest = std::max (largest, v);
            smallest = std::min (smallest, v);
        }

        // Exact equality: each table is expected to be normalised so that its peak is exactly 1.
        EXPECT_EQ (largest, 1.0f);
        EXPECT_NEAR (smallest, f.minimum, 5.0e-5f);
        EXPECT_NEAR (std::sqrt (squares / driftTableSize), f.rms, 5.0e-4);
        EXPECT_NEAR (sum / driftTableSize, 0.0, 1.0e-6);

        // Nearly all of the energy in harmonics 1 to 8 of the period.
        const double mean = sum / driftTableSize;
        double total = 0.0, low = 0.0;

        for (auto v : table)
            total += (v - mean) * (v - mean);

        for (int h = 1; h <= 8; ++h)
        {
            double re = 0.0, im = 0.0;
            for (int i = 0; i < driftTableSize; ++i)
            {
                // h whole cycles over the table, so for any h from 1 to 8 the cosines and sines
                // sum to zero and the mean drops out of re and im.
                const double w = 2.0 * M_PI * h * i / driftTableSize;
                re += table[(size_t) i] * std::cos (w);
                im += table[(size_t) i] * std::sin (w);
            }
            // By Parseval, 2|X_h|²/N is the mean-removed energy of harmonic h together with its
            // mirror N−h, so low/total is the share of that energy in harmonics 1 to 8.
            low += (re * re + im * im) * 2.0 / driftTableSize;
        }

        EXPECT_GT (low / total, 0.999);
        // Parseval caps the share at 1; the 1e-9 allows only for rounding.
        EXPECT_LE (low / total, 1.0 + 1.0e-9);
    }
}

TEST (DriftTables, ReaderInterpolatesBetweenNeighboursAndWraps)
{
    const auto& t = driftTables[0];

    EXPECT_EQ (readDriftTable (0u, t), t[0]);
    // The test expects a 32-bit position whose top 11 bits pick the entry and whose low 21 bits
    // are the fraction, so 5u << 21 lands exactly on entry 5.
    EXPECT_EQ (readDriftTable (5u << 21, t), t[5]);
    // 1u << 20 is half of 1u << 21, so the read falls midway between entries 5 and 6.
    EXPECT_FLOAT_EQ (readDriftTable ((5u << 21) + (1u << 20), t), t[5] + (t[6] - t[5]) * 0.5f);
    // The neighbour after entry 2047 is entry 0, and 1u << 19 is a quarter step, so the read is a
    // quarter of the way from t[2047] towards t[0].
    EXPECT_FLOAT_EQ (readDriftTable ((2047u << 21) + (1u << 19), t), t[2047] + (t[0] - t[2047]) * 0.25f);
}

TEST (DriftShape, KeepsUnitSmallSignalGainAndIsFiniteEverywhere)
{
    // At the bias point the shaper's slope is 1: tiny signals pass unchanged but for the mix.
    for (float w : { -0.8f, 0.0f, 1.0f })
    {
        // At w = -0.8 this gives drive 1.0072 and bias -0.00144; at w = 1 it gives drive 1.018 and
        // bias 0.0018.
        const auto drive = 1.012f + 0.006f * w, bias = 0.0018f * w;
        const auto y = driftShape (1.0e-4f, drive, bias, 1.0f);
        EXPECT_NEAR (y, 1.0e-4f, 1.0e-8f) << w;
        // Silence must stay exactly silent for any drive and bias, so the bias offset may leave no
        // DC behind.
        EXPECT_EQ (driftShape (0.0f, drive, bias, 0.014f), 0.0f);
    }

    // Inputs as large as ±1e30 must give neither inf nor NaN.
    for (float x : { -1.0e30f, -3.0f, -1.0f, 0.5f, 1.0f, 1.0e30f })
        EXPECT_TRUE (std::isfinite (driftSample (x, 1.0f))) << x;

    // Both channels at once give what each gives alone.
    for (float x : { -1.5f, -0.2f, 0.0f, 0.3f, 0.99f })
    {
        const auto frame = driftSample<FastMath> (Pair::of (x, -x), Pair::of (0.7f, -0.3f));
        // Exact equality, not near: the paired form must do the same arithmetic per channel as the
        // scalar FastMath form.
        EXPECT_EQ (frame.left(), driftSample<FastMath> (x, 0.7f));
        EXPECT_EQ (frame.right(), driftSample<FastMath> (-x, -0.3f));
    }
}
