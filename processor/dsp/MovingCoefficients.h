#pragma once

#include "CoefficientSets.h"

#include <cstdint>

class PikFOLDAudioProcessor;

namespace pikfold::dsp
{

/** The moving coefficient sets as the recompute rule last made them,
    normalised: while controls glide, a block takes them part by part (see
    CoefficientSchedule) and writes them into the sets once at its end. */
class MovingCoefficients
{
public:
    /** The recompute of updateFilterCoefficients for `count` inputs in turn
        (at most CoefficientSchedule::maxParts), without writing anything into
        the sets or filters: the processor's change test and design caches
        move as the rule says, the coefficients follow the inputs, and
        after[i], if given, receives them as they stand after inputs[i].
        Returns the sets remade, one bit per MovingSet. */
    template <typename Math>
    uint32_t advance (PikFOLDAudioProcessor&, const CoefficientInputs* inputs, int count,
                      NormalisedSets* after = nullptr) noexcept;

    /** Writes the coefficients into the sets named by `which` (one bit per
        MovingSet) and gives every filter that runs on them the new values. */
    void write (PikFOLDAudioProcessor&, uint32_t which) noexcept;

    /** The recompute for one set of inputs, written at once. */
    template <typename Math>
    void update (PikFOLDAudioProcessor& p, const CoefficientInputs& inputs) noexcept
    {
        if (const auto remade = advance<Math> (p, &inputs, 1); remade != 0)
            write (p, remade);
    }

    const NormalisedSets& current() const noexcept { return sets; }

    /** The processor's seven moving sets, in MovingSet order. */
    static std::array<juce::dsp::IIR::Coefficients<float>::Ptr*, numMovingSets> setsOf (PikFOLDAudioProcessor&) noexcept;

private:
    NormalisedSets sets {};
};

} // namespace pikfold::dsp
