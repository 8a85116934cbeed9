/*
 * Checks the coefficient layer of the processor. It tests when a set of ten filter inputs counts
 * as changed, how those inputs map to the seven moving filter designs, and whether the normalised
 * coefficients built from those designs, exactly or with fast trigonometry, match what
 * juce::dsp::IIR::Coefficients makes. Further tests drive a prepared processor, whose recompute
 * compares inputs against the last accepted ones, redesigns only the sets whose design moved, and
 * leaves the shared stereo filters running on the new values. A batched advance over up to four
 * inputs must give the same sets and remade mask as calling the recompute for each input.
 * StereoBiquad is checked sample by sample against two framework filters.
 */
#include "ProcessorTestAccess.h"
#include "SoundTestSupport.h"

#include "processor/dsp/CoefficientSets.h"
#include "processor/dsp/MappingCurves.h"
#include "processor/dsp/StereoPair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace pikfold::dsp;

namespace
{
    // Non-finite values fed into single inputs; each must count as a change.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // Inputs at the given rate, in the order of the kInput indices used below: LOW frequency 50
    // Hz, drive 0 dB, reso Q 0.707, reso peak 0 dB, HI frequency 2000 Hz, HI Q from a width of 50,
    // LIMIT 180 Hz, HP X 1.25 and LP X 6.5. Most expected values below are worked from these.
    CoefficientInputs defaultsAt (float fs)
    {
        return { fs, 50.0f, 0.0f, 0.707f, 0.0f, 2000.0f, hiWidthToQ (50.0f), 180.0f, 1.25f, 6.5f };
    }

    // Copies the five normalised values b0, b1, b2, a1 and a2 so sets compare as arrays. It reads
    // five values, so the first-order set further down is checked to hold five before it is read.
    std::array<float, 5> rawOf (const juce::dsp::IIR::Coefficients<float>& c)
    {
        const auto* r = c.getRawCoefficients();
        return { r[0], r[1], r[2], r[3], r[4] };
    }

    /** Calls the processor's recompute with one set of inputs. */
    void update (PikFOLDAudioProcessor& p, const CoefficientInputs& in)
    {
        // Passes the ten inputs by position, so the CoefficientInputs order must match the
        // parameter order of updateFilterCoefficients.
        p.updateFilterCoefficients (in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9]);
    }
}

TEST (CoefficientSets, ChangeTestThresholds)
{
    // below and above bracket each input's change threshold: a move by below must not count and a
    // move by above must, in both directions. For example, the LOW frequency threshold lies
    // between 0.04 and 0.06 Hz, and the tuning ratios' between 0.0004 and 0.0006.
    struct Case { int input; float below, above; };
    const Case cases[] = {
        { kInputSampleRate, 0.4f, 0.6f },
        { kInputLowFrequency, 0.04f, 0.06f },
        { kInputLowDriveDb, 0.009f, 0.011f },
        { kInputResoQ, 0.004f, 0.006f },
        { kInputResoPeakDb, 0.009f, 0.011f },
        { kInputHiFrequency, 0.09f, 0.11f },
        { kInputHiQ, 0.004f, 0.006f },
        { kInputTuningLimit, 0.09f, 0.11f },
        { kInputTuningHpRatio, 0.0004f, 0.0006f },
        { kInputTuningLpRatio, 0.0004f, 0.0006f },
    };

    const auto base = defaultsAt (48000.0f);
    EXPECT_FALSE (coefficientInputsChanged (base, base));
    // Unset inputs must count as changed against real ones.
    EXPECT_TRUE (coefficientInputsChanged (unsetCoefficientInputs(), base));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);

        for (float sign : { 1.0f, -1.0f })
        {
            auto moved = base;
            moved[(size_t) c.input] += sign * c.below;
            EXPECT_FALSE (coefficientInputsChanged (base, moved));

            moved = base;
            moved[(size_t) c.input] += sign * c.above;
            EXPECT_TRUE (coefficientInputsChanged (base, moved));
        }

        // A non-finite value counts as changed against a finite one and even against itself, so it
        // cannot compare as settled.
        for (float bad : { notANumber, inf, -inf })
        {
            auto moved = base;
            moved[(size_t) c.input] = bad;
            EXPECT_TRUE (coefficientInputsChanged (base, moved));
            EXPECT_TRUE (coefficientInputsChanged (moved, moved)); // on every call
        }
    }
}

