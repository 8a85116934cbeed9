/*
 * Paints each dialog as the default styled panel with 12-pixel corners, sets the look-and-feel's
 * window background, and lets Return alone confirm unless a subclass overrides it.
 */
#include "WexModalContent.h"

#include "toolkit/lookandfeel/StyledPanel.h"

namespace WexDialog
{

WexModalContent::WexModalContent()
{
    dialogLookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xFF4C4C4Cu));
    // Not opaque, so whatever lies behind shows outside the rounded corners.
    setOpaque (false);
}

WexModalContent::~WexModalContent() = default;

void WexModalContent::paint (juce::Graphics& g)
{
    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawStyledPanel (g, getLocalBounds().toFloat(), style);
}

bool WexModalContent::acceptsReturnKey() const
{
    return true;
}

} // namespace WexDialog
