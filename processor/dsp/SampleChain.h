#pragma once

#include "FastMath.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

/** The per-sample sound of one channel: headroom pre-gain, trafo, the LOW Grit
    branch in parallel, the LOW section (resonance and LOW drive in either
    order), the HI drive section and the post-gain with the output trim. */
namespace pikfold::dsp
{

/** A section counts as on above this amount; while off, its filters do not run. */
inline constexpr float sectionOnThreshold = 0.000001f;

inline const float driveInputScale = std::pow (10.0f, -0.3f);   // -6.02 dB into both drive sections
inline const float driveOutputScale = std::pow (10.0f, 0.3f);   // make-up after them
inline const float trafoDrive = std::pow (10.0f, 0.115f);       // +2.3 dB into the trafo shaper
inline const float trafoDriveInverse = 1.0f / trafoDrive;       // scales the shaper's output
inline const float outputTrim = std::pow (10.0f, -0.0975f);     // -1.95 dB at the end of the chain

/** The fourteen filters of one channel. */
struct ChannelFilters
{
    using Filter = juce::dsp::IIR::Filter<float>;

    std::array<Filter, 4> lowDrive; // input high-pass, DC high-pass, LOW band-pass, top low-pass
    std::array<Filter, 4> hiDrive;  // input high-pass, DC high-pass, HI band-pass, top low-pass
    std::array<Filter, 2> reso;     // resonant high-pass, peak
    std::array<Filter, 4> grit;     // grit band-pass, DC high-pass, grit high-pass, grit low-pass

    template <typename Function>
    void forEach (Function&& f)
    {
        for (auto* group : { lowDrive.data(), hiDrive.data(), grit.data() })
            for (int i = 0; i < 4; ++i)
                f (group[i]);

        f (reso[0]);
        f (reso[1]);
    }
};

/** Everything a sample of the chain needs besides its filters, as linear gains. */
struct ChainValues
{
    float preGain = 1.0f;
    float outputGain = 1.0f; // post-gain times outputTrim
    float trafo = 0.0f;
    float gritDrive = 1.0f, gritLevel = 0.0f, bias = 0.0f;
    float resoTrim = 1.0f;
    float lowDrive = 1.0f, lowTrim = 1.0f, lowMix = 0.0f;
    float hiDrive = 1.0f, hiTrim = 1.0f, hiMix = 0.0f;
    bool resoPostDrive = true;
};

/** The trafo soft saturation at amount t (0 .. 1). */
template <typename Math = ExactMath>
inline float trafoShape (float x, float t) noexcept
{
    return x + t * (Math::tanh (x * trafoDrive) * trafoDriveInverse - x);
}

/** The asymmetric grit shaper tanh(d + k d^2). */
template <typename Math = ExactMath>
inline float gritShape (float d, float bias) noexcept
{
    return Math::tanh (d + bias * d * d);
}

/** One sample of one channel; x is the sample after the input gain. */
template <typename Math>
inline float processChainSample (float x, ChannelFilters& f, const ChainValues& v) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;

    x *= v.preGain;

    if (v.trafo > sectionOnThreshold)
        x = trafoShape<Math> (x, v.trafo);

    float g = 0.0f;

    if (v.gritLevel > sectionOnThreshold)
    {
        const auto d = v.gritDrive * f.grit[0].processSample (x);
        const auto s = gritShape<Math> (d, v.bias);
        g = v.gritLevel * f.grit[3].processSample (f.grit[2].processSample (f.grit[1].processSample (s)));
    }

    auto y = x + g;

    const auto lowDrive = [&] (float in) noexcept
    {
        if (! (v.lowMix > sectionOnThreshold))
            return in;

        auto s = f.lowDrive[0].processSample (in * driveInputScale);
        s = f.lowDrive[1].processSample (v.lowDrive * s);
        s = f.lowDrive[3].processSample (f.lowDrive[2].processSample (s));
        return in + ((Math::tanh (s) * driveOutputScale) * v.lowTrim) * v.lowMix;
    };

    const auto reso = [&] (float in) noexcept
    {
        return f.reso[1].processSample (f.reso[0].processSample (in));
    };

    if (v.resoPostDrive)
        y = v.resoTrim * reso (lowDrive (y));
    else
        y = lowDrive (v.resoTrim * reso (y));

    if (v.hiMix > sectionOnThreshold)
    {
        auto s = f.hiDrive[0].processSample (y * driveInputScale);
        s = f.hiDrive[1].processSample (v.hiDrive * s);
        s = f.hiDrive[3].processSample (f.hiDrive[2].processSample (s));
        y = y + ((Math::tanh (s) * driveOutputScale) * v.hiTrim) * v.hiMix;
    }

    return v.outputGain * y;
}

} // namespace pikfold::dsp