TEST (CoefficientSets, DesignsOfTheMovingSets)
{
    auto in = defaultsAt (48000.0f);
    auto d = designMovingSets (in);

    // Grit band at the LOW frequency, its high-pass at HP X and low-pass at LP X times that.
    EXPECT_EQ (d[kGritBandPass].frequency, 50.0f);
    // With these defaults the grit band Q is 1.2 and the low band Q is 0.4 at 0 dB of drive.
    EXPECT_EQ (d[kGritBandPass].q, 1.2f);
    // 62.5 = 50 * 1.25 (HP X) and 325 = 50 * 6.5 (LP X).
    EXPECT_EQ (d[kGritHighPass].frequency, 62.5f);
    EXPECT_EQ (d[kGritLowPass].frequency, 325.0f);
    EXPECT_EQ (d[kLowBandPass].frequency, 50.0f);
    EXPECT_EQ (d[kLowBandPass].q, 0.4f);
    EXPECT_EQ (d[kResoPeak].gain, 1.0f);   // LOW Reso 0: 0 dB
    EXPECT_EQ (d[kResoHighPass].q, 0.707f);
    EXPECT_EQ (d[kHiBandPass].frequency, 2000.0f);

    in[kInputLowFrequency] = 240.0f;       // never above LIMIT
    d = designMovingSets (in);
    // 240 Hz exceeds LIMIT 180, so only the grit band is held at 180 while the low band follows to
    // 240.
    EXPECT_EQ (d[kGritBandPass].frequency, 180.0f);
    EXPECT_EQ (d[kLowBandPass].frequency, 240.0f);

    in[kInputLowFrequency] = 10.0f;        // high-pass floor 30 Hz, low-pass floor 140 Hz
    d = designMovingSets (in);
    // 10 * 1.25 = 12.5 rises to the 30 Hz floor and 10 * 6.5 = 65 rises to the 140 Hz floor.
    EXPECT_EQ (d[kGritHighPass].frequency, 30.0f);
    EXPECT_EQ (d[kGritLowPass].frequency, 140.0f);

    in[kInputLowFrequency] = 5.0f;
    in[kInputHiFrequency] = 3.0f;
    d = designMovingSets (in);
    // Band-pass floors: the low band does not go under 10 Hz (5 asked) and the HI band does not go
    // under 20 Hz (3 asked).
    EXPECT_EQ (d[kLowBandPass].frequency, 10.0f);
    EXPECT_EQ (d[kHiBandPass].frequency, 20.0f);

    in[kInputHiFrequency] = 20000.0f;      // at most 0.45 fs, grit band at most fs / 4
    in[kInputSampleRate] = 32000.0f;
    in[kInputLowFrequency] = 240.0f;
    in[kInputTuningLimit] = 500.0f;
    d = designMovingSets (in);
    // 0.45 * 32000 = 14400. The grit band cap of fs / 4 = 8000 and LIMIT 500 leave 240 untouched.
    EXPECT_EQ (d[kHiBandPass].frequency, 14400.0f);
    EXPECT_EQ (d[kGritBandPass].frequency, 240.0f);

    // Q limits and the peak gain factor.
    in = defaultsAt (48000.0f);
    in[kInputResoQ] = 0.1f;
    in[kInputHiQ] = 9.0f;
    in[kInputResoPeakDb] = 20.0f;
    d = designMovingSets (in);
    // Reso Q 0.1 rises to 0.707 and HI Q 9 falls to 2.3. The 20 dB peak is capped at 6 dB, a
    // linear gain of 10^(6/20), about 1.995.
    EXPECT_EQ (d[kResoHighPass].q, 0.707f);
    EXPECT_EQ (d[kHiBandPass].q, 2.3f);
    EXPECT_EQ (d[kResoPeak].gain, std::pow (10.0f, 6.0f * 0.05f));
    in[kInputResoQ] = 50.0f;
    in[kInputHiQ] = 0.01f;
    in[kInputLowDriveDb] = 18.0f;
    d = designMovingSets (in);
    // Reso Q 50 is capped at 20 and HI Q 0.01 is raised to 0.23. 18 dB of LOW drive moves the low
    // band Q from 0.4 to 0.7, compared with a tolerance since it is computed.
    EXPECT_EQ (d[kResoHighPass].q, 20.0f);
    EXPECT_EQ (d[kHiBandPass].q, 0.23f);
    EXPECT_NEAR (d[kLowBandPass].q, 0.7f, 1.0e-7f);
}

