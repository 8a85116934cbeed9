/*
 * Tests the panel painting helpers. It checks the colours the two style factories produce, the
 * stack blur's lookup tables and pixel results, and that drawStyledPanel keeps paint within its
 * rounded rectangle while caching shadow images. It also checks where JoinedUnderlay draws a seam
 * between component pairs. Each test paints into a fresh, cleared ARGB image and reads pixels
 * back. The shadow cache is shared across calls, so cache tests compare counts relative to the
 * size at their start.
 */
#include "toolkit/lookandfeel/StackBlur.h"
#include "toolkit/lookandfeel/StyledPanel.h"
#include "toolkit/widgets/JoinedUnderlay.h"

#include <gtest/gtest.h>

namespace
{
    juce::Image paintPanel (int imageW, int imageH, juce::Rectangle<float> bounds, const PanelStyle& style)
    {
        // The image is cleared, so any pixel the panel does not touch reads as alpha 0.
        juce::Image image (juce::Image::ARGB, imageW, imageH, true);
        juce::Graphics g (image);
        drawStyledPanel (g, bounds, style);
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // Images of different sizes are never equal. Otherwise every pixel's full ARGB value must
        // match.
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    return false;

        return true;
    }

    PanelStyle shadowOnlyStyle (PanelShadow shadow)
    {
        // With every colour transparent, shadow2 is made transparent explicitly, so only shadow1
        // leaves any paint.
        PanelStyle s;   // every colour transparent
        s.shadow1 = shadow;
        s.shadow2.colour = juce::Colour (0x00000000u);
        return s;
    }
}

TEST (PanelStyle, FactoriesGiveTheDocumentedColours)
{
    const auto d = defaultPanelStyle();
    // Every value is pinned exactly. Changing either factory's colours, blurs or offsets means
    // updating these numbers.
    EXPECT_EQ (d.shadow1.colour.getARGB(), 0x7A000000u);
    EXPECT_EQ (d.shadow1.blur, 52);
    EXPECT_EQ (d.shadow2.colour.getARGB(), 0x3B000000u);
    EXPECT_EQ (d.shadow2.blur, 32);
    EXPECT_FLOAT_EQ (d.shadow2.spread, 4.0f);
    EXPECT_FLOAT_EQ (d.shadow2.offsetY, 5.0f);
    EXPECT_EQ (d.gradientTop.getARGB(), 0xDE0F0F12u);
    EXPECT_EQ (d.gradientBottom.getARGB(), 0xD1030305u);
    EXPECT_EQ (d.outline.getARGB(), 0x33FFFFFFu);
    EXPECT_EQ (d.topBand.getARGB(), 0x1AFFFFFFu);
    EXPECT_EQ (d.bottomBand.getARGB(), 0x3D000000u);

    // Derives a whole style from one opaque grey. Each derived colour and the 18 px corner radius
    // are pinned for this input.
    const auto c = panelStyleFromColour (juce::Colour (0xFF4C4C4Cu));
    EXPECT_EQ (c.shadow1.colour.getARGB(), 0x4C000000u);
    EXPECT_EQ (c.shadow2.colour.getARGB(), 0x246E6E6Eu);
    EXPECT_EQ (c.gradientTop.getARGB(), 0xE6646464u);
    EXPECT_EQ (c.gradientBottom.getARGB(), 0xD63D3D3Du);
    EXPECT_EQ (c.outline.getARGB(), 0x2EFFFFFFu);
    EXPECT_EQ (c.topBand.getARGB(), 0x08FFFFFFu);
    EXPECT_EQ (c.bottomBand.getARGB(), 0x2E000000u);
    EXPECT_FLOAT_EQ (c.cornerRadius, 18.0f);
}

