#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace pikfold
{

/** Linear from start to centre over the lower half of the control, logarithmic
    from centre to end over the upper half; the centre sits at 0.5. */
juce::NormalisableRange<float> makeCentredLogRange (float start, float end, float centre);

std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices,
                                                                      int defaultIndex);

/** The eighteen parameters in three groups ("General", "Advanced", "Character"). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace pikfold
