#pragma once

#include "JuceCompat.h"

#include <cmath>

namespace pikfold::dsp
{

/** A linearly gliding value: juce::SmoothedValue<float, Linear> as the sound
    was designed on it, JUCE 8's target test included (a target approximately
    equal to the current one changes nothing), and the same arithmetic: a
    ramp of floor(seconds * sampleRate) steps of (target - current) / steps,
    added one at a time, landing exactly on the target; skipping n samples
    adds n * step at once. Its state is open to the sample loop, which steps
    runs of values in registers (stepRun). */
class LinearSmoother
{
public:
    LinearSmoother() = default;
    explicit LinearSmoother (float initialValue) noexcept : currentValue (initialValue), target (initialValue) {}

    void reset (double sampleRate, double rampLengthInSeconds) noexcept
    {
        reset ((int) std::floor (rampLengthInSeconds * sampleRate));
    }

    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float newValue) noexcept
    {
        target = currentValue = newValue;
        countdown = 0;
    }

    void setTargetValue (float newValue) noexcept
    {
        if (approximatelyEqualFloats (newValue, target))
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = (target - currentValue) / (float) countdown;
    }

    bool isSmoothing() const noexcept     { return countdown > 0; }
    float getCurrentValue() const noexcept { return currentValue; }
    float getTargetValue() const noexcept  { return target; }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        --countdown;
        currentValue = countdown > 0 ? currentValue + step : target;
        return currentValue;
    }

    float skip (int numSamples) noexcept
    {
        if (numSamples >= countdown)
        {
            setCurrentAndTargetValue (target);
            return target;
        }

        currentValue += step * (float) numSamples;
        countdown -= numSamples;
        return currentValue;
    }

    /** getNextValue m times, the values into out. */
    void stepRun (float* out, int m) noexcept
    {
        auto value = currentValue;
        int j = 0;

        for (const int gliding = std::min (m, countdown - 1); j < gliding; ++j)
            out[j] = value += step;

        countdown -= j;

        if (j < m && countdown > 0)
        {
            countdown = 0;
            value = target;
        }

        for (; j < m; ++j)
            out[j] = target;

        currentValue = value;
    }

private:
    float currentValue = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};

} // namespace pikfold::dsp
