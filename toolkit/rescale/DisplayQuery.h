#pragma once

#include "SizeTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace wexRescale
{

/** Everything the size negotiation asks of the screen: whether the interface
    is on screen, which display holds it, that display's user area and the
    scale the host applies. One small seam, so that another display (a small
    one, a second monitor, a host that scales) can stand in for the real one. */
class DisplayQuery
{
public:
    virtual ~DisplayQuery() = default;

    /** Whether the component is showing in a window of its own (showing,
        with a window peer). */
    virtual bool isOnScreen (const juce::Component&) const = 0;

    /** The display that holds the component's screen bounds, and the host's
        scale; nothing when the component is not on screen, its screen bounds
        are empty or no display holds it. */
    virtual std::optional<DisplayPlacement> placementOf (const juce::Component&) const = 0;
};

/** The real screen: the component's peer and juce::Desktop's displays. */
class DesktopDisplayQuery : public DisplayQuery
{
public:
    bool isOnScreen (const juce::Component&) const override;
    std::optional<DisplayPlacement> placementOf (const juce::Component&) const override;
};

} // namespace wexRescale