TEST (CoefficientSets, TopLowPassFrequency)
{
    // The drive's top low-pass sits at 20 kHz at 44.1 and 96 kHz. At 32 kHz it is 15680 Hz, which
    // is 0.49 of the rate.
    EXPECT_EQ (driveTopLowPassHz (44100.0f), 20000.0f);
    EXPECT_EQ (driveTopLowPassHz (32000.0f), 15680.0f);
    EXPECT_EQ (driveTopLowPassHz (96000.0f), 20000.0f);

    const auto at32k = makeDriveTopLowPass (32000.0);
    // The made set must equal the framework's low-pass at that frequency with Q 0.7, bit for bit.
    const auto expected = juce::dsp::IIR::Coefficients<float>::makeLowPass (32000.0, 15680.0f, 0.7f);
    EXPECT_EQ (rawOf (*at32k), rawOf (*expected));
}

TEST (CoefficientSets, AllMovingSetsAtOnceEqualTheFrameworksMakers)
{
    // Random designs over and beyond the ranges the controls reach, and the
    // designs of random inputs: each set bit for bit what the framework makes
    // and normalises, and written into a set as the framework's assignment would.
    std::mt19937 random (3);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const float rates[] { 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 8000.0f };

    // Even cases use raw random designs and odd cases use designs derived from random inputs, each
    // at one of the listed rates in turn.
    for (int i = 0; i < 20000; ++i)
    {
        MovingSetDesigns designs;

        if (i % 2 == 0)
        {
            const auto fs = rates[(size_t) i % std::size (rates)];

            // Frequency runs from 1 Hz to Nyquist. Q runs from 0.05 to about 30, weighted toward
            // small values by the product of two uniforms. Gain runs from 0.25 to 4.25.
            for (auto& d : designs)
                d = { fs, 1.0f + unit (random) * (0.5f * fs - 1.0f), 0.05f + 30.0f * unit (random) * unit (random),
                      0.25f + 4.0f * unit (random) };
        }
        else
        {
            designs = designMovingSets ({ rates[(size_t) i % std::size (rates)], 10.0f * std::pow (2400.0f, unit (random)),
                                          30.0f * unit (random) - 6.0f, 0.707f + 20.0f * unit (random), 6.0f * unit (random),
                                          20.0f * std::pow (1000.0f, unit (random)), 0.23f + 2.1f * unit (random),
                                          10.0f + 300.0f * unit (random), 0.5f + 1.5f * unit (random), 3.0f + 7.0f * unit (random) });
        }

        // All seven sets are built in one call, and each is then compared with the framework's
        // maker for that set alone.
        const auto all = makeMovingSetsNormalised (designs);

        for (int set = 0; set < numMovingSets; ++set)
        {
            const juce::dsp::IIR::Coefficients<float> theirs (makeMovingSetCoefficients ((MovingSet) set, designs[(size_t) set]));
            // ours starts second-order, and firstOrder, built from four values, starts
            // first-order. writeCoefficients must leave both holding the same five values, growing
            // the first-order one.
            juce::dsp::IIR::Coefficients<float> ours (1, 0, 0, 1, 0, 0), firstOrder (1, 0, 1, 0);
            writeCoefficients (ours, all[(size_t) set]);
            writeCoefficients (firstOrder, all[(size_t) set]); // becomes second-order

            const auto expected = rawOf (theirs);
            // memcmp compares bit patterns, so even a different sign of zero fails. ASSERT stops
            // at the first mismatch among the 140000 sets compared.
            ASSERT_EQ (std::memcmp (expected.data(), all[(size_t) set].data(), sizeof (expected)), 0) << "set " << set << " case " << i;
            ASSERT_EQ (std::memcmp (expected.data(), rawOf (ours).data(), sizeof (expected)), 0) << "set " << set << " case " << i;
            ASSERT_EQ (firstOrder.coefficients.size(), 5);
            ASSERT_EQ (std::memcmp (expected.data(), rawOf (firstOrder).data(), sizeof (expected)), 0) << "set " << set << " case " << i;
        }
    }
}

