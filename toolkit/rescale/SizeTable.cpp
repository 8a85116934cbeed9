/*
 * Answers the size questions as plain functions over sizeTable: fitsPlacement tests one percentage
 * against a display, chooseSize and menuSizes scan the ascending table with such a test passed in
 * as a callback, and matchShownSize works back from the host's measured window to a table size.
 */
#include "SizeTable.h"

#include <algorithm>
#include <cmath>

namespace wexRescale
{

bool isTableSize (int percent) noexcept
{
    return std::find (sizeTable.begin(), sizeTable.end(), percent) != sizeTable.end();
}

int scaledLength (int percent, int length) noexcept
{
    // Integer arithmetic truncates: 75 percent of 333 is 24975 / 100 = 249.
    return percent * length / 100;
}

double hostScaleFrom (int screenWidth, int localWidth) noexcept
{
    return localWidth < 1 ? 1.0 : (double) screenWidth / (double) localWidth;
}

bool fitsPlacement (int percent, int cw, int ch, const DisplayPlacement& placement) noexcept
{
    // Example: 1920 wide less 32 leaves 1888; 200 percent of 800 at host scale 1.25 needs 2000, so
    // that size does not fit.
    const double across = std::max (placement.userWidth - displayMarginAcross, 0);
    const double down   = std::max (placement.userHeight - displayMarginDown, 0);
    const double k = placement.hostScale;

    return across * 100.0 >= (double) percent * cw * k
        && down   * 100.0 >= (double) percent * ch * k;
}

int chooseSize (int requested, const std::function<bool (int)>& fits)
{
    const int limit = isTableSize (requested) ? requested : defaultSize;
    int chosen = smallestSize;

    // The scan is ascending, so the last passing size is the largest: with 150 requested and only
    // 75 and 100 fitting, 100 is chosen; a request of 120 is capped at 100.
    for (const int size : sizeTable)
        if (size <= limit && fits (size))
            chosen = size;

    return chosen;
}

std::vector<int> menuSizes (const std::function<bool (int)>& fits)
{
    std::vector<int> sizes;

    for (const int size : sizeTable)
        if (fits (size))
            sizes.push_back (size);

    if (sizes.empty())
        sizes.push_back (smallestSize);

    return sizes;
}

int matchShownSize (int cw, int ch, double containerWidth, double containerHeight,
                    int editorWidth, int editorHeight) noexcept
{
    for (const int size : sizeTable)
    {
        const int w = scaledLength (size, cw);
        const int h = scaledLength (size, ch);

        // Content 400 by 300 at 150 gives 600 by 450, which matches a container of 599.5 by 450.8
        // only when the editor is exactly 600 by 450.
        if (std::abs (w - containerWidth) <= 1.0 && std::abs (h - containerHeight) <= 1.0
             && editorWidth == w && editorHeight == h)
            return size;
    }

    return 0;
}

bool shouldStepDown (int currentPercent, bool currentFits, bool alreadySteppedDown) noexcept
{
    return currentPercent > smallestSize && ! currentFits && ! alreadySteppedDown;
}

} // namespace wexRescale
