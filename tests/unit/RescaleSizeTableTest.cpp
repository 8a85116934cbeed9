/*
 * Table-driven checks of the rescale size logic: whether a percentage of the 896 x 528 content
 * plus fixed margins fits the user area at a host scale, how a request is lowered to the largest
 * fitting table size, which sizes the menu offers, how a shown container and editor size maps back
 * to a percentage, when the watchdog steps down, and how stored text becomes a percentage. Each
 * helper is a free function called with plain values, so no window or host is needed.
 */
#include "toolkit/rescale/SizeSettings.h"
#include "toolkit/rescale/SizeTable.h"

#include <gtest/gtest.h>

using namespace wexRescale;

namespace
{
    // Content size at 100 %; the fit cases put the boundaries at 896 + 32 across and 528 + 72
    // down, so the margins are 32 and 72 pixels.
    constexpr int cw = 896, ch = 528;

    // Builds a fit predicate with a sharp cut-off, so chooseSize and menuSizes see exactly the
    // sizes up to largest as fitting; fitsUpTo (0) lets no table size fit.
    std::function<bool (int)> fitsUpTo (int largest)
    {
        return [largest] (int size) { return size <= largest; };
    }
}

TEST (RescaleSizeTable, FitNeedsTheScaledContentPlusMarginsInsideTheUserArea)
{
    struct Case { const char* name; int userWidth, userHeight; double k; int percent; bool fits; };
    // The cases agree with the content being multiplied by both percent and k while the margins
    // stay fixed: 150 % needs 1344 + 32 = 1376 across and 792 + 72 = 864 down, both inside 1400 x
    // 900; with k = 1.25, 150 % needs 1680 across and fails while 100 % needs 1120 and fits.
    const Case cases[] = {
        { "150 % on 1400 x 900",                 1400, 900, 1.0, 150, true  },
        { "200 % on 1400 x 900",                 1400, 900, 1.0, 200, false },
        { "host scale 2: 75 %",                  1400, 900, 2.0, 75,  true  },
        { "host scale 2: 100 %",                 1400, 900, 2.0, 100, false },
        { "width exactly at the margin",         896 + 32, 2000, 1.0, 100, true },
        { "one pixel too narrow",                896 + 31, 2000, 1.0, 100, false },
        { "height exactly at the margin",        2000, 528 + 72, 1.0, 100, true },
        { "one pixel too low",                   2000, 528 + 71, 1.0, 100, false },
        { "area smaller than the margins",       20, 50, 1.0, 75, false },
        { "fractional host scale",               1400, 900, 1.25, 150, false },
        { "fractional host scale, smaller size", 1400, 900, 1.25, 100, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (fitsPlacement (c.percent, cw, ch, { c.userWidth, c.userHeight, c.k }), c.fits);
    }
}

TEST (RescaleSizeTable, HostScaleIsScreenWidthOverLocalWidth)
{
    EXPECT_EQ (hostScaleFrom (1792, 896), 2.0);
    EXPECT_EQ (hostScaleFrom (896, 896), 1.0);
    EXPECT_EQ (hostScaleFrom (500, 0), 1.0);   // no width yet
}

TEST (RescaleSizeTable, RequestGetsTheLargestFittingSizeNotAboveIt)
{
    struct Case { const char* name; int requested; int largestFitting; int chosen; };
    // A request outside the table (120, 125, 0, negative) is treated as 100, then lowered to the
    // largest fitting size at or below it; when nothing fits, 75 is returned rather than 0.
    const Case cases[] = {
        { "fits as asked",                  150, 200, 150 },
        { "200 where only 150 fits",        200, 150, 150 },
        { "outside the table: 120",         120, 200, 100 },
        { "outside the table: 125",         125, 200, 100 },
        { "outside the table: 0",           0,   200, 100 },
        { "outside the table: negative",    -75, 200, 100 },
        { "100 where only 75 fits",         100, 75,  75  },
        { "nothing fits: 75 all the same",  200, 0,   75  },
        { "75 asked, nothing fits",         75,  0,   75  },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (chooseSize (c.requested, fitsUpTo (c.largestFitting)), c.chosen);
    }

    // Pixel sizes truncate: 1344 x 792 for 200 % that became 150 %.
    EXPECT_EQ (scaledLength (150, cw), 1344);
    EXPECT_EQ (scaledLength (150, ch), 792);
    // 75 % of 895 is 671.25, which truncates to 671.
    EXPECT_EQ (scaledLength (75, 895), 671);
}

TEST (RescaleSizeTable, MenuListsTheFittingSizesOrOnly75)
{
    EXPECT_EQ (menuSizes (fitsUpTo (200)), (std::vector<int> { 75, 100, 150, 200 }));
    EXPECT_EQ (menuSizes (fitsUpTo (100)), (std::vector<int> { 75, 100 }));
    EXPECT_EQ (menuSizes (fitsUpTo (0)), (std::vector<int> { 75 }));
    // The predicate need not be monotone: with only 150 excluded, 200 is still listed, so each
    // size is tested on its own.
    EXPECT_EQ (menuSizes ([] (int size) { return size != 150; }), (std::vector<int> { 75, 100, 200 }));
}

TEST (RescaleSizeTable, ShownSizeNeedsTheContainerWithinAPixelAndTheEditorExact)
{
    struct Case { const char* name; double containerWidth, containerHeight; int editorWidth, editorHeight; int shown; };
    // A container one pixel off a table size, or half a pixel as at 75 %, still matches, while two
    // pixels off does not; the editor must equal the truncated scaledLength exactly, and 1120 x
    // 660 (125 %) yields 0.
    const Case cases[] = {
        { "100 % exactly",                  896, 528,    896, 528,   100 },
        { "150 % exactly",                  1344, 792,   1344, 792,  150 },
        { "container a pixel larger",       1345, 793,   1344, 792,  150 },
        { "container a pixel smaller",      1343, 791,   1344, 792,  150 },
        { "container scaled back: 0.5 px",  672.5, 396,  672, 396,   75  },
        { "container two pixels off",       1346, 792,   1344, 792,  0   },
        { "editor a pixel off",             1345, 793,   1345, 793,  0   },
        { "editor exact, container other",  1000, 600,   896, 528,   0   },
        { "a size that is no table size",   1120, 660,   1120, 660,  0   },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (matchShownSize (cw, ch, c.containerWidth, c.containerHeight, c.editorWidth, c.editorHeight), c.shown);
    }
}

TEST (RescaleSizeTable, WatchdogStepsDownOnlyAboveTheSmallestSizeAndOncePerMisfit)
{
    struct Case { int current; bool fits; bool steppedDown; bool stepDown; };
    // Stepping down needs a misfit, no step since the last fit, and a current size above 75.
    const Case cases[] = {
        { 150, false, false, true  },
        { 150, false, true,  false },   // already stepped down, nothing has fit since
        { 150, true,  false, false },
        { 100, false, false, true  },
        { 75,  false, false, false },   // nothing smaller to go to
        { 0,   false, false, false },   // no size confirmed yet
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current);
        EXPECT_EQ (shouldStepDown (c.current, c.fits, c.steppedDown), c.stepDown);
    }
}

TEST (RescaleSizeTable, StoredTextCountsByItsLeadingDigits)
{
    struct Case { const char* text; int percent; };
    // Leading decimal digits are read, leading zeros allowed (0150 is 150); a result outside the
    // table, a sign, a leading space or no digits gives 100.
    const Case cases[] = {
        { "150", 150 }, { "75", 75 }, { "200", 200 }, { "100", 100 },
        { "125", 100 },            // not a table size
        { "150abc", 150 },         // leading digits
        { "200.0", 200 },
        { "0150", 150 }, { "0000000150", 150 }, { "15000", 100 },
        { "", 100 }, { "abc", 100 }, { "-150", 100 }, { " 150", 100 }, { "+150", 100 },
        { "99999999999999999999", 100 },   // no overflow, no table size
        { "0", 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (percentFromStoredText (c.text), c.percent);
    }
}