TEST (StackBlur, TablesMatchThePublishedOnes)
{
    // Sample radii include the small ones and pairs where the multiplier jumps, such as 44 to 45
    // and 180 to 181, up to the largest radius, 254.
    const std::pair<int, std::uint32_t> multipliers[] = { { 0, 512 }, { 1, 512 }, { 2, 456 }, { 3, 512 }, { 4, 328 },
                                                          { 44, 259 }, { 45, 496 }, { 180, 257 }, { 181, 507 }, { 254, 259 } };
    for (auto [r, m] : multipliers)
        EXPECT_EQ (stackblur::multiplier (r), m) << "radius " << r;

    const std::pair<int, std::uint32_t> shifts[] = { { 0, 9 }, { 1, 11 }, { 2, 12 }, { 3, 13 }, { 4, 13 }, { 254, 24 } };
    for (auto [r, s] : shifts)
        EXPECT_EQ (stackblur::shift (r), s) << "radius " << r;
}

TEST (StackBlur, OpaqueWhiteStaysWhiteUpToTheLargestRadius)
{
    // At radius 254 a weighted sum times the multiplier passes 2^31: a signed
    // 32-bit accumulator turns white into garbage here.
    for (int radius : { 1, 2, 52, 200, 254, 400 })
    {
        // The image is not cleared on creation. The next line fills it with opaque white, so every
        // sample has a known input.
        juce::Image image (juce::Image::ARGB, 40, 30, false);
        image.clear (image.getBounds(), juce::Colours::white);
        applyStackBlur (image, radius);

        // Every seventh pixel in each direction is sampled, which is enough to catch a garbled
        // accumulator anywhere in the image.
        for (int y = 0; y < image.getHeight(); y += 7)
            for (int x = 0; x < image.getWidth(); x += 7)
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xFFFFFFFFu) << "radius " << radius << " at " << x << "," << y;
    }
}

TEST (StackBlur, EveryPixelFormatBlursItsChannelsAlikeAndSymmetrically)
{
    // One white pixel at the centre of a 21 by 21 image. With radius 4, the blur reaches centre +
    // 4 but not centre + 5.
    constexpr int size = 21, centre = 10, radius = 4;

    juce::Image single (juce::Image::SingleChannel, size, size, true);
    juce::Image rgb (juce::Image::RGB, size, size, true);
    juce::Image argb (juce::Image::ARGB, size, size, true);

    single.setPixelAt (centre, centre, juce::Colours::white);
    rgb.setPixelAt (centre, centre, juce::Colours::white);
    argb.setPixelAt (centre, centre, juce::Colours::white);

    applyStackBlur (single, radius);
    applyStackBlur (rgb, radius);
    applyStackBlur (argb, radius);

    const auto value = [&] (int x, int y) { return single.getPixelAt (x, y).getAlpha(); };

    // The value falls off from the centre, and it stops exactly one pixel beyond the radius.
    EXPECT_GT (value (centre, centre), value (centre + 1, centre));
    EXPECT_GT (value (centre + radius, centre), 0);
    EXPECT_EQ (value (centre + radius + 1, centre), 0);

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto v = value (x, y);
            // The single-channel result must be mirror-symmetric in x and in y, and unchanged when
            // transposed.
            ASSERT_EQ (v, value (size - 1 - x, y));
            ASSERT_EQ (v, value (x, size - 1 - y));
            ASSERT_EQ (v, value (y, x));

            const auto c = rgb.getPixelAt (x, y);
            // RGB blurs each colour channel exactly as the single-channel image blurs its one
            // channel.
            ASSERT_EQ (c.getRed(), v);
            ASSERT_EQ (c.getGreen(), v);
            ASSERT_EQ (c.getBlue(), v);

            const auto a = argb.getPixelAt (x, y);
            ASSERT_EQ (a.getAlpha(), v);
            ASSERT_EQ (a.getRed(), v == 0 ? 0 : 255);   // premultiplied white stays white once unpremultiplied
        }
    }
}

