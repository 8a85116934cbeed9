#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

/** The signal every benchmark of bench/ runs through its plug-in: 10 s of a
    stereo bass-heavy mix at 48 kHz (a 55 Hz bass note with its octave, a
    2 kHz tone and white noise, about -6 dBFS peak), identical in every
    process, read in 512-sample blocks round the loop. */
namespace pikfoldbench
{

inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 512;
inline constexpr int signalSeconds = 10;

struct StereoSignal
{
    std::vector<float> left, right;

    StereoSignal()
    {
        const int length = (int) sampleRate * signalSeconds;
        left.resize ((size_t) length);
        right.resize ((size_t) length);

        uint32_t noise = 0x12345678u;
        const auto white = [&noise]
        {
            noise = noise * 1664525u + 1013904223u;
            return (float) (noise >> 8) / 8388608.0f - 1.0f;
        };

        constexpr double twoPi = 6.283185307179586;

        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            const double bass = 0.30 * std::sin (twoPi * 55.0 * t) + 0.12 * std::sin (twoPi * 110.0 * t + 0.4);
            const double top = 0.05 * std::sin (twoPi * 2000.0 * t);
            left[(size_t) i] = (float) (bass + top) + 0.04f * white();
            right[(size_t) i] = (float) (0.9 * bass - top) + 0.04f * white();
        }
    }

    /** Copies block number `block` (wrapping round the signal) into two channels. */
    void readBlock (int64_t block, float* l, float* r) const
    {
        const auto blocksInSignal = (int64_t) left.size() / blockSize;
        const auto start = (size_t) ((block % blocksInSignal) * blockSize);

        for (int k = 0; k < blockSize; ++k)
        {
            l[k] = left[start + (size_t) k];
            r[k] = right[start + (size_t) k];
        }
    }
};

/** Prefix of the machine-readable result lines both bench programs print:
    "RESULT <name> <nanoseconds per stereo frame>". */
inline constexpr const char* resultTag = "RESULT";

} // namespace pikfoldbench
