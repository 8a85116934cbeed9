#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** Stack Blur (Mario Klingemann's algorithm) run in place on an image's 8-bit
    channels: one horizontal pass over every row, then one vertical pass over
    every column; samples beyond an edge repeat the edge pixel. Every channel
    of a pixel is blurred alike (premultiplied ARGB with its alpha, RGB, or the
    single channel). The radius is clamped to 1 ... 254; an empty image or a
    radius below 1 leaves the image untouched. */
void applyStackBlur (juce::Image& image, int radius);

namespace stackblur
{
    inline constexpr int maxRadius = 254;

    /** The published multiplier and shift tables: (sum * multiplier(r)) >> shift(r)
        divides a sum of (r + 1)^2 weights. */
    std::uint32_t multiplier (int radius) noexcept;
    std::uint32_t shift (int radius) noexcept;
}
