#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace pikfold::dsp
{

/** A two-channel fractional delay line with linear interpolation. It stores,
    reads and interpolates exactly as juce::dsp::DelayLine<float, Linear> does
    (same buffer length, same positions, value1 + frac (value2 - value1)), so
    its output is the same sample for sample; it only wraps its positions
    without integer divisions, which the framework's version spends four of
    on every stereo frame. Allocates in setMaximumDelayInSamples only. */
class PhaseDelayLine
{
public:
    /** Room for delays up to maxDelayInSamples (at least 3); clears the line. */
    void setMaximumDelayInSamples (int maxDelayInSamples)
    {
        totalSize = std::max (4, maxDelayInSamples + 1);
        buffer.setSize (2, totalSize, false, false, true);
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    void reset() noexcept
    {
        writePos.fill (0);
        readPos.fill (0);
        buffer.clear();
    }

    /** Limited to 0 .. getMaximumDelayInSamples(). */
    void setDelay (float newDelayInSamples) noexcept
    {
        delay = juce::jlimit (0.0f, (float) getMaximumDelayInSamples(), newDelayInSamples);
        delayInt = (int) std::floor (delay);
        delayFrac = delay - (float) delayInt;
    }

    float getDelay() const noexcept { return delay; }

    void pushSample (int channel, float sample) noexcept
    {
        auto& w = writePos[(size_t) channel];
        buffer.setSample (channel, w, sample);
        w = (w == 0 ? totalSize : w) - 1;
    }

    float popSample (int channel) noexcept
    {
        auto& r = readPos[(size_t) channel];
        auto index1 = r + delayInt;
        auto index2 = index1 + 1;

        if (index2 >= totalSize)
        {
            index1 -= index1 >= totalSize ? totalSize : 0;
            index2 -= totalSize;
        }

        const auto* data = buffer.getReadPointer (channel);
        const auto value1 = data[index1];
        const auto value2 = data[index2];

        r = (r == 0 ? totalSize : r) - 1;
        return value1 + delayFrac * (value2 - value1);
    }

    /** For each of n frames: setDelay (delays[k]) when delays is given (the
        values finite), then pushSample and popSample on channel 0 with
        left[k] and, when right is given, on channel 1 with right[k], each
        sample replaced by polarity[k] times the delayed one. The same values
        as those calls, with the positions and the delay kept in registers. */
    void process (float* left, float* right, int n, const float* delays, const float* polarity) noexcept
    {
        auto* data0 = buffer.getWritePointer (0);
        auto* data1 = buffer.getWritePointer (1);
        auto write0 = writePos[0], write1 = writePos[1], read0 = readPos[0], read1 = readPos[1];
        const auto size = totalSize;
        const auto longest = (float) getMaximumDelayInSamples();
        auto d = delay, fraction = delayFrac;
        auto whole = delayInt;

        const auto delayed = [size] (const float* data, int& read, int offset, float frac) noexcept
        {
            auto index1 = read + offset;
            auto index2 = index1 + 1;

            if (index2 >= size)
            {
                index1 -= index1 >= size ? size : 0;
                index2 -= size;
            }

            const auto value1 = data[index1];
            const auto value2 = data[index2];
            read = (read == 0 ? size : read) - 1;
            return value1 + frac * (value2 - value1);
        };

        for (int k = 0; k < n; ++k)
        {
            if (delays != nullptr)
            {
                d = juce::jlimit (0.0f, longest, delays[k]);
                whole = (int) d; // d >= 0: the same as its floor
                fraction = d - (float) whole;
            }

            data0[write0] = left[k];
            write0 = (write0 == 0 ? size : write0) - 1;
            left[k] = polarity[k] * delayed (data0, read0, whole, fraction);

            if (right != nullptr)
            {
                data1[write1] = right[k];
                write1 = (write1 == 0 ? size : write1) - 1;
                right[k] = polarity[k] * delayed (data1, read1, whole, fraction);
            }
        }

        writePos = { write0, write1 };
        readPos = { read0, read1 };
        delay = d;
        delayInt = whole;
        delayFrac = fraction;
    }

private:
    juce::AudioBuffer<float> buffer { 2, 4 };
    std::array<int, 2> writePos {}, readPos {};
    int totalSize = 4;
    float delay = 0.0f, delayFrac = 0.0f;
    int delayInt = 0;
};

} // namespace pikfold::dsp
