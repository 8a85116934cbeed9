#include "CoefficientSets.h"

#include "MappingCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <emmintrin.h>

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

MovingSetDesigns designMovingSets (const CoefficientInputs& in) noexcept
{
    const auto fs = in[kInputSampleRate];
    const auto lowHz = lowBandHz (in[kInputLowFrequency], fs);
    const auto gritHz = gritBandHz (in[kInputLowFrequency], in[kInputTuningLimit], fs);

    MovingSetDesigns d;
    d[kLowBandPass]   = { fs, lowHz, driveToBandQ (in[kInputLowDriveDb]), 0.0f };
    d[kHiBandPass]    = { fs, hiBandHz (in[kInputHiFrequency], fs), clampBelowThenAbove (in[kInputHiQ], 0.23f, 2.3f), 0.0f };
    d[kResoHighPass]  = { fs, lowHz, clampBelowThenAbove (in[kInputResoQ], 0.707f, 20.0f), 0.0f };
    d[kResoPeak]      = { fs, lowHz, 1.0f, decibelsToGain (clampBelowThenAbove (in[kInputResoPeakDb], 0.0f, 6.0f)) };
    d[kGritBandPass]  = { fs, gritHz, 1.2f, 0.0f };
    d[kGritHighPass]  = { fs, gritHighPassHz (in[kInputTuningHpRatio], gritHz, fs), 0.707f, 0.0f };
    d[kGritLowPass]   = { fs, gritLowPassHz (in[kInputTuningLpRatio], gritHz, fs), 0.707f, 0.0f };
    return d;
}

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

