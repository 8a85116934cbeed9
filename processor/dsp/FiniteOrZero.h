#pragma once

#include <cmath>

namespace pikfold::dsp
{

/** A sample that is not a finite number counts as silence. */
inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

} // namespace pikfold::dsp
