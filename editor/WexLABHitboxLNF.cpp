/*
 * Draws the hit areas' hover shade. A links-panel toggle supplies its own hoverLevel, and any
 * other button gets the full shade while highlighted or down. The level sets only the shade's
 * alpha.
 */
#include "WexLABHitboxLNF.h"

#include "LinksPanelToggleButton.h"

juce::uint8 WexLABHitboxLNF::shadeAlphaFor (float level) noexcept
{
    // For example, level 0.5 gives 0.4 × 255 = 102, and any level from 1.25 up gives 255.
    return (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, level * 0.8f) * 255.0f);
}

void WexLABHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float level = 0.0f;

    if (auto* toggle = dynamic_cast<LinksPanelToggleButton*> (&button))
        level = toggle->hoverLevel;
    else if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        level = 1.0f;

    if (level <= 0.001f)
        return;

    g.setColour (juce::Colour (shadeARGB).withAlpha (shadeAlphaFor (level)));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), cornerRadius);
}
