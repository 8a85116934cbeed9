#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class PikFOLDAudioProcessor;

namespace pikfold::dsp
{

/** The stages of processBlock, over one block (Processing.cpp). */
template <typename Math>
class BlockRun;

/** processBlock with a choice of math: FastMath is what processBlock runs,
    ExactMath the library functions it is measured against. */
template <typename Math>
void processBlockWith (PikFOLDAudioProcessor&, juce::AudioBuffer<float>&) noexcept;

} // namespace pikfold::dsp
