/*
 * Computes the limiter's one-pole release coefficient from its mode and the sample rate.
 */
#include "OutputStage.h"

namespace pikfold::dsp
{

float limiterReleaseCoefficient (int mode, float sampleRate) noexcept
{
    const auto seconds = mode == limiterModeAggro ? 0.01f : 0.15f;
    // Rates below 1 count as 1; 48 kHz at 150 ms gives exp(-1/7200).
    return std::exp (-1.0f / (std::max (1.0f, sampleRate) * seconds));
}

} // namespace pikfold::dsp
