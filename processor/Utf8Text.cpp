#include "Utf8Text.h"

namespace pikfold
{

bool isStrictUtf8 (const void* data, std::size_t size) noexcept
{
    if (data == nullptr)
        return size == 0;

    const auto* p = static_cast<const unsigned char*> (data);
    const auto* const end = p + size;

    while (p < end)
    {
        const unsigned char lead = *p++;

        if (lead < 0x80)
            continue;

        int following = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte

        if (lead >= 0xc2 && lead <= 0xdf)      { following = 1; }
        else if (lead == 0xe0)                 { following = 2; low = 0xa0; }  // no overlong forms
        else if (lead == 0xed)                 { following = 2; high = 0x9f; } // no surrogates
        else if (lead >= 0xe1 && lead <= 0xef) { following = 2; }
        else if (lead == 0xf0)                 { following = 3; low = 0x90; }  // no overlong forms
        else if (lead >= 0xf1 && lead <= 0xf3) { following = 3; }
        else if (lead == 0xf4)                 { following = 3; high = 0x8f; } // nothing above U+10FFFF
        else
            return false; // a continuation byte, C0, C1 or F5 to FF

        if (end - p < following)
            return false;

        if (*p < low || *p > high)
            return false;

        for (int i = 1; i < following; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;

        p += following;
    }

    return true;
}

} // namespace pikfold
