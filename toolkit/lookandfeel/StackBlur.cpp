/*
 * Blurs an image in place with a triangular-weight sliding window, run along each row and then
 * each column. For each line, blurLines keeps a circular stack of 2r + 1 samples and three running
 * sums: the weighted total, the incoming right half and the outgoing left half. Each output
 * therefore costs the same work whatever the radius. The weighted total is divided by (r + 1)^2
 * through a multiply and shift from tables built at compile time. applyStackBlur checks and clamps
 * the radius and picks the channel count from the image format.
 */
#include "StackBlur.h"

#include <array>
#include <vector>

namespace
{
    // Indexed by radius 0 ... 254; entry r divides by (r + 1)^2, the sum of the weights 1, 2 ... r
    // + 1 ... 2, 1.
    struct BlurTables
    {
        std::array<std::uint16_t, 255> mul {};
        std::array<std::uint8_t, 255> shr {};
    };

    // The tables as published: shr = 9 + floor(log2((r + 1)^2)) and
    // mul = ceil(2^shr / (r + 1)^2), so every multiplier lies in 256 ... 512.
    constexpr BlurTables makeTables()
    {
        BlurTables t;

        for (int r = 0; r < 255; ++r)
        {
            const std::uint64_t divisor = (std::uint64_t) (r + 1) * (std::uint64_t) (r + 1);
            int log2 = 0;

            // Finds floor(log2(divisor)): for r = 1 the divisor 4 gives log2 = 2, shift 11 and
            // multiplier 2048 / 4 = 512; for r = 2 the divisor 9 gives shift 12 and ceil(4096 / 9)
            // = 456.
            while ((std::uint64_t { 1 } << (log2 + 1)) <= divisor)
                ++log2;

            const int s = 9 + log2;
            const std::uint64_t numerator = std::uint64_t { 1 } << s;
            t.shr[(size_t) r] = (std::uint8_t) s;
            t.mul[(size_t) r] = (std::uint16_t) ((numerator + divisor - 1) / divisor);
        }

        return t;
    }

    constexpr BlurTables tables = makeTables();

    // Pins the first entries, so any change to the generation fails the build.
    static_assert (tables.mul[0] == 512 && tables.mul[1] == 512 && tables.mul[2] == 456
                   && tables.mul[3] == 512 && tables.mul[4] == 328);
    static_assert (tables.shr[0] == 9 && tables.shr[1] == 11 && tables.shr[2] == 12
                   && tables.shr[3] == 13 && tables.shr[4] == 13);

