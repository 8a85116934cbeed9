#pragma once

#include <array>
#include <functional>
#include <vector>

/*  The arithmetic of the interface sizes: which percentages exist, whether a
    size fits a display, which size to ask the host for, and which size the
    host's window shows. Plain functions, no window needed.

    cw and ch are always the content's own (unscaled) width and height;
    pixel sizes are percent × size / 100, truncated. */
namespace wexRescale
{

/** The interface sizes in percent of the content's base size, ascending. */
inline constexpr std::array<int, 4> sizeTable { 75, 100, 150, 200 };

inline constexpr int smallestSize = 75;
inline constexpr int defaultSize = 100;

/** Room kept free on the display around the window (title bar, borders). */
inline constexpr int displayMarginAcross = 32;
inline constexpr int displayMarginDown = 72;

bool isTableSize (int percent) noexcept;

/** percent × length / 100, truncated. */
int scaledLength (int percent, int length) noexcept;

/** The display a window sits on, as the size negotiation sees it: the user
    area (without taskbars, logical pixels) and the scale the host applies to
    the editor on top of its own size. */
struct DisplayPlacement
{
    int userWidth = 0;
    int userHeight = 0;
    double hostScale = 1.0;
};

/** The host's scale: screen width over local width; 1 when the local width
    is below 1. */
double hostScaleFrom (int screenWidth, int localWidth) noexcept;

/** Whether the content at `percent`, scaled again by the host, fits the
    user area less the margins. */
bool fitsPlacement (int percent, int cw, int ch, const DisplayPlacement&) noexcept;

/** The largest table size that is not above `requested` and fits; 75 when
    none fits (75 is asked for even then). A request outside the table counts
    as 100. */
int chooseSize (int requested, const std::function<bool (int)>& fits);

/** The rows of the size menu: the table sizes that fit, ascending; only 75
    when none does. */
std::vector<int> menuSizes (const std::function<bool (int)>& fits);

/** The table size that the host's window shows, 0 when none: the host's
    container, measured in the editor's coordinates (containerWidth by
    containerHeight), is the scaled content within a pixel each way, and the
    editor itself is exactly that size. */
int matchShownSize (int cw, int ch, double containerWidth, double containerHeight,
                    int editorWidth, int editorHeight) noexcept;

/** The watchdog steps the size down when the current size is above the
    smallest, does not fit, and it has not stepped down since a size last fit. */
bool shouldStepDown (int currentPercent, bool currentFits, bool alreadySteppedDown) noexcept;

} // namespace wexRescale
