/*
 * Paints the panel look: two blurred shadows, a vertical body gradient, fading bands at top and
 * bottom, and an outline, all clipped to one rounded rectangle. getShadowImage renders each
 * distinct size, corner radius, blur and colour once into a process-wide map and hands out
 * references to it. drawPanelShadow uses such an image's alpha as a clip mask and fills through
 * it. The two style builders only fill in a PanelStyle and draw nothing.
 */
#include "StyledPanel.h"

#include "StackBlur.h"

#include <map>
#include <tuple>

namespace
{
    struct ShadowKey
    {
        // The corner radius is kept in hundredths so float requests compare exactly: 18.0 becomes
        // 1800, and radii closer than 0.005 share an image.
        int width, height, radiusHundredths, blur, argb;

        bool operator< (const ShadowKey& other) const noexcept
        {
            return std::tie (width, height, radiusHundredths, blur, argb)
                 < std::tie (other.width, other.height, other.radiusHundredths, other.blur, other.argb);
        }
    };

    // Created on first use and never freed: cached images stay valid until the
    // process ends, also while other statics are being torn down.
    std::map<ShadowKey, juce::Image>& shadowCache()
    {
        static auto* cache = new std::map<ShadowKey, juce::Image>();
        return *cache;
    }

    int shadowMargin (int blur) noexcept
    {
        // Room for the blur to spread past the shape: blur 52 gives 110 px per side, and the jmax
        // keeps 6 for a negative blur.
        return juce::jmax (2 * blur + 6, 6);
    }

    juce::Colour withAlphaByte (juce::Colour c, juce::uint8 alpha) noexcept
    {
        // Keeps the RGB and replaces the alpha byte.
        return juce::Colour (c.getRed(), c.getGreen(), c.getBlue(), alpha);
    }
}

PanelStyle defaultPanelStyle()
{
    PanelStyle s;
    s.shadow1 = { juce::Colour (0x7A000000u), 52, 8.0f, 16.0f };
    s.shadow2 = { juce::Colour (0x3B000000u), 32, 4.0f, 5.0f };
    s.gradientTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    s.gradientBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    s.outline = juce::Colours::white.withAlpha (0.2f);
    s.topBand = juce::Colours::white.withAlpha (0.1f);
    s.bottomBand = juce::Colour (0x3D000000u);
    s.cornerRadius = 18.0f;
    s.outlineThickness = 1.0f;
    return s;
}

PanelStyle panelStyleFromColour (juce::Colour base)
{
    // The tints derive from the base colour's RGB with fixed alphas, so the base's own alpha has
    // no effect.
    PanelStyle s;
    s.shadow1 = { juce::Colour (0x4C000000u), 36, 5.0f, 10.0f };
    s.shadow2 = { withAlphaByte (base.brighter (0.24f), 0x24), 24, 2.0f, 2.0f };
    s.gradientTop = withAlphaByte (base.brighter (0.16f), 0xE6);
    s.gradientBottom = withAlphaByte (base.darker (0.24f), 0xD6);
    s.outline = juce::Colour (0x2EFFFFFFu);
    s.topBand = juce::Colour (0x08FFFFFFu);
    s.bottomBand = juce::Colour (0x2E000000u);
    s.cornerRadius = 18.0f;
    s.outlineThickness = 1.0f;
    return s;
}

juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    const int w = juce::jmax (width, 1);
    const int h = juce::jmax (height, 1);
    const int m = shadowMargin (blur);

    // Cleared to transparent, so the margin stays empty until the blur spreads into it.
    juce::Image image (juce::Image::ARGB, w + 2 * m, h + 2 * m, true);

    {
        // The Graphics is scoped so drawing ends before the blur rewrites the pixels.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) m, (float) m, (float) w, (float) h, cornerRadius);
    }

    // A blur below 2 is raised to 2 and one above 254 is cut to 254, while the margin still
    // follows the requested blur.
    if (image.getWidth() > 0 && image.getHeight() > 0 && blur > 0)
        applyStackBlur (image, juce::jlimit (2, stackblur::maxRadius, blur));

    return image;
}

