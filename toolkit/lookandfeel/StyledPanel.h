#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

/** One soft shadow of a panel. Only the colour's alpha shows on screen (it is
    baked into the blurred image's alpha channel); alpha 0 turns it off. */
struct PanelShadow
{
    juce::Colour colour;
    int blur = 2;          // radius in pixels, below 2 counts as 2
    float spread = 0.0f;   // pixels the shadow shape exceeds the panel on every side
    float offsetY = 0.0f;  // downward shift of the shadow shape
};

/** Everything that shapes one panel: two inner shadows, the vertical body
    gradient, a light band at the top, a dark band at the bottom and the outline. */
struct PanelStyle
{
    PanelShadow shadow1 { juce::Colour (0x00000000u), 52, 8.0f, 16.0f };
    PanelShadow shadow2 { juce::Colour (0x00000000u), 28, 2.0f, 3.0f };
    juce::Colour gradientTop    { 0x00000000u };
    juce::Colour gradientBottom { 0x00000000u };
    juce::Colour outline        { 0x00000000u };
    juce::Colour topBand        { 0x00000000u };
    juce::Colour bottomBand     { 0x00000000u };
    float cornerRadius = 18.0f;
    float outlineThickness = 1.0f;
};

/** The dark glass look of the info panels, overlays and dialogs. */
PanelStyle defaultPanelStyle();

/** A panel tinted from a base colour (the preset call-out uses FF4C4C4C). */
PanelStyle panelStyleFromColour (juce::Colour base);

/** Paints a panel into the bounds. Everything, the shadows included, stays
    inside the rounded rectangle of the bounds; the Graphics state is restored.
    The shadows are drawn in the context's current fill (opaque black at the
    start of a paint call), at the alpha of their colours. */
void drawStyledPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

/** One shadow of drawStyledPanel. */
void drawPanelShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, const PanelShadow& shadow);

/** The blurred shadow image of a rounded rectangle of w by h with a margin of
    max(2 * blur + 6, 6) on every side, from a process-wide cache (rendered on
    the first request of a key, kept for the life of the process).
    Message thread only. */
const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);

/** Renders a new shadow image (no cache). */
juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);

/** Number of images in the shadow cache (for tests and diagnostics). */
std::size_t shadowImageCacheSize();

/** Empties the shadow cache, for tests between their cases: the images are
    rendered again on their next request. No reference from getShadowImage
    may be held across it. Message thread only. */
void clearShadowImageCache();