TEST (CoefficientSets, SeveralDesignsAtOnceEqualEachMadeAlone)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    // Counts from 0 to 9, including an empty batch, compare the batched maker with the
    // single-design one on both the exact and the fast path.
    for (int count = 0; count <= 9; ++count)
    {
        std::vector<MovingSetDesigns> designs ((size_t) count);

        for (auto& part : designs)
            part = designMovingSets ({ 48000.0f, 10.0f * std::pow (2400.0f, unit (random)), 30.0f * unit (random) - 6.0f,
                                       0.707f + 20.0f * unit (random), 6.0f * unit (random), 20.0f * std::pow (1000.0f, unit (random)),
                                       0.23f + 2.1f * unit (random), 10.0f + 300.0f * unit (random), 0.5f + 1.5f * unit (random),
                                       3.0f + 7.0f * unit (random) });

        // One spare slot past the batch stays value-initialised, so comparing it with untouched
        // shows that exactly count results are written.
        std::vector<NormalisedSets> exact ((size_t) count + 1), fast ((size_t) count + 1);
        const NormalisedSets untouched {};
        makeMovingSetsNormalised<ExactMath> (designs.data(), exact.data(), count);
        makeMovingSetsNormalised<FastMath> (designs.data(), fast.data(), count);

        for (size_t i = 0; i < (size_t) count; ++i)
        {
            EXPECT_EQ (exact[i], makeMovingSetsNormalised<ExactMath> (designs[i])) << count << " designs, design " << i;
            EXPECT_EQ (fast[i], makeMovingSetsNormalised<FastMath> (designs[i])) << count << " designs, design " << i;
        }

        EXPECT_EQ (exact[(size_t) count], untouched); // nothing written past the last
        EXPECT_EQ (fast[(size_t) count], untouched);
    }
}

TEST (CoefficientSets, FastSetsStayWithinAMillionthOfTheFrameworks)
{
    // The fast tangents, sines and cosines: every coefficient within 1e-6
    // (relative above 1) of the framework's, from 1 Hz to half the sample rate.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const float rates[] { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f };
    // Largest error over all cases: absolute where the exact value is at most 1 in magnitude,
    // relative above that.
    double worst = 0.0;

    for (int i = 0; i < 20000; ++i)
    {
        const auto fs = rates[(size_t) i % std::size (rates)];
        MovingSetDesigns designs;

        // Every hundredth case puts each design exactly at half the rate. The rest cube a uniform
        // so most frequencies lie low: u = 0.5 at 48 kHz gives 48000 * 0.5 * 0.125 + 1 = 3001 Hz.
        for (auto& d : designs)
            d = { fs, i % 100 == 0 ? 0.5f * fs : fs * 0.5f * std::pow (unit (random), 3.0f) + 1.0f,
                  0.2f + 20.0f * unit (random) * unit (random), 1.0f + 3.0f * unit (random) };

        const auto exact = makeMovingSetsNormalised<ExactMath> (designs);
        const auto fast = makeMovingSetsNormalised<FastMath> (designs);

        for (size_t set = 0; set < exact.size(); ++set)
            for (size_t c = 0; c < 5; ++c)
                worst = std::max (worst, std::abs ((double) fast[set][c] - (double) exact[set][c]) / std::max (1.0, std::abs ((double) exact[set][c])));
    }

    EXPECT_LE (worst, 1.0e-6);
}

