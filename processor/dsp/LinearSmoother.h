#pragma once

#include "JuceCompat.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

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

    /** stepRun on `count` smoothers at once, four side by side in the lanes
        of a vector: lane by lane the same additions, so the same values and
        the same states afterwards. out[i] receives the values of
        smoothers[i] and must hold maxRun floats; m is at most maxRun. */
    static constexpr int maxRun = 16;

    static void stepRuns (LinearSmoother* const* smoothers, float* const* out, int count, int m) noexcept
    {
        for (int first = 0; first < count; first += 4)
        {
            LinearSmoother idle; // fills a lane, gliding (by 0) so as not to spoil a group that glides throughout
            idle.countdown = maxRun + 1;
            float spare[maxRun];
            LinearSmoother* s[4];
            float* o[4];

            for (int lane = 0; lane < 4; ++lane)
            {
                const bool used = first + lane < count;
                s[lane] = used ? smoothers[first + lane] : &idle;
                o[lane] = used ? out[first + lane] : spare;
            }

            stepFour (s, o, m);
        }
    }

private:
    static void stepFour (LinearSmoother* const* s, float* const* out, int m) noexcept
    {
        if (m <= 0)
            return;

        // Lane by lane: value += step for the first min(m, countdown - 1)
        // frames, the target from then on (the glide's last step lands on it).
        auto value = _mm_setr_ps (s[0]->currentValue, s[1]->currentValue, s[2]->currentValue, s[3]->currentValue);
        const auto step = _mm_setr_ps (s[0]->step, s[1]->step, s[2]->step, s[3]->step);
        const auto target = _mm_setr_ps (s[0]->target, s[1]->target, s[2]->target, s[3]->target);
        const auto gliding = _mm_setr_epi32 (s[0]->countdown - 1, s[1]->countdown - 1, s[2]->countdown - 1, s[3]->countdown - 1);

        // Commonly every lane glides through the whole run.
        const bool allGlide = _mm_movemask_epi8 (_mm_cmpgt_epi32 (gliding, _mm_set1_epi32 (m - 1))) == 0xFFFF;

        for (int j = 0; j < m; j += 4)
        {
            __m128 rows[4];

            for (int r = 0; r < 4; ++r)
            {
                if (allGlide)
                {
                    value = _mm_add_ps (value, step);
                }
                else
                {
                    const auto glides = _mm_castsi128_ps (_mm_cmpgt_epi32 (gliding, _mm_set1_epi32 (j + r)));
                    value = _mm_or_ps (_mm_and_ps (glides, _mm_add_ps (value, step)), _mm_andnot_ps (glides, target));
                }

                rows[r] = value;
            }

            _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);

            for (int lane = 0; lane < 4; ++lane)
                _mm_storeu_ps (out[lane] + j, rows[lane]);
        }

        // The states after frame m - 1 (the last group of four may have stepped past it).
        for (int lane = 0; lane < 4; ++lane)
        {
            auto& smoother = *s[lane];

            if (smoother.countdown - 1 >= m)
            {
                smoother.countdown -= m;
                smoother.currentValue = out[lane][m - 1];
            }
            else
            {
                smoother.countdown = 0;
                smoother.currentValue = smoother.target;
            }
        }
    }

    float currentValue = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};

} // namespace pikfold::dsp