    // One pass over `count` lines of `length` samples each. A sample of line i
    // at position j starts at base + i * lineStep + j * sampleStep.
    //
    // The sums are 64-bit: at radius 254 a weighted sum reaches 255 * 255^2 and
    // its product with the multiplier no longer fits a signed 32-bit integer.
    template <std::size_t channels>
    void blurLines (std::uint8_t* base, int count, int length, int lineStep, int sampleStep,
                    int radius, std::vector<std::uint8_t>& stack)
    {
        const int div = radius * 2 + 1;
        const int last = length - 1;
        const std::uint64_t mul = tables.mul[(size_t) radius];
        const unsigned shr = tables.shr[(size_t) radius];

        // The buffer is shared by every line and by both passes of one blur.
        stack.resize ((size_t) div * channels);

        for (int line = 0; line < count; ++line)
        {
            std::uint8_t* const lineStart = base + (std::ptrdiff_t) line * lineStep;

            // The sums restart for each line.
            std::uint64_t sum[channels] {}, sumIn[channels] {}, sumOut[channels] {};

            const std::uint8_t* src = lineStart;

            // Left half of the window: positions -r ... 0 all lie at or before the first sample,
            // so each slot repeats it, weighted 1 ... r + 1 toward the centre, and together they
            // form the outgoing sum.
            for (int i = 0; i <= radius; ++i)
            {
                std::uint8_t* slot = stack.data() + (size_t) i * channels;

                for (std::size_t c = 0; c < channels; ++c)
                {
                    slot[c] = src[c];
                    sum[c] += (std::uint64_t) src[c] * (std::uint64_t) (i + 1);
                    sumOut[c] += src[c];
                }
            }

            // Right half: src stops at the last sample, so a line shorter than the radius repeats
            // its final sample; weights fall from r to 1.
            for (int i = 1; i <= radius; ++i)
            {
                if (i <= last)
                    src += sampleStep;

                std::uint8_t* slot = stack.data() + (size_t) (i + radius) * channels;

                for (std::size_t c = 0; c < channels; ++c)
                {
                    slot[c] = src[c];
                    sum[c] += (std::uint64_t) src[c] * (std::uint64_t) (radius + 1 - i);
                    sumIn[c] += src[c];
                }
            }

            // sp is the slot of the centre sample; xp is the index of the last sample read,
            // clamped to the line.
            int sp = radius;
            int xp = radius < last ? radius : last;
            src = lineStart + (std::ptrdiff_t) xp * sampleStep;
            std::uint8_t* dst = lineStart;

            for (int x = 0; x < length; ++x)
            {
                // Writing in place works because every sample still needed is held in the stack.
                for (std::size_t c = 0; c < channels; ++c)
                    dst[c] = (std::uint8_t) ((sum[c] * mul) >> shr);

                dst += sampleStep;

                // Sliding one step lowers every left-half weight by one.
                for (std::size_t c = 0; c < channels; ++c)
                    sum[c] -= sumOut[c];

                // The oldest slot sits at sp - r modulo div; since sp + r + 1 stays below 2 * div,
                // one subtraction wraps it. That sample leaves the window, and its slot takes the
                // new one.
                int stackStart = sp + div - radius;

                if (stackStart >= div)
                    stackStart -= div;

                std::uint8_t* slot = stack.data() + (size_t) stackStart * channels;

                for (std::size_t c = 0; c < channels; ++c)
                    sumOut[c] -= slot[c];

                // Past the last sample src stays put, repeating the edge.
                if (xp < last)
                {
                    src += sampleStep;
                    ++xp;
                }

                // The new sample enters at weight 1, and every right-half weight rises by one.
                for (std::size_t c = 0; c < channels; ++c)
                {
                    slot[c] = src[c];
                    sumIn[c] += src[c];
                    sum[c] += sumIn[c];
                }

                if (++sp >= div)
                    sp = 0;

                slot = stack.data() + (size_t) sp * channels;

                // The sample now at the centre moves from the incoming half to the outgoing half
                // for the next step.
                for (std::size_t c = 0; c < channels; ++c)
                {
                    sumOut[c] += slot[c];
                    sumIn[c] -= slot[c];
                }
            }
        }
    }

    template <std::size_t channels>
    void blurBitmap (juce::Image::BitmapData& data, int radius)
    {
        std::vector<std::uint8_t> stack;

        // Rows, then columns.
        blurLines<channels> (data.data, data.height, data.width, data.lineStride, data.pixelStride, radius, stack);
        // The column pass reads the row pass's output; swapping the strides makes a pixel column
        // look like a line.
        blurLines<channels> (data.data, data.width, data.height, data.pixelStride, data.lineStride, radius, stack);
    }
}

namespace stackblur
{
    // Out-of-range radii clamp to the table ends; radius 0 is reachable here even though the blur
    // never uses it.
    std::uint32_t multiplier (int radius) noexcept  { return tables.mul[(size_t) juce::jlimit (0, 254, radius)]; }
    std::uint32_t shift (int radius) noexcept       { return tables.shr[(size_t) juce::jlimit (0, 254, radius)]; }
}

void applyStackBlur (juce::Image& image, int radius)
{
    if (! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0 || radius < 1)
        return;

    // The tables end at 254.
    radius = juce::jmin (radius, stackblur::maxRadius);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    // The channel count per pixel comes from the format; an unknown format is left as it is.
    switch (image.getFormat())
    {
        case juce::Image::ARGB:           blurBitmap<4> (data, radius); break;
        case juce::Image::RGB:            blurBitmap<3> (data, radius); break;
        case juce::Image::SingleChannel:  blurBitmap<1> (data, radius); break;
        case juce::Image::UnknownFormat:
        default:                          break;
    }
}