TEST (CoefficientSets, RecomputeTouchesOnlySetsWhoseDesignMoved)
{
    auto p = soundtest::makePrepared (48000.0);
    auto in = defaultsAt (48000.0f);
    update (*p, in);

    // The seven sets in MovingSet order, since the checks below index this array with the set
    // constants.
    const auto snapshot = [&p]
    {
        return std::array<std::array<float, 5>, 7> { rawOf (*p->lowBandPass), rawOf (*p->hiBandPass), rawOf (*p->resoHighPass),
                                                     rawOf (*p->resoPeak), rawOf (*p->gritBandPass), rawOf (*p->gritHighPass),
                                                     rawOf (*p->gritLowPass) };
    };

    // The design cache before any move, used later to show that the HI band design was kept.
    const auto cacheBefore = p->coefficientDesignCache;
    const auto before = snapshot();

    // Same inputs, and a LOW frequency move under the threshold: nothing at all.
    update (*p, in);
    in[kInputLowFrequency] = 50.04f;
    update (*p, in);
    EXPECT_EQ (snapshot(), before);
    // The ignored 0.04 Hz move does not update the last inputs, so the next move is measured from
    // 50, not from 50.04.
    EXPECT_EQ (p->coefficientInputsLast[kInputLowFrequency], 50.0f);

    // Past the threshold: the sets that follow the LOW frequency, not the HI band.
    in[kInputLowFrequency] = 50.06f;
    // 50.06 is 0.06 from the last accepted 50, which is over the threshold.
    update (*p, in);
    const auto after = snapshot();
    EXPECT_EQ (p->coefficientInputsLast[kInputLowFrequency], 50.06f);

    for (int set : { kLowBandPass, kResoHighPass, kResoPeak, kGritBandPass, kGritHighPass, kGritLowPass })
    {
        EXPECT_NE (after[(size_t) set], before[(size_t) set]) << set;
        // Cached grit frequencies follow the ratios: 50.06 * 1.25 = 62.575 for the high-pass and
        // 50.06 * 6.5 = 325.39 for the low-pass. The other sets take 50.06 itself.
        EXPECT_EQ (p->coefficientDesignCache[(size_t) set].frequency, set == kGritHighPass ? 50.06f * 1.25f
                                                                    : set == kGritLowPass ? 50.06f * 6.5f : 50.06f);
    }

    // The HI band does not depend on the LOW frequency, so its set is left as it was.
    EXPECT_EQ (after[kHiBandPass], before[kHiBandPass]);

    // The filters run on the remade values at once.
    const auto& f = p->filterBank;
    // Each stereo filter paired with the set whose values it must now hold.
    const std::pair<const StereoBiquad*, juce::dsp::IIR::Coefficients<float>*> users[] {
        { &f.lowDrive.bandPass, p->lowBandPass.get() }, { &f.hiDrive.bandPass, p->hiBandPass.get() },
        { &f.reso.highPass, p->resoHighPass.get() }, { &f.reso.peak, p->resoPeak.get() }, { &f.grit.bandPass, p->gritBandPass.get() },
        { &f.grit.highPass, p->gritHighPass.get() }, { &f.grit.lowPass, p->gritLowPass.get() } };

    for (const auto& [filter, set] : users)
    {
        const auto* c = set->getRawCoefficients();
        const auto& core = filter->core;
        // The channel alternates across the five values, so both lanes of the stereo core are
        // checked against the set.
        EXPECT_EQ ((std::array<float, 5> { core.b0.right(), core.b1.left(), core.b2.right(), core.a1.left(), core.a2.right() }),
                   (std::array<float, 5> { c[0], c[1], c[2], c[3], c[4] }));
    }
    EXPECT_TRUE (p->coefficientDesignCache[kHiBandPass].sameAs (cacheBefore[kHiBandPass]));

    // At 10 Hz the grit high-pass sits on its 30 Hz floor: moving within the floor leaves it alone.
    in[kInputLowFrequency] = 10.0f;
    update (*p, in);
    const auto atFloor = snapshot();
    // 12 * 1.25 = 15 is still under the 30 Hz floor, so the grit high-pass design is unchanged and
    // its set is not rewritten. The grit band moves from 10 to 12 Hz.
    in[kInputLowFrequency] = 12.0f;
    update (*p, in);
    EXPECT_EQ (snapshot()[kGritHighPass], atFloor[kGritHighPass]);
    EXPECT_NE (snapshot()[kGritBandPass], atFloor[kGritBandPass]);

    // The values are those of the framework's makers.
    const auto expected = juce::dsp::IIR::Coefficients<float>::makeBandPass (48000.0, 12.0f, 1.2f);
    // Bit-for-bit equal to the framework's band-pass at 12 Hz with the grit Q of 1.2.
    EXPECT_EQ (rawOf (*p->gritBandPass), rawOf (*expected));
}