TEST (StyledPanel, NothingIsPaintedOutsideTheRoundedRectangle)
{
    // The panel spans x 30 to 190 and y 20 to 110, inside a 220 by 150 image.
    const juce::Rectangle<float> bounds (30.0f, 20.0f, 160.0f, 90.0f);
    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    const auto image = paintPanel (220, 150, bounds, style);

    juce::Path outside;
    // The allowed area is the panel grown by 1 px with a 13 px corner radius. Pixels whose centre
    // lies outside it must stay fully transparent, so no shadow spills past the panel.
    outside.addRoundedRectangle (bounds.expanded (1.0f), 13.0f);

    // Counts painted pixels more than 2 px inside the panel, so a panel that paints nothing also
    // fails.
    int inside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = image.getPixelAt (x, y).getAlpha();

            if (! outside.contains ((float) x + 0.5f, (float) y + 0.5f))
                ASSERT_EQ (alpha, 0) << x << "," << y;
            else if (bounds.reduced (2.0f).contains ((float) x, (float) y))
                inside += alpha > 0 ? 1 : 0;
        }
    }

    EXPECT_GT (inside, 0);

    // The shadows darken the panel's edge more than its body, and the lower
    // edge most (they are shifted down).
    const auto mid = image.getPixelAt (110, 65);
    // y = 107 is 3 px above the panel's bottom edge at 110.
    const auto bottom = image.getPixelAt (110, 107);
    EXPECT_GT (bottom.getAlpha(), 0);
    EXPECT_NE (mid.getARGB(), bottom.getARGB());
}

TEST (StyledPanel, BlurBelowTwoIsTheSameShadowAsBlurTwo)
{
    const juce::Rectangle<float> bounds (10.0f, 10.0f, 80.0f, 50.0f);
    // The fields given are colour, blur, then two floats. The only difference between the two
    // shadows is blur 1 against blur 2.
    const PanelShadow blur1 { juce::Colour (0x80000000u), 1, 3.0f, 4.0f };
    const PanelShadow blur2 { juce::Colour (0x80000000u), 2, 3.0f, 4.0f };

    EXPECT_TRUE (samePixels (paintPanel (100, 80, bounds, shadowOnlyStyle (blur1)),
                             paintPanel (100, 80, bounds, shadowOnlyStyle (blur2))));

    // getShadowImage returns a reference into the cache. The same address shows that blur 1 was
    // served blur 2's entry. The 86 by 56 size is the 80 by 50 bounds plus a 3 px spread on each
    // side.
    const auto& a = getShadowImage (86, 56, 18.0f, blur1.colour, 1);
    const auto& b = getShadowImage (86, 56, 18.0f, blur2.colour, 2);
    EXPECT_EQ (&a, &b);
    // The cached image is 10 px wider than the shape on each side: 86 + 20 = 106.
    EXPECT_EQ (a.getWidth(), 86 + 2 * 10);
}

TEST (StyledPanel, ShadowCacheKeepsOneImagePerSizeAndShadow)
{
    auto style = defaultPanelStyle();
    const auto before = shadowImageCacheSize();

    paintPanel (300, 200, { 10.0f, 10.0f, 200.0f, 120.0f }, style);
    // A new panel size adds two entries, one per shadow.
    EXPECT_EQ (shadowImageCacheSize(), before + 2);

    paintPanel (300, 200, { 10.0f, 10.0f, 200.0f, 120.0f }, style);
    // Moving a panel reuses the entries, because they depend on size and shadow, not position.
    paintPanel (300, 200, { 40.0f, 30.0f, 200.0f, 120.0f }, style);   // moved, same size
    EXPECT_EQ (shadowImageCacheSize(), before + 2);

    paintPanel (300, 200, { 10.0f, 10.0f, 201.0f, 120.0f }, style);
    // One pixel more in width adds another two entries.
    EXPECT_EQ (shadowImageCacheSize(), before + 4);

    // Both shadows now have zero alpha, so no entries are added even for a new size of 150 by 100.
    style.shadow1.colour = juce::Colour (0x00000000u);
    style.shadow2.colour = juce::Colour (0x00FFFFFFu);
    const auto image = paintPanel (300, 200, { 10.0f, 10.0f, 150.0f, 100.0f }, style);
    EXPECT_EQ (shadowImageCacheSize(), before + 4);
    EXPECT_GT (image.getPixelAt (80, 60).getAlpha(), 0);   // the body is still painted
}

