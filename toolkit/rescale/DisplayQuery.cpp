#include "DisplayQuery.h"

namespace wexRescale
{

bool DesktopDisplayQuery::isOnScreen (const juce::Component& c) const
{
    return c.isShowing() && c.getPeer() != nullptr;
}

std::optional<DisplayPlacement> DesktopDisplayQuery::placementOf (const juce::Component& c) const
{
    if (! isOnScreen (c))
        return std::nullopt;

    // Logical screen coordinates: a scale transform that the host put on the
    // editor (the plug-in wrappers do so for the host's content scale) shows
    // here as screen bounds larger than the component's own size.
    const auto screenBounds = c.getScreenBounds();

    if (screenBounds.isEmpty())
        return std::nullopt;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenBounds);

    if (display == nullptr)
        return std::nullopt;

    return DisplayPlacement { display->userArea.getWidth(), display->userArea.getHeight(),
                              hostScaleFrom (screenBounds.getWidth(), c.getWidth()) };
}

} // namespace wexRescale
