#pragma once

#include <cstddef>
#include <cstdint>

/*  The VST3 wrapper's own data behind the plug-in's state.

    The processor offers no bypass parameter of its own, so the framework's
    VST3 wrapper adds its host bypass and keeps it in its own small trailer
    behind the processor's state chunk:

        [processor's state] [8 zero bytes] [private data]
        [size of the private data: 64 bits, little-endian] ["JUCEPrivateData"]

    The private data is a value tree in the framework's binary form.

    On restore the wrapper splits such a chunk again. JUCE 7.0.5 trusts the
    stored size: a damaged project can make it read before the chunk or hand
    the processor more bytes than there are, and a damaged value tree can make
    its reader allocate without bound or recurse until the stack runs out. The
    plug-in is therefore compiled from a patched copy of the wrapper
    (modules/juce-vst3-state-trailer.patch) that calls the two functions
    below. Both are plain functions of the bytes, with no framework object.
*/
namespace pikfold::vst3
{

inline constexpr char privateDataMarker[] = "JUCEPrivateData";
inline constexpr std::size_t privateDataMarkerSize = sizeof (privateDataMarker) - 1;

/** The bytes of a trailer besides the private data: the zero word in front of
    it, the size word behind it and the marker. */
inline constexpr std::size_t trailerOverhead = 8 + 8 + privateDataMarkerSize;

struct StateTrailerSplit
{
    bool hasTrailer = false;
    std::size_t processorSize = 0;      // the leading bytes: the processor's state
    std::size_t privateDataOffset = 0;  // where the private data starts
    std::size_t privateDataSize = 0;    // 0: there is none
};

/** Splits a chunk that the host hands back. It ends in a trailer when its last
    bytes are the marker and the trailer that the size word announces (zero
    word, private data, size word, marker) fits inside the chunk. Anything
    else is not a trailer: the whole chunk is the processor's. */
StateTrailerSplit splitStateTrailer (const void* chunk, std::size_t size) noexcept;

/** Deepest nesting of trees and arrays that isReadableValueTreeData lets
    through; the wrapper's own private data is a single tree with one property. */
inline constexpr int maxValueTreeNesting = 32;

/** True when `data` holds one value tree in the framework's binary form that
    its reader takes without running past the data: every string ends inside
    it, every count and length fits into the bytes that are left, no count is
    negative, no tree gives one property name twice, and trees and arrays nest
    at most maxValueTreeNesting deep. The reader then reserves no more than the
    data justifies, recurses a bounded depth and never compares two values (its
    comparison of empty binary values is undefined). Bytes after the tree are
    allowed (the reader ignores them). */
bool isReadableValueTreeData (const void* data, std::size_t size) noexcept;

} // namespace pikfold::vst3
