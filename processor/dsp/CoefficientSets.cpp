#include "CoefficientSets.h"

#include "MappingCurves.h"

#include <cmath>
#include <limits>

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

void assignCoefficients (juce::dsp::IIR::Coefficients<float>& set, const std::array<float, 6>& raw) noexcept
{
    if (set.coefficients.size() != 5)
    {
        set = raw;
        return;
    }

    const auto a0Inverse = raw[3] != 0.0f ? 1.0f / raw[3] : 0.0f;
    auto* c = set.getRawCoefficients();
    c[0] = raw[0] * a0Inverse;
    c[1] = raw[1] * a0Inverse;
    c[2] = raw[2] * a0Inverse;
    c[3] = raw[4] * a0Inverse;
    c[4] = raw[5] * a0Inverse;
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
