#pragma once

#include <cstddef>

namespace pikfold
{

/** True when the bytes are well-formed UTF-8 in the strict sense: no stray
    continuation bytes, no sequence cut off by the end, no overlong forms, no
    surrogate code points and nothing above U+10FFFF. Zero bytes count as
    characters like any other.

    Text from outside must pass this before it becomes a juce::String. The
    framework's own check accepts overlong forms such as C1 9E, and its string
    functions decode those to one character but copy them as two bytes, so a
    copy of such a string writes past the end of its buffer. */
bool isStrictUtf8 (const void* data, std::size_t size) noexcept;

} // namespace pikfold
