#include "CoefficientSets.h"

#include "MappingCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <initializer_list>

#include "Lanes.h"

namespace pikfold::dsp
{

CoefficientInputs unsetCoefficientInputs() noexcept
{
    CoefficientInputs inputs;
    inputs.fill (std::numeric_limits<float>::quiet_NaN());
    inputs[kInputSampleRate] = 0.0f;
    return inputs;
}

bool coefficientInputsChanged (const CoefficientInputs& last, const CoefficientInputs& now) noexcept
{
    for (size_t i = 0; i < now.size(); ++i)
    {
        if (! std::isfinite (last[i]) || ! std::isfinite (now[i]))
            return true;

        if (std::abs (now[i] - last[i]) > coefficientInputThresholds[i])
            return true;
    }

    return false;
}

float lowBandHz (float lowFrequency, float fs) noexcept
{
    return lowFrequency < 10.0f ? 10.0f : std::min (lowFrequency, 0.45f * fs);
}

float hiBandHz (float hiFrequency, float fs) noexcept
{
    return hiFrequency < 20.0f ? 20.0f : std::min (hiFrequency, 0.45f * fs);
}

float gritBandHz (float lowFrequency, float tuningLimit, float fs) noexcept
{
    return std::min ({ std::max (lowFrequency, 10.0f), tuningLimit, 0.25f * fs });
}

float gritHighPassHz (float tuningHpRatio, float gritHz, float fs) noexcept
{
    return clampBelowThenAbove (clampBelowThenAbove (tuningHpRatio, 0.5f, 2.0f) * gritHz, 30.0f, 0.45f * fs);
}

float gritLowPassHz (float tuningLpRatio, float gritHz, float fs) noexcept
{
    return clampBelowThenAbove (clampBelowThenAbove (tuningLpRatio, 3.0f, 10.0f) * gritHz, 140.0f, 0.45f * fs);
}

float driveTopLowPassHz (float fs) noexcept
{
    return std::min (0.49f * fs, 20000.0f);
}

template <typename Math>
MovingSetDesigns designMovingSets (const CoefficientInputs& in) noexcept
{
    const auto fs = in[kInputSampleRate];
    const auto lowHz = lowBandHz (in[kInputLowFrequency], fs);
    const auto gritHz = gritBandHz (in[kInputLowFrequency], in[kInputTuningLimit], fs);

    MovingSetDesigns d;
    d[kLowBandPass]   = { fs, lowHz, driveToBandQ (in[kInputLowDriveDb]), 0.0f };
    d[kHiBandPass]    = { fs, hiBandHz (in[kInputHiFrequency], fs), clampBelowThenAbove (in[kInputHiQ], 0.23f, 2.3f), 0.0f };
    d[kResoHighPass]  = { fs, lowHz, clampBelowThenAbove (in[kInputResoQ], 0.707f, 20.0f), 0.0f };
    d[kResoPeak]      = { fs, lowHz, 1.0f, decibelsToGain<Math> (clampBelowThenAbove (in[kInputResoPeakDb], 0.0f, 6.0f)) };
    d[kGritBandPass]  = { fs, gritHz, 1.2f, 0.0f };
    d[kGritHighPass]  = { fs, gritHighPassHz (in[kInputTuningHpRatio], gritHz, fs), 0.707f, 0.0f };
    d[kGritLowPass]   = { fs, gritLowPassHz (in[kInputTuningLpRatio], gritHz, fs), 0.707f, 0.0f };
    return d;
}

template MovingSetDesigns designMovingSets<ExactMath> (const CoefficientInputs&) noexcept;
template MovingSetDesigns designMovingSets<FastMath> (const CoefficientInputs&) noexcept;

std::array<float, 6> makeMovingSetCoefficients (MovingSet set, const CoefficientDesign& d) noexcept
{
    using Make = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto sampleRate = (double) d.sampleRate;

    switch (set)
    {
        case kHiBandPass:
        case kGritBandPass:
        case kLowBandPass:   return Make::makeBandPass (sampleRate, d.frequency, d.q);
        case kResoHighPass:
        case kGritHighPass:  return Make::makeHighPass (sampleRate, d.frequency, d.q);
        case kResoPeak:      return Make::makePeakFilter (sampleRate, d.frequency, d.q, d.gain);
        case kGritLowPass:
        case numMovingSets:  break;
    }

    return Make::makeLowPass (sampleRate, d.frequency, d.q);
}

namespace
{
    // The moving sets side by side: lanes 0 to 6 hold the sets in their
    // order, lane 7 is spare and repeats the last one; several designs of
    // them take eight lanes each.
    constexpr int lanes = 8;
    constexpr int maxDesigns = 4;
    static_assert (kLowBandPass == 0 && kHiBandPass == 1 && kResoHighPass == 2 && kResoPeak == 3
                   && kGritBandPass == 4 && kGritHighPass == 5 && kGritLowPass == 6 && numMovingSets == 7);

