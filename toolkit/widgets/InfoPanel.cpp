/*
 * Paints the shared styled panel over its bounds with its 12-pixel corner radius.
 */
#include "InfoPanel.h"

#include "toolkit/lookandfeel/StyledPanel.h"

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = defaultPanelStyle();
    style.cornerRadius = cornerRadius;
    drawStyledPanel (g, getLocalBounds().toFloat(), style);
}