std::array<NormalisedCoefficients, numMovingSets> makeMovingSetsNormalised (const MovingSetDesigns& designs) noexcept
{
    // Lanes 0 to 6 hold the sets in their order; lane 7 is spare.
    constexpr int lanes = 8;
    constexpr float pi = juce::MathConstants<float>::pi;

    enum Kind { bandPass, highPass, lowPass, peak };
    static_assert (kLowBandPass == 0 && kHiBandPass == 1 && kResoHighPass == 2 && kResoPeak == 3
                   && kGritBandPass == 4 && kGritHighPass == 5 && kGritLowPass == 6 && numMovingSets == 7);
    constexpr Kind kinds[lanes] { bandPass, bandPass, highPass, peak, bandPass, highPass, lowPass, lowPass }; // the peak in the first four

    alignas (16) float q[lanes], gain[lanes], tangent[lanes], sine[lanes], cosine[lanes];
    alignas (16) int32_t isBandPass[lanes], isHighPass[lanes], isPeak[lanes];

    // The angles and their functions, one lane at a time, as the makers take them.
    for (int i = 0; i < numMovingSets; ++i)
    {
        const auto& d = designs[(size_t) i];
        q[i] = d.q;
        gain[i] = d.gain;
        isBandPass[i] = kinds[i] == bandPass ? -1 : 0;
        isHighPass[i] = kinds[i] == highPass ? -1 : 0;
        isPeak[i] = kinds[i] == peak ? -1 : 0;

        if (kinds[i] == peak)
        {
            const auto omega = (2 * pi * juce::jmax (d.frequency, 2.0f)) / d.sampleRate;
            sine[i] = std::sin (omega);
            cosine[i] = std::cos (omega);
            tangent[i] = 1.0f;
        }
        else
        {
            tangent[i] = std::tan (pi * d.frequency / d.sampleRate);
            sine[i] = cosine[i] = 0.0f;
        }
    }

    // The spare lane repeats the last set's results.
    q[7] = q[6];
    gain[7] = gain[6];
    tangent[7] = tangent[6];
    sine[7] = cosine[7] = 0.0f;
    isBandPass[7] = isBandPass[6];
    isHighPass[7] = isHighPass[6];
    isPeak[7] = isPeak[6];

    const auto select = [] (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    };

    const auto mask = [] (const int32_t* m) noexcept { return _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (m))); };

    const auto one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f), zero = _mm_setzero_ps();
    const auto negate = [] (__m128 x) noexcept { return _mm_xor_ps (x, _mm_set1_ps (-0.0f)); };

    alignas (16) float out[5][lanes];

    for (int h = 0; h < lanes; h += 4)
    {
        const auto bp = mask (isBandPass + h), hp = mask (isHighPass + h), pk = mask (isPeak + h);
        const auto t = _mm_load_ps (tangent + h), quality = _mm_load_ps (q + h);

        // Band-pass and low-pass take the cotangent, high-pass the tangent.
        const auto n = select (hp, t, _mm_div_ps (one, t));
        const auto nSquared = _mm_mul_ps (n, n);
        const auto invQ = _mm_div_ps (one, quality);
        const auto invQn = _mm_mul_ps (invQ, n);
        const auto c1 = _mm_div_ps (one, _mm_add_ps (_mm_add_ps (one, invQn), nSquared));
        const auto c1Two = _mm_mul_ps (c1, two);

        auto b0 = select (bp, _mm_mul_ps (_mm_mul_ps (c1, n), invQ), c1);
        auto b1 = select (bp, zero, select (hp, _mm_mul_ps (c1, _mm_set1_ps (-2.0f)), c1Two));
        auto b2 = select (bp, _mm_mul_ps (_mm_mul_ps (negate (c1), n), invQ), c1);
        auto a1 = _mm_mul_ps (c1Two, select (hp, _mm_sub_ps (nSquared, one), _mm_sub_ps (one, nSquared)));
        auto a2 = _mm_mul_ps (c1, _mm_add_ps (_mm_sub_ps (one, invQn), nSquared));

        // The peak filter, in the first four lanes (elsewhere a0 is 1).
        if (h == 0)
        {
            const auto root = _mm_sqrt_ps (_mm_load_ps (gain + h));
            const auto A = select (_mm_cmplt_ps (zero, root), root, zero); // jmax (0, root)
            const auto alpha = _mm_div_ps (_mm_load_ps (sine + h), _mm_mul_ps (quality, two));
            const auto c2 = _mm_mul_ps (_mm_set1_ps (-2.0f), _mm_load_ps (cosine + h));
            const auto alphaTimesA = _mm_mul_ps (alpha, A);
            const auto alphaOverA = _mm_div_ps (alpha, A);

            b0 = select (pk, _mm_add_ps (one, alphaTimesA), b0);
            b1 = select (pk, c2, b1);
            b2 = select (pk, _mm_sub_ps (one, alphaTimesA), b2);
            const auto a0 = select (pk, _mm_add_ps (one, alphaOverA), one);
            a1 = select (pk, c2, a1);
            a2 = select (pk, _mm_sub_ps (one, alphaOverA), a2);

            // Normalised by a0 (0 where a0 is 0).
            const auto a0Inverse = _mm_and_ps (_mm_cmpneq_ps (a0, zero), _mm_div_ps (one, a0));
            b0 = _mm_mul_ps (b0, a0Inverse);
            b1 = _mm_mul_ps (b1, a0Inverse);
            b2 = _mm_mul_ps (b2, a0Inverse);
            a1 = _mm_mul_ps (a1, a0Inverse);
            a2 = _mm_mul_ps (a2, a0Inverse);
        }

        _mm_store_ps (out[0] + h, b0);
        _mm_store_ps (out[1] + h, b1);
        _mm_store_ps (out[2] + h, b2);
        _mm_store_ps (out[3] + h, a1);
        _mm_store_ps (out[4] + h, a2);
    }

    std::array<NormalisedCoefficients, numMovingSets> result;

    for (size_t set = 0; set < result.size(); ++set)
        for (size_t c = 0; c < 5; ++c)
            result[set][c] = out[c][set];

    return result;
}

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
