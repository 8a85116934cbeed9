#include "MovingCoefficients.h"

#include "../PikFOLDAudioProcessor.h"

#include <algorithm>

namespace pikfold::dsp
{

template <typename Math>
uint32_t MovingCoefficients::advance (PikFOLDAudioProcessor& p, const CoefficientInputs* inputs, int count,
                                      NormalisedSets* after) noexcept
{
    constexpr int maxCount = CoefficientSchedule::maxParts;
    count = std::clamp (count, 0, maxCount);

    // Which inputs recompute (each compared with the last that did), their
    // designs, and their coefficients made side by side.
    MovingSetDesigns designs[maxCount];
    NormalisedSets normalised[maxCount];
    int recompute[maxCount];
    int numDesigns = 0;

    for (int i = 0; i < count; ++i)
    {
        recompute[i] = -1;

        if (! coefficientInputsChanged (p.coefficientInputsLast, inputs[i]))
            continue;

        p.coefficientInputsLast = inputs[i];
        designs[numDesigns] = designMovingSets<Math> (inputs[i]);
        recompute[i] = numDesigns++;
    }

    if (numDesigns > 0)
        makeMovingSetsNormalised<Math> (designs, normalised, numDesigns);

    // Only the sets whose design moved are taken.
    uint32_t remade = 0;

    for (int i = 0; i < count; ++i)
    {
        if (const auto d = recompute[i]; d >= 0)
        {
            for (size_t set = 0; set < (size_t) numMovingSets; ++set)
            {
                if (p.coefficientCacheValid && p.coefficientDesignCache[set].sameAs (designs[d][set]))
                    continue;

                sets[set] = normalised[d][set];
                p.coefficientDesignCache[set] = designs[d][set];
                remade |= 1u << set;
            }

            p.coefficientCacheValid = true;
        }

        if (after != nullptr)
            after[i] = sets;
    }

    return remade;
}

std::array<juce::dsp::IIR::Coefficients<float>::Ptr*, numMovingSets> MovingCoefficients::setsOf (PikFOLDAudioProcessor& p) noexcept
{
    return { &p.lowBandPass, &p.hiBandPass, &p.resoHighPass, &p.resoPeak, &p.gritBandPass, &p.gritHighPass, &p.gritLowPass };
}

void MovingCoefficients::write (PikFOLDAudioProcessor& p, uint32_t which) noexcept
{
    const auto targets = setsOf (p);

    for (size_t i = 0; i < (size_t) numMovingSets; ++i)
    {
        auto* set = targets[i]->get();

        if ((which & (1u << i)) == 0 || set == nullptr)
            continue;

        writeCoefficients (*set, sets[i]);

        // The filters run on copies of their sets' coefficients: every one
        // that shares the set takes them, also one that sat out the block.
        auto& user = p.filterBank.userOf ((MovingSet) i);

        if (user.coefficients.get() == set)
            user.loadCoefficients();
        else
            p.filterBank.loadCoefficients(); // not the usual sharing: reload them all
    }
}

template uint32_t MovingCoefficients::advance<ExactMath> (PikFOLDAudioProcessor&, const CoefficientInputs*, int, NormalisedSets*) noexcept;
template uint32_t MovingCoefficients::advance<FastMath> (PikFOLDAudioProcessor&, const CoefficientInputs*, int, NormalisedSets*) noexcept;

} // namespace pikfold::dsp
