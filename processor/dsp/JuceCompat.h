#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

/** Where JUCE 7.0.5 behaves differently from the JUCE the sound was designed on. */
namespace pikfold::dsp
{

/** JUCE 8's approximatelyEqual for floats: equal within the smallest normal
    float or one epsilon relative to the larger magnitude; non-finite values
    only when exactly equal. (JUCE 7.0.5's version compares against max(a, b),
    not the magnitudes.) */
inline bool approximatelyEqualFloats (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
        || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

} // namespace pikfold::dsp
