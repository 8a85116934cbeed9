#include "Vst3StateTrailer.h"

#include "processor/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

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

        /** Throws std::bad_alloc when there is no memory for the names. */
        bool tree (int depth)
        {
            if (depth > maxValueTreeNesting || ! nonEmptyString())
                return false;

            std::uint32_t properties = 0;

            if (! count (properties))
                return false;

            if (! propertiesWithDistinctNames (properties, depth))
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

        /** The reader stores a name given twice by comparing its two values,
            and its comparison of two empty binary values (alone or inside
            arrays) passes null pointers to memcmp. The framework never writes
            a name twice, so such data is refused. With strict UTF-8, equal
            names are equal bytes. */
        bool propertiesWithDistinctNames (std::uint32_t properties, int depth)
        {
            std::vector<std::string_view> names;

            for (std::uint32_t i = 0; i < properties; ++i)
            {
                const auto* name = reinterpret_cast<const char*> (next);

                if (! nonEmptyString())
                    return false;

                names.emplace_back (name, (std::size_t) (reinterpret_cast<const char*> (next) - 1 - name));

                if (! value (depth))
                    return false;
            }

            std::sort (names.begin(), names.end());
            return std::adjacent_find (names.begin(), names.end()) == names.end();
        }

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

    try
    {
        return ValueTreeDataCheck (data, size).tree (0);
    }
    catch (const std::bad_alloc&)
    {
        return false; // the reader would need more memory still
    }
}

} // namespace pikfold::vst3
