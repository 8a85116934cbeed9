#pragma once

// The sound as the chain and the limiter define it, one sample at a time,
// written out stage after stage: the references that the processor's run
// forms (processChainFrames, limitFrame) must match bit for bit.

#include "processor/dsp/OutputStage.h"
#include "processor/dsp/SampleChain.h"

#include <algorithm>
#include <cmath>

namespace soundtest
{

using namespace pikfold::dsp;

/** One frame of both channels (after the input gain) through the chain. */
template <typename Math>
inline Pair processChainSample (Pair x, FilterBank& f, const ChainValues& v) noexcept
{
    const auto both = [] (float c) { return Pair::both (c); };

    x = Pair::of (finiteOrZero (x.left()), finiteOrZero (x.right()));
    x = x * both (v.preGain);

    if (v.trafo > sectionOnThreshold)
        x = x + both (v.trafo) * (tanhPair<Math> (x * both (trafoDrive)) / both (trafoDrive) - x);

    auto y = x;

    if (v.gritLevel > sectionOnThreshold)
    {
        const auto d = both (v.gritDrive) * f.grit.bandPass.process (x);
        const auto s = tanhPair<Math> (d + both (v.bias) * d * d);
        y = x + both (v.gritLevel) * f.grit.lowPass.process (f.grit.highPass.process (f.grit.dcHighPass.process (s)));
    }

    const auto drive = [&] (Pair in, DriveFilters& d, float gain, float trim, float mix) noexcept
    {
        if (! (mix > sectionOnThreshold))
            return in;

        auto s = d.inputHighPass.process (in * both (driveInputScale));
        s = d.dcHighPass.process (both (gain) * s);
        s = d.topLowPass.process (d.bandPass.process (s));
        return in + ((tanhPair<Math> (s) * both (driveOutputScale)) * both (trim)) * both (mix);
    };

    const auto reso = [&] (Pair in) noexcept { return f.reso.peak.process (f.reso.highPass.process (in)); };

    if (v.resoPostDrive)
        y = both (v.resoTrim) * reso (drive (y, f.lowDrive, v.lowDrive, v.lowTrim, v.lowMix));
    else
        y = drive (both (v.resoTrim) * reso (y), f.lowDrive, v.lowDrive, v.lowTrim, v.lowMix);

    y = drive (y, f.hiDrive, v.hiDrive, v.hiTrim, v.hiMix);

    return both (v.outputGain) * y;
}

/** One sample of the limiter on one channel, `gain` its gain state. */
inline float limitSample (float x, float& gain, float amount, float release) noexcept
{
    const auto magnitude = std::abs (x);
    const auto target = magnitude > limiterCeiling ? limiterCeiling / magnitude : 1.0f;

    if (gain > target)
        gain = target;
    else
        gain = (1.0f - release) * target + release * gain;

    const auto limited = std::clamp (x * gain, -limiterClipLevel, limiterClipLevel);

    // Fully on, the limited value itself (the blend would round it by an ulp
    // of the input and could let it past the ceiling).
    return amount >= 1.0f ? limited : x + amount * (limited - x);
}

} // namespace soundtest