TEST (StyledPanel, ShadowIsDrawnInTheCurrentFillAtTheShadowsAlpha)
{
    const juce::Rectangle<float> bounds (10.0f, 10.0f, 80.0f, 60.0f);
    // The shape is 20 px larger than the panel on every side, with no vertical offset.
    const auto style = shadowOnlyStyle ({ juce::Colour (0x80FF0000u), 8, 20.0f, 0.0f });

    juce::Image image (juce::Image::ARGB, 100, 80, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::blue);
        drawStyledPanel (g, bounds, style);
    }

    // The shape exceeds the panel by 20 px, so the panel's centre is fully
    // inside the shadow: blue (the context's fill) at the colour's alpha.
    const auto centre = image.getPixelAt (50, 40);
    // The shadow takes only its alpha from the shadow colour. Its colour is the context's current
    // fill, so the shadow's red does not appear and the fill's blue does.
    EXPECT_NEAR (centre.getAlpha(), 0x80, 1);
    EXPECT_EQ (centre.getRed(), 0);
    EXPECT_EQ (centre.getBlue(), 255);
}

TEST (StyledPanel, NarrowPanelStillPaintsBodyAndOutline)
{
    // Shadows are off, the corners are square, the body is solid red and both bands are white.
    // Only the body and the outline can affect the sampled pixel.
    auto style = defaultPanelStyle();
    style.shadow1.colour = style.shadow2.colour = juce::Colour (0x00000000u);
    style.cornerRadius = 0.0f;
    style.gradientTop = style.gradientBottom = juce::Colours::red;
    style.topBand = style.bottomBand = juce::Colours::white;

    // 2 px wide: the bands have no width, so the body's red is not lightened.
    const auto image = paintPanel (10, 40, { 4.0f, 0.0f, 2.0f, 40.0f }, style);
    const auto c = image.getPixelAt (4, 20);
    EXPECT_EQ (c.getRed(), 255);
    // Full red with green below 80 shows the body is red, with only a little lightening from
    // elsewhere.
    EXPECT_LT (c.getGreen(), 80);
}

TEST (JoinedUnderlay, PaintsASeamOnlyForPairsThatTouchEdgeToEdge)
{
    // left is fixed at x 20 to 50 and y 10 to 30. Each case moves right, or changes its height,
    // relative to that edge.
    struct Case { juce::Rectangle<int> right; bool seam; };
    const Case cases[] = {
        { { 50, 10, 30, 20 }, true },    // touches
        { { 51, 10, 30, 20 }, false },   // one pixel gap
        { { 50, 11, 30, 20 }, false },   // shifted down
        { { 50, 10, 30, 19 }, false },   // other height
    };

    for (const auto& c : cases)
    {
        juce::Component parent, left, right;
        parent.setBounds (0, 0, 100, 40);
        left.setBounds (20, 10, 30, 20);
        right.setBounds (c.right);
        parent.addAndMakeVisible (left);
        parent.addAndMakeVisible (right);

        wexRescale::JoinedUnderlay underlay;
        underlay.setBounds (parent.getLocalBounds());
        underlay.seamColour = juce::Colour (0xFF383838u);
        // Pair 1 is judged by the case. Pair 2 has a null partner and must paint nothing in any
        // case.
        underlay.pairs[1] = { &left, &right };
        underlay.pairs[2] = { &left, nullptr };

        juce::Image image (juce::Image::ARGB, 100, 40, true);
        juce::Graphics g (image);
        underlay.paintEntireComponent (g, false);

        SCOPED_TRACE (c.right.toString().toStdString());
        // A seam is 2 px wide, covering x 49 and 50, and spans rows 10 to 29 exactly. Pixels at x
        // 48, at x 51 and at row 30 stay transparent.
        EXPECT_EQ (image.getPixelAt (49, 15).getARGB(), c.seam ? 0xFF383838u : 0u);
        EXPECT_EQ (image.getPixelAt (50, 29).getARGB(), c.seam ? 0xFF383838u : 0u);
        EXPECT_EQ (image.getPixelAt (48, 15).getARGB(), 0u);
        EXPECT_EQ (image.getPixelAt (51, 15).getARGB(), 0u);
        EXPECT_EQ (image.getPixelAt (49, 30).getARGB(), 0u);
    }
}