const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    // The key is normalised first so requests that render the same image share it: sizes below 1
    // become 1 and a blur below 2 becomes 2.
    const ShadowKey key { juce::jmax (width, 1), juce::jmax (height, 1),
                          juce::roundToInt (cornerRadius * 100.0f), juce::jmax (blur, 2),
                          (int) colour.getARGB() };

    auto& cache = shadowCache();
    auto found = cache.find (key);

    // Rendered only on a miss; std::map keeps element addresses across later inserts, so the
    // returned reference lasts until clearShadowImageCache.
    if (found == cache.end())
        found = cache.emplace (key, renderShadowImage (key.width, key.height, cornerRadius, colour, key.blur)).first;

    return found->second;
}

std::size_t shadowImageCacheSize()
{
    return shadowCache().size();
}

void clearShadowImageCache()
{
    shadowCache().clear();
}

void drawPanelShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, const PanelShadow& shadow)
{
    // An invisible shadow returns before it touches the cache.
    if (shadow.colour.getAlpha() == 0)
        return;

    // Shadow shape size: bounds of 300 x 200 with spread 8 give 316 x 216, never below 1.
    const int sw = juce::jmax (1, juce::roundToInt (juce::jmax (bounds.getWidth() + 2.0f * shadow.spread, 0.0f)));
    const int sh = juce::jmax (1, juce::roundToInt (juce::jmax (bounds.getHeight() + 2.0f * shadow.spread, 0.0f)));

    const auto& image = getShadowImage (sw, sh, cornerRadius, shadow.colour, shadow.blur);

    // Uses the same blur floor as the key, so m equals the margin the cached image was rendered
    // with.
    const int m = shadowMargin (juce::jmax (shadow.blur, 2));
    const int px = juce::roundToInt (bounds.getX() - shadow.spread);
    const int py = juce::roundToInt (bounds.getY() - shadow.spread + shadow.offsetY);
    // Shifted back by the margin so the shape inside the image lands at (px, py): bounds at 0, 0
    // with spread 8, offsetY 16 and blur 52 put the image at -118, -102.
    const auto placement = juce::AffineTransform::translation ((float) (px - m), (float) (py - m));

    if (image.isNull() || g.getClipBounds().isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The image's alpha becomes the clip, and fillAll paints the current fill through it; the
    // saved state drops that clip afterwards.
    g.reduceClipRegion (image, placement);
    g.fillAll();
}

void drawStyledPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style)
{
    const float r = style.cornerRadius;
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    juce::Path shape;
    shape.addRoundedRectangle (x, y, w, h, r, r, true, true, true, true);

    juce::Graphics::ScopedSaveState state (g);
    // Clipping first keeps the shadows, which reach past the bounds, inside the panel, so they
    // show as inner shadows.
    g.reduceClipRegion (shape);

    drawPanelShadow (g, bounds, r, style.shadow1);
    drawPanelShadow (g, bounds, r, style.shadow2);

    // The body is painted over the shadows, which show only where its colours are translucent.
    g.setGradientFill (juce::ColourGradient (style.gradientTop, x, y, style.gradientBottom, x, y + h, false));
    g.fillRoundedRectangle (bounds, r);

    // The bands sit 1.5 px inside the edge, and the clip cuts their corners.
    const float ix = x + 1.5f, iy = y + 1.5f;
    const float iw = juce::jmax (w - 3.0f, 0.0f), ih = juce::jmax (h - 3.0f, 0.0f);
    const float cx = ix + iw / 2.0f;

    // For h = 200, ih = 197: the top band is 92 px tall, and the bottom band is 104 px tall and
    // starts at y + 94.5.
    const float tH = juce::jmin (ih, 0.46f * h);
    g.setGradientFill (juce::ColourGradient (style.topBand, cx, iy, style.topBand.withAlpha ((juce::uint8) 0), cx, iy + tH, false));
    g.fillRect (juce::Rectangle<float> (ix, iy, iw, tH));

    const float bH = juce::jmin (ih, 0.52f * h);
    const float by = iy + ih - bH;
    g.setGradientFill (juce::ColourGradient (style.bottomBand.withAlpha ((juce::uint8) 0), cx, by, style.bottomBand, cx, by + bH, false));
    g.fillRect (juce::Rectangle<float> (ix, by, iw, bH));

    g.setColour (style.outline);
    // Inset half a pixel so a 1 px stroke falls on whole pixels.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), r, style.outlineThickness);
}
