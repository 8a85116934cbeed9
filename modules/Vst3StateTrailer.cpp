#include "Vst3StateTrailer.h"

#include "processor/Utf8Text.h"

#include <cstring>
#include <limits>

namespace pikfold::vst3
{

StateTrailerSplit splitStateTrailer (const void* chunk, std::size_t size) noexcept
{
    StateTrailerSplit split;
    split.processorSize = size;

    if (chunk == nullptr || size < trailerOverhead)
        return split;

    const auto* bytes = static_cast<const unsigned char*> (chunk);
    const auto markerStart = size - privateDataMarkerSize;

    if (std::memcmp (bytes + markerStart, privateDataMarker, privateDataMarkerSize) != 0)
        return split;

    std::uint64_t announced = 0;

    for (std::size_t i = 8; i-- > 0;)
        announced = (announced << 8) | bytes[markerStart - 8 + i];

    // Compared against what is left, so that no size can wrap the sum.
    if (announced > size - trailerOverhead)
        return split;

    split.hasTrailer = true;
    split.privateDataSize = (std::size_t) announced;
    split.privateDataOffset = markerStart - 8 - split.privateDataSize;
    split.processorSize = split.privateDataOffset - 8;
    return split;
}

//==============================================================================
namespace
{
    /** Walks the framework's binary value-tree form the way its reader does,
        refusing everything that reader would take past the end of the data. */
    class ValueTreeDataCheck
    {
    public:
        ValueTreeDataCheck (const void* data, std::size_t size) noexcept
            : next (static_cast<const unsigned char*> (data)), end (next + size) {}

        bool tree (int depth) noexcept
        {
            if (depth > maxValueTreeNesting || ! nonEmptyString())
                return false;

            std::uint32_t properties = 0;

            if (! count (properties))
                return false;

            for (std::uint32_t i = 0; i < properties; ++i)
                if (! nonEmptyString() || ! value (depth))
                    return false;

            std::uint32_t children = 0;

            if (! count (children))
                return false;

            for (std::uint32_t i = 0; i < children; ++i)
                if (! tree (depth + 1))
                    return false;

            return true;
        }

    private:
        // The framework's value markers.
        enum Marker : unsigned char { intValue = 1, trueValue = 2, falseValue = 3, doubleValue = 4,
                                      stringValue = 5, int64Value = 6, arrayValue = 7, binaryValue = 8 };

        std::size_t left() const noexcept { return (std::size_t) (end - next); }

        bool skip (std::size_t n) noexcept
        {
            if (n > left())
                return false;

            next += n;
            return true;
        }

        /** A zero-terminated string with at least one character before the zero. */
        bool nonEmptyString() noexcept
        {
            const auto* zero = static_cast<const unsigned char*> (std::memchr (next, 0, left()));

            if (zero == nullptr || zero == next || ! isStrictUtf8 (next, (std::size_t) (zero - next)))
                return false;

            next = zero + 1;
            return true;
        }

        /** A compressed int as the framework writes a count or a length: a
            byte giving the number of value bytes (at most four; the top bit
            would make it negative), then the value, little-endian. Refused
            when it is negative or larger than the bytes that are left, so that
            whatever the reader reserves for it stays in proportion to the data. */
        bool count (std::uint32_t& result) noexcept
        {
            if (left() < 1)
                return false;

            const auto sizeByte = *next++;

            if ((sizeByte & 0x80) != 0 || sizeByte > 4 || left() < sizeByte)
                return false;

            result = 0;

            for (unsigned i = sizeByte; i-- > 0;)
                result = (result << 8) | next[i];

            next += sizeByte;
            return result <= (std::uint32_t) std::numeric_limits<int>::max() && result <= left();
        }

        bool value (int depth) noexcept
        {
            if (depth > maxValueTreeNesting)
                return false;

            std::uint32_t length = 0;

            if (! count (length))
                return false;

            if (length == 0)
                return true;

            if (left() < 1)
                return false;

            const auto marker = *next++;
            const auto payload = (std::size_t) length - 1;

            switch (marker)
            {
                case intValue:     return skip (4);
                case trueValue:
                case falseValue:   return true;
                case doubleValue:
                case int64Value:   return skip (8);

                case stringValue:
                    if (payload > left() || ! isStrictUtf8 (next, payload))
                        return false;

                    next += payload;
                    return true;

                case arrayValue:
                {
                    std::uint32_t elements = 0;

                    if (! count (elements))
                        return false;

                    for (std::uint32_t i = 0; i < elements; ++i)
                        if (! value (depth + 1))
                            return false;

                    return true;
                }

                case binaryValue:
                default:           return skip (payload);
            }
        }

        const unsigned char* next;
        const unsigned char* end;
    };
}

bool isReadableValueTreeData (const void* data, std::size_t size) noexcept
{
    if (data == nullptr || size == 0)
        return false;

    return ValueTreeDataCheck (data, size).tree (0);
}

} // namespace pikfold::vst3
