/*
 * Paints a two-pixel seam strip across the shared edge of each complete pair whose boxes touch
 * exactly, with equal top and height.
 */
#include "JoinedUnderlay.h"

namespace wexRescale
{

void JoinedUnderlay::paint (juce::Graphics& g)
{
    g.setColour (seamColour);

    for (const auto& pair : pairs)
    {
        if (pair.left == nullptr || pair.right == nullptr)
            continue;

        const auto l = pair.left->getBounds();
        const auto r = pair.right->getBounds();

        if (r.getX() == l.getRight() && r.getY() == l.getY() && r.getHeight() == l.getHeight())
            g.fillRect (l.getRight() - 1, l.getY(), 2, l.getHeight());
    }
}

} // namespace wexRescale