TEST (CoefficientSets, AdvancingThroughSeveralInputsEqualsUpdatingOneAtATime)
{
    // Gliding inputs four at a time (as a run of 64 frames takes them), some
    // steps under the thresholds, against the recompute called for each.
    auto batched = soundtest::makePrepared (48000.0), single = soundtest::makePrepared (48000.0);
    auto in = defaultsAt (48000.0f);
    std::mt19937 random (29);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (int run = 0; run < 40; ++run)
    {
        // Runs take one to four inputs in turn.
        const int count = 1 + run % 4;
        CoefficientInputs inputs[4];
        NormalisedSets after[4];
        uint32_t expectedRemade = 0;

        // Each input is also fed to the single processor. The sets whose cached design changed on
        // any step are gathered into the expected mask, with bit n for set n.
        for (int i = 0; i < count; ++i)
        {
            if (unit (random) > 0.3f) in[kInputLowFrequency] += (unit (random) - 0.5f) * 0.4f; // often under 0.05 Hz
            if (unit (random) > 0.5f) in[kInputLowDriveDb] = 24.0f * unit (random);
            if (unit (random) > 0.7f) in[kInputHiFrequency] += unit (random);
            if (unit (random) > 0.7f) in[kInputResoPeakDb] = 6.0f * unit (random);
            inputs[i] = in;

            const auto cacheBefore = single->coefficientDesignCache;
            update (*single, in);

            for (int set = 0; set < numMovingSets; ++set)
                if (! single->coefficientDesignCache[(size_t) set].sameAs (cacheBefore[(size_t) set]))
                    expectedRemade |= 1u << set;

            // The single processor's normalised sets after this input, which the batched advance
            // must report for the same step.
            after[i] = ProcessorTestAccess::movingCoefficients (*single).current();
        }

        NormalisedSets got[4];
        // advance takes all the inputs of the run at once, returns the mask of sets it redesigned
        // and fills got with the sets after each input.
        const auto remade = ProcessorTestAccess::movingCoefficients (*batched).advance<ExactMath> (*batched, inputs, count, got);

        EXPECT_EQ (remade, expectedRemade) << "run " << run;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (got[i], after[i]) << "run " << run << " inputs " << i;

        // The last accepted inputs must match byte for byte, so both processors measure the next
        // run's thresholds from the same values.
        EXPECT_EQ (std::memcmp (&batched->coefficientInputsLast, &single->coefficientInputsLast, sizeof (CoefficientInputs)), 0);

        // The sets themselves are written when asked; the single recompute wrote them already.
        ProcessorTestAccess::movingCoefficients (*batched).write (*batched, remade);
        EXPECT_EQ (rawOf (*batched->lowBandPass), rawOf (*single->lowBandPass));
        EXPECT_EQ (rawOf (*batched->resoPeak), rawOf (*single->resoPeak));
        EXPECT_EQ (rawOf (*batched->hiBandPass), rawOf (*single->hiBandPass));
    }
}

