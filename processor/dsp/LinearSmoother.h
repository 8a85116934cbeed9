#pragma once

#include "JuceCompat.h"

#include <algorithm>
#include <cmath>

#include "Lanes.h"

namespace pikfold::dsp
{

/** A linearly gliding value: juce::SmoothedValue<float, Linear> as the sound
    was designed on it, JUCE 8's target test included (a target approximately
    equal to the current one changes nothing), and the same arithmetic: a
    ramp of floor(seconds * sampleRate) steps of (target - current) / steps,
    added one at a time, landing exactly on the target; skipping n samples
    adds n * step at once. Its state is open to the sample loop, which steps
    runs of values in registers (LinearSmootherLanes). */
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

    /** getNextValue m times (m at most maxRun), the values into out, which
        must hold maxRun floats. */
    void stepRun (float* out, int m) noexcept;

    static constexpr int maxRun = 64;

private:
    friend class LinearSmootherLanes;

    float currentValue = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};

/** Several smoothers stepped side by side, run after run: four in the lanes
    of a vector, lane by lane the additions of LinearSmoother::getNextValue,
    so the same values and, after finish(), the same states. Their states
    stay in registers from one run to the next; nothing else may touch the
    smoothers until finish(). */
class LinearSmootherLanes
{
public:
    static constexpr int maxSmoothers = 32;

    /** Takes the states of up to maxSmoothers smoothers. */
    LinearSmootherLanes (LinearSmoother* const* smoothers, int count) noexcept
        : numSmoothers (std::min (count, maxSmoothers)), numGroups ((numSmoothers + 3) / 4)
    {
        for (int g = 0; g < numGroups; ++g)
        {
            alignas (16) float values[4], steps[4], targets[4];
            alignas (16) int32_t remainders[4];

            for (int lane = 0; lane < 4; ++lane)
            {
                const int i = 4 * g + lane;
                const bool used = i < numSmoothers;
                members[i] = used ? smoothers[i] : nullptr;
                values[lane] = used ? smoothers[i]->currentValue : 0.0f;
                steps[lane] = used ? smoothers[i]->step : 0.0f;
                targets[lane] = used ? smoothers[i]->target : 0.0f;
                // Frames still to glide; a spare lane glides (by 0) for ever, so
                // as not to spoil a group that glides throughout.
                remainders[lane] = used ? smoothers[i]->countdown - 1 : neverEnds;
            }

            value[g] = Float4::load (values);
            step[g] = Float4::load (steps);
            target[g] = Float4::load (targets);
            remaining[g] = Int4::load (remainders);
        }
    }

    /** The next m values (m at most LinearSmoother::maxRun) of smoother i
        into out[i], which must hold LinearSmoother::maxRun floats. */
    void stepRun (float* const* out, int m) noexcept
    {
        if (m <= 0)
            return;

        const auto runLength = Int4::broadcast (m);

        for (int g = 0; g < numGroups; ++g)
        {
            // Lane by lane: value += step while frames remain to glide, then
            // the target (the glide's last step lands on it).
            auto v = value[g];
            const auto s = step[g], t = target[g];
            const auto left = remaining[g];
            const bool allGlide = none (left < runLength);
            float* const* o = out + 4 * g;
            float spare[LinearSmoother::maxRun];
            float* lanes[4];

            for (int lane = 0; lane < 4; ++lane)
                lanes[lane] = 4 * g + lane < numSmoothers ? o[lane] : spare;

            for (int j = 0; j < m; j += 4)
            {
                Float4 rows[4] { v, v, v, v };

                for (int r = 0; r < 4 && j + r < m; ++r)
                {
                    if (allGlide)
                        v = v + s;
                    else
                        v = select (left > Int4::broadcast (j + r), v + s, t);

                    rows[r] = v;
                }

                transpose (rows[0], rows[1], rows[2], rows[3]);

                for (int lane = 0; lane < 4; ++lane)
                    rows[lane].storeUnaligned (lanes[lane] + j);
            }

            // A lane that glides on has m fewer frames to go; one that landed is done.
            const auto goesOn = runLength - Int4::broadcast (1) < left;
            remaining[g] = select (goesOn, left - runLength, Int4::broadcast (-1));
            value[g] = v;
        }
    }

    /** Writes the states back into the smoothers. */
    void finish() noexcept
    {
        for (int g = 0; g < numGroups; ++g)
        {
            alignas (16) float values[4];
            alignas (16) int32_t remainders[4];
            value[g].store (values);
            remaining[g].store (remainders);

            for (int lane = 0; lane < 4; ++lane)
            {
                if (auto* smoother = members[4 * g + lane])
                {
                    smoother->currentValue = values[lane];
                    smoother->countdown = remainders[lane] + 1;
                }
            }
        }
    }

private:
    static constexpr int neverEnds = 1 << 30;
    static constexpr int maxGroups = maxSmoothers / 4;

    int numSmoothers, numGroups;
    LinearSmoother* members[maxSmoothers]; // the first 4 numGroups are set
    Float4 value[maxGroups], step[maxGroups], target[maxGroups];
    Int4 remaining[maxGroups];
};

inline void LinearSmoother::stepRun (float* out, int m) noexcept
{
    LinearSmoother* const self[] { this };
    float* const outputs[] { out };
    LinearSmootherLanes lanes (self, 1);
    lanes.stepRun (outputs, m);
    lanes.finish();
}

} // namespace pikfold::dsp