    enum Kind { bandPass, highPass, lowPass, peak };
    constexpr Kind kinds[lanes] { bandPass, bandPass, highPass, peak, bandPass, highPass, lowPass, lowPass };
    constexpr int peakLane = 3; // in the first four, in the second pair
    static_assert (kinds[peakLane] == peak && peakLane % 4 >= 2);

    /** For each kind, a lane mask: all bits set in the lanes of that kind. */
    struct LaneMasks
    {
        alignas (16) int32_t bandPass[lanes] {};
        alignas (16) int32_t highPass[lanes] {};
        alignas (16) int32_t peak[lanes] {};
    };

    constexpr LaneMasks makeLaneMasks()
    {
        LaneMasks m;

        for (int i = 0; i < lanes; ++i)
        {
            m.bandPass[i] = kinds[i] == bandPass ? -1 : 0;
            m.highPass[i] = kinds[i] == highPass ? -1 : 0;
            m.peak[i] = kinds[i] == peak ? -1 : 0;
        }

        return m;
    }

    alignas (16) constexpr LaneMasks laneMasks = makeLaneMasks();

    /** What the makers take from the angle of each lane: n, the tangent of the
        angle for a high-pass and its inverse for a band-pass or low-pass, and
        for the peak filter the sine and cosine of its angle. */
    struct AngleFunctions
    {
        alignas (16) float n[lanes * maxDesigns];
        alignas (16) float sine[lanes * maxDesigns];
        alignas (16) float cosine[lanes * maxDesigns];
    };

    /** As the framework's makers take them, from the library in single precision. */
    template <int P>
    void angleFunctions (const float* angles, AngleFunctions& a, ExactMath) noexcept
    {
        for (int i = 0; i < lanes * P; ++i)
        {
            if (kinds[i % lanes] == peak)
            {
                a.sine[i] = std::sin (angles[i]);
                a.cosine[i] = std::cos (angles[i]);
                a.n[i] = 1.0f;
            }
            else
            {
                const auto t = std::tan (angles[i]);
                a.n[i] = kinds[i % lanes] == highPass ? t : 1 / t;
                a.sine[i] = a.cosine[i] = 0.0f;
            }
        }
    }

