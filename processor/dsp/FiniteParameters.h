#pragma once

#include "../ParameterTable.h"

#include <array>
#include <atomic>
#include <cmath>

namespace pikfold::dsp
{

/** Parameter values in layout order, in their own units. */
using ParameterValues = std::array<float, numParameters>;

/** The parameters' raw values as processing reads them, once per block. A
    host may send NaN or infinity, which would pass every clamp into the
    smoothers and filters: a value that is not finite reads as the last finite
    value of its parameter (at first its default). */
class FiniteParameters
{
public:
    ParameterValues read (const std::array<std::atomic<float>*, numParameters>& raw) noexcept
    {
        for (size_t i = 0; i < raw.size(); ++i)
        {
            if (raw[i] != nullptr)
            {
                const auto v = raw[i]->load (std::memory_order_relaxed);

                if (std::isfinite (v))
                    lastFinite[i] = v;
            }
        }

        return lastFinite;
    }

private:
    ParameterValues lastFinite = parameterDefaults;
};

} // namespace pikfold::dsp