TEST (CoefficientSets, SetsAreSharedByBothChannelsAndBothDriveSections)
{
    auto p = soundtest::makePrepared (48000.0);
    auto& f = p->filterBank;

    // Both drive sections share one object each for the input high-pass, the DC high-pass and the
    // top low-pass. Each section has its own band-pass set, and grit has its own DC high-pass
    // object.
    EXPECT_EQ (f.lowDrive.inputHighPass.coefficients, p->driveInputHighPass);
    EXPECT_EQ (f.hiDrive.inputHighPass.coefficients, p->driveInputHighPass);
    EXPECT_EQ (f.lowDrive.dcHighPass.coefficients, p->driveDcHighPass);
    EXPECT_EQ (f.hiDrive.dcHighPass.coefficients, p->driveDcHighPass);
    EXPECT_EQ (f.lowDrive.bandPass.coefficients, p->lowBandPass);
    EXPECT_EQ (f.hiDrive.bandPass.coefficients, p->hiBandPass);
    EXPECT_EQ (f.lowDrive.topLowPass.coefficients, p->driveTopLowPass);
    EXPECT_EQ (f.hiDrive.topLowPass.coefficients, p->driveTopLowPass);
    EXPECT_EQ (f.reso.highPass.coefficients, p->resoHighPass);
    EXPECT_EQ (f.reso.peak.coefficients, p->resoPeak);
    EXPECT_EQ (f.grit.bandPass.coefficients, p->gritBandPass);
    EXPECT_EQ (f.grit.dcHighPass.coefficients, p->gritDcHighPass);
    EXPECT_EQ (f.grit.highPass.coefficients, p->gritHighPass);
    EXPECT_EQ (f.grit.lowPass.coefficients, p->gritLowPass);

    // Fixed sets: the drive input high-pass at 20 Hz with Q 0.7, and both DC high-passes at 12 Hz
    // with Q 0.707.
    EXPECT_EQ (rawOf (*p->driveInputHighPass), rawOf (*juce::dsp::IIR::Coefficients<float>::makeHighPass (48000.0, 20.0f, 0.7f)));
    EXPECT_EQ (rawOf (*p->driveDcHighPass), rawOf (*juce::dsp::IIR::Coefficients<float>::makeHighPass (48000.0, 12.0f, 0.707f)));
    EXPECT_EQ (rawOf (*p->gritDcHighPass), rawOf (*juce::dsp::IIR::Coefficients<float>::makeHighPass (48000.0, 12.0f, 0.707f)));
}

TEST (StereoBiquad, MatchesTheFrameworksFilterSampleForSample)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> signal (-1.0f, 1.0f);

    const juce::dsp::IIR::Coefficients<float>::Ptr sets[] {
        juce::dsp::IIR::Coefficients<float>::makeBandPass (44100.0, 55.0f, 1.2f),
        juce::dsp::IIR::Coefficients<float>::makeHighPass (44100.0, 40.0f, 7.07f),
        juce::dsp::IIR::Coefficients<float>::makePeakFilter (44100.0, 40.0f, 1.0f, 2.0f),
        juce::dsp::IIR::Coefficients<float>::makeLowPass (44100.0, 20000.0f, 0.7f),
    };

    for (const auto& set : sets)
    {
        // Two framework filters, one per channel, use the same set as the stereo filter.
        juce::dsp::IIR::Filter<float> left (set), right (set);
        StereoBiquad both;
        both.coefficients = set;
        // The stereo filter is given the set, loads it and is reset, so it starts from the same
        // cleared state as the fresh framework filters.
        both.loadCoefficients();
        both.reset();

        for (int i = 0; i < 20000; ++i)
        {
            // The right channel differs from the left: it is zero every third sample and up to
            // four times larger otherwise, so any crossing of lanes would show.
            const auto l = signal (random), r = i % 3 == 0 ? 0.0f : signal (random) * 4.0f;
            const auto y = both.process (Pair::of (l, r));
            ASSERT_EQ (y.left(), left.processSample (l)) << i;
            ASSERT_EQ (y.right(), right.processSample (r)) << i;
        }
    }
}