    /** The same functions in double precision, two lanes at a time, each
        rounded once to single precision (and the tangent then inverted in
        single precision, as the makers do). For 0 <= x <= pi/4,
        tan x = x (Q + z P) / Q with z = x^2 and the rational approximation of
        Cephes (relative error about 1e-16); above pi/4, tan x = 1 / tan (pi/2 - x).
        The peak's sine and cosine come from the tangent t of half its angle:
        2t / (1 + t^2) and (1 - t^2) / (1 + t^2). So each function is the
        correctly rounded value but in the rarest cases, within a unit in the
        last place of the library's. Angles lie between 0 and pi/2 (half of it
        for the peak), as the designs' frequencies lie between 0 and fs/2. */
    template <int P>
    void angleFunctions (const float* angles, AngleFunctions& a, FastMath) noexcept
    {
        const auto quarterPi = Double2::broadcast (0.78539816339744830962), halfPi = Double2::broadcast (1.57079632679489661923);

        const auto horner = [] (Double2 z, std::initializer_list<double> c) noexcept
        {
            auto p = Double2::broadcast (*c.begin());
            for (auto k = c.begin() + 1; k != c.end(); ++k)
                p = p * z + Double2::broadcast (*k);
            return p;
        };

        // The peak takes the tangent of half its angle (halving a float is exact).
        alignas (16) float x0s[lanes * P];
        std::copy (angles, angles + lanes * P, x0s);
        for (int d = 0; d < P; ++d)
            x0s[lanes * d + peakLane] *= 0.5f;

        // The tangent of two lanes as a ratio tn / td.
        const auto tangent = [&] (int i, Double2& tn, Double2& td) noexcept
        {
            const auto x0 = lowToDouble (Float4::loadLow (x0s + i));
            const auto flip = x0 > quarterPi;
            const auto x = select (flip, halfPi - x0, x0);
            const auto z = x * x;
            const auto p = horner (z, { -1.30936939181383777646e4, 1.15351664838587416140e6, -1.79565251976484877988e7 });
            const auto q = horner (z, { 1.0, 1.36812963470692954678e4, -1.32089234440210967447e6,
                                        2.50083801823357915839e7, -5.38695755929454629881e7 });
            const auto numerator = x * (q + z * p);
            tn = select (flip, q, numerator);
            td = select (flip, numerator, q);
        };

        // Four lanes at a time: the tangents rounded to single precision, and
        // inverted there as the makers do.
        for (int i = 0; i < lanes * P; i += 4)
        {
            Double2 tn[2], td[2];
            tangent (i, tn[0], td[0]);
            tangent (i + 2, tn[1], td[1]);

            const auto t = toFloat (tn[0] / td[0], tn[1] / td[1]);
            select (loadMask (laneMasks.highPass + i % lanes), t, Float4::broadcast (1.0f) / t).store (a.n + i);

            if (i % lanes == (peakLane & ~3)) // the peak's lanes hold the tangent of half its angle
            {
                const auto tn2 = tn[1] * tn[1], td2 = td[1] * td[1];
                const auto inverse = Double2::broadcast (1.0) / (td2 + tn2);
                const auto sine = (Double2::broadcast (2.0) * (tn[1] * td[1])) * inverse;
                const auto cosine = (td2 - tn2) * inverse;
                lowHalves (Float4::zero(), toFloat (sine)).store (a.sine + i);
                lowHalves (Float4::zero(), toFloat (cosine)).store (a.cosine + i);
            }
            else
            {
                Float4::zero().store (a.sine + i);
                Float4::zero().store (a.cosine + i);
            }
        }

        for (int d = 0; d < P; ++d)
            a.n[lanes * d + peakLane] = 1.0f;
    }

/** P designs at once, side by side, so that their long chains of latency overlap. */
template <typename Math, int P>
void makeMovingSetsNormalised (const MovingSetDesigns* designs, NormalisedSets* result) noexcept
{
    constexpr float pi = juce::MathConstants<float>::pi;
    alignas (16) float q[lanes * P], gain[lanes * P], angles[lanes * P];

    // The angles, as the makers take them: (2 pi max (f, 2)) / fs for the
    // peak, (pi f) / fs for the others, four lanes at a time.
    alignas (16) float frequency[lanes * P], rate[lanes * P];

    for (int i = 0; i < lanes * P; ++i)
    {
        const auto& d = designs[i / lanes][(size_t) std::min (i % lanes, numMovingSets - 1)];
        q[i] = d.q;
        gain[i] = d.gain;
        frequency[i] = d.frequency;
        rate[i] = d.sampleRate;
    }

    for (int h = 0; h < lanes * P; h += 4)
    {
        const auto f = Float4::load (frequency + h);
        const auto atLeastTwo = select (f < Float4::broadcast (2.0f), Float4::broadcast (2.0f), f); // jmax (f, 2)
        const auto numerator = select (loadMask (laneMasks.peak + h % lanes), Float4::broadcast (2 * pi) * atLeastTwo,
                                       Float4::broadcast (pi) * f);
        (numerator / Float4::load (rate + h)).store (angles + h);
    }

    AngleFunctions functions;
    angleFunctions<P> (angles, functions, Math{});

    const auto one = Float4::broadcast (1.0f), two = Float4::broadcast (2.0f), zero = Float4::zero();

    alignas (16) float out[5][lanes * P];

    for (int h = 0; h < lanes * P; h += 4)
    {
        const auto m = h % lanes;
        const auto bp = loadMask (laneMasks.bandPass + m), hp = loadMask (laneMasks.highPass + m), pk = loadMask (laneMasks.peak + m);
        const auto n = Float4::load (functions.n + h), quality = Float4::load (q + h);
        const auto nSquared = n * n;
        const auto invQ = one / quality;
        const auto invQn = invQ * n;
        const auto c1 = one / ((one + invQn) + nSquared);
        const auto c1Two = c1 * two;

        auto b0 = select (bp, (c1 * n) * invQ, c1);
        auto b1 = select (bp, zero, select (hp, c1 * Float4::broadcast (-2.0f), c1Two));
        auto b2 = select (bp, (-c1 * n) * invQ, c1);
        auto a1 = c1Two * select (hp, nSquared - one, one - nSquared);
        auto a2 = c1 * ((one - invQn) + nSquared);

        // The peak filter, in the first four lanes of a design (elsewhere a0 is 1).
        if (m == 0)
        {
            const auto root = sqrt (Float4::load (gain + h));
            const auto A = select (zero < root, root, zero); // jmax (0, root)
            const auto alpha = Float4::load (functions.sine + h) / (quality * two);
            const auto c2 = Float4::broadcast (-2.0f) * Float4::load (functions.cosine + h);
            const auto alphaTimesA = alpha * A;
            const auto alphaOverA = alpha / A;

            b0 = select (pk, one + alphaTimesA, b0);
            b1 = select (pk, c2, b1);
            b2 = select (pk, one - alphaTimesA, b2);
            const auto a0 = select (pk, one + alphaOverA, one);
            a1 = select (pk, c2, a1);
            a2 = select (pk, one - alphaOverA, a2);

            // Normalised by a0 (0 where a0 is 0).
            const auto a0Inverse = keep (a0 != zero, one / a0);
            b0 = b0 * a0Inverse;
            b1 = b1 * a0Inverse;
            b2 = b2 * a0Inverse;
            a1 = a1 * a0Inverse;
            a2 = a2 * a0Inverse;
        }

        b0.store (out[0] + h);
        b1.store (out[1] + h);
        b2.store (out[2] + h);
        a1.store (out[3] + h);
        a2.store (out[4] + h);
    }

    for (int d = 0; d < P; ++d)
        for (size_t set = 0; set < (size_t) numMovingSets; ++set)
            for (size_t c = 0; c < 5; ++c)
                result[d][set][c] = out[c][lanes * d + (int) set];
}
} // namespace

template <typename Math>
NormalisedSets makeMovingSetsNormalised (const MovingSetDesigns& designs) noexcept
{
    NormalisedSets result;
    makeMovingSetsNormalised<Math, 1> (&designs, &result);
    return result;
}

template <typename Math>
void makeMovingSetsNormalised (const MovingSetDesigns* designs, NormalisedSets* result, int count) noexcept
{
    for (; count >= maxDesigns; count -= maxDesigns, designs += maxDesigns, result += maxDesigns)
        makeMovingSetsNormalised<Math, maxDesigns> (designs, result);

    switch (count)
    {
        case 3:  makeMovingSetsNormalised<Math, 3> (designs, result); break;
        case 2:  makeMovingSetsNormalised<Math, 2> (designs, result); break;
        case 1:  makeMovingSetsNormalised<Math, 1> (designs, result); break;
        default: break;
    }
}

template NormalisedSets makeMovingSetsNormalised<ExactMath> (const MovingSetDesigns&) noexcept;
template NormalisedSets makeMovingSetsNormalised<FastMath> (const MovingSetDesigns&) noexcept;
template void makeMovingSetsNormalised<ExactMath> (const MovingSetDesigns*, NormalisedSets*, int) noexcept;
template void makeMovingSetsNormalised<FastMath> (const MovingSetDesigns*, NormalisedSets*, int) noexcept;

void writeCoefficients (juce::dsp::IIR::Coefficients<float>& set, const NormalisedCoefficients& c) noexcept
{
    if (set.coefficients.size() != 5)
    {
        set = std::array<float, 6> { c[0], c[1], c[2], 1.0f, c[3], c[4] };
        return;
    }

    std::copy (c.begin(), c.end(), set.getRawCoefficients());
}

juce::dsp::IIR::Coefficients<float>::Ptr makeDriveInputHighPass (double sampleRate)
{
    return juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 20.0f, 0.7f);
}

juce::dsp::IIR::Coefficients<float>::Ptr makeDriveDcHighPass (double sampleRate)
{
    return juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 12.0f, 0.707f);
}

juce::dsp::IIR::Coefficients<float>::Ptr makeDriveTopLowPass (double sampleRate)
{
    return juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, driveTopLowPassHz ((float) sampleRate), 0.7f);
}

juce::dsp::IIR::Coefficients<float>::Ptr makeGritDcHighPass (double sampleRate)
{
    return juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 12.0f, 0.707f);
}

} // namespace pikfold::dsp
