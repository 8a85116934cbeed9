// Draws the editor's bitmaps: the window background, the rotating knob images,
// the two drive-slider thumbs and the design grid.
//
//   pikfold_image_generator [folder]          writes the PNGs (default: resources/images)
//   pikfold_image_generator --check [folder]  exits 1 unless the files there are byte-identical
//                                             to what this program draws now
//   pikfold_image_generator --preview file    writes a mock-up of the editor at 200 % (knobs,
//                                             thumbs and captions placed on the background)
//
// Every bitmap is drawn at twice the size it covers in the editor at 100 %, so
// the 200 % interface shows it pixel for pixel. Knobs are drawn rotationally
// symmetric except for their pointer (12 o'clock): the look-and-feel turns the
// whole image about its centre, so any light or shadow that is not symmetric
// would turn with it. Scales, grooves, panels and the logo are static and live
// in the background; captions and values are drawn by the editor on top.

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>
#include <map>

namespace
{

//==============================================================================
namespace Colours
{
    // Accent and neutral colours shared by the knobs, thumbs, logo, grid and preview.
    const juce::Colour purple    { 0xff821782 };
    const juce::Colour pink      { 0xffd366ac };
    const juce::Colour darkGrey  { 0xff2d2d2d };
    const juce::Colour lightGrey { 0xffe6e7e8 };

    // The HI band's accent: a blue of the purple's depth.
    const juce::Colour blue      { 0xff2a6db0 };

    // The window fill runs from windowTop at y 64 to windowBottom at the bottom edge, y 528.
    const juce::Colour windowTop    { 0xff1f1f1f };
    const juce::Colour windowBottom { 0xff171717 };
    // Fill of the 64-pixel strip behind the top-bar buttons.
    const juce::Colour topBar       { 0xff121212 };
    const juce::Colour panel        { 0xff242424 };
    const juce::Colour panelEdge    { 0xff303030 };
    // Fill of the slider grooves and of the meter well.
    const juce::Colour well         { 0xff0e0e0e };
    // Colour of the knob-scale ticks, the meter marks and the slider end stops; major ticks use a
    // brighter version.
    const juce::Colour tick         { 0xff4a4a4a };
}

// For example, the 896 by 528 background becomes a 1792 by 1056 bitmap, and a 208-pixel big knob
// becomes 416 pixels square.
constexpr float pixelScale = 2.0f;   // bitmap pixels per editor pixel at 100 %
// Angles run clockwise from 12 o'clock, because getPointOnCircumference uses sin for x and minus
// cos for y. rotaryStart is -0.8π (-144°, near 7 o'clock) and rotaryEnd is +0.8π (near 5 o'clock),
// a 288° sweep with proportion 0.5 at 12 o'clock.
constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f - juce::MathConstants<float>::twoPi;
constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f - juce::MathConstants<float>::twoPi;

juce::File sourceRoot()
{
    // The root comes from the PIKFOLD_SOURCE_DIR macro, so the fonts and the default output folder
    // do not depend on the working directory.
    return juce::File (PIKFOLD_SOURCE_DIR);
}

// Returns a null pointer when the file cannot be read; Fonts::valid reports that case.
juce::Typeface::Ptr loadTypeface (const juce::String& fileName)
{
    juce::MemoryBlock data;

    if (! sourceRoot().getChildFile ("resources/fonts").getChildFile (fileName).loadFileAsData (data))
        return {};

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Each Fonts object loads the three font files from disk when it is built.
struct Fonts
{
    juce::Typeface::Ptr jostBlack = loadTypeface ("JostBlack.ttf");
    juce::Typeface::Ptr montserratMedium = loadTypeface ("MontserratMedium.ttf");
    juce::Typeface::Ptr montserratBold = loadTypeface ("MontserratBold.ttf");

    bool valid() const { return jostBlack != nullptr && montserratMedium != nullptr && montserratBold != nullptr; }
};

// The true argument clears the image to transparent, so everything outside the drawn shapes stays
// transparent in the PNG.
juce::Image makeImage (int width, int height)
{
    // A software image: the drawing must not depend on a display.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

/** Text drawn as glyph outlines, with extra letter spacing in editor pixels. */
void drawSpacedText (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                     float x, float baseline, float tracking)
{
    // Each character is laid out on its own, and the pen moves by that character's width plus the
    // tracking. Pair kerning is therefore lost, but the spacing matches spacedTextWidth exactly.
    juce::GlyphArrangement glyphs;
    float pen = x;

    for (auto c : text)
    {
        const juce::String letter = juce::String::charToString (c);
        glyphs.addLineOfText (font, letter, pen, baseline);
        pen += font.getStringWidthFloat (letter) + tracking;
    }

    glyphs.draw (g);
}

// Adds each letter's width plus the tracking, then drops the tracking after the last letter; for
// example, "HI" measures width(H) + tracking + width(I).
float spacedTextWidth (const juce::Font& font, const juce::String& text, float tracking)
{
    float width = 0.0f;

    for (auto c : text)
        width += font.getStringWidthFloat (juce::String::charToString (c)) + tracking;

    return width - tracking;
}

//==============================================================================
// Knobs

struct KnobStyle
{
    juce::Colour ring;          // outer ring
    juce::Colour face;          // the flat middle that carries the value read-out
    juce::Colour pointer;
    bool ringed = true;         // false: one flat disc (the legacy knobs)
};

/** A soft round shadow, centred, so it stays put when the image turns. */
void drawRoundShadow (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius, float alpha)
{
    // The last argument, true, makes the gradient radial. The alpha stays solid from the centre
    // out to innerRadius, then fades to fully transparent at outerRadius, the edge of the filled
    // ellipse.
    juce::ColourGradient shade (juce::Colours::black.withAlpha (alpha), centre.x, centre.y,
                                juce::Colours::black.withAlpha (0.0f), centre.x + outerRadius, centre.y, true);
    shade.addColour (innerRadius / outerRadius, juce::Colours::black.withAlpha (alpha));
    g.setGradientFill (shade);
    g.fillEllipse (juce::Rectangle<float> (outerRadius * 2.0f, outerRadius * 2.0f).withCentre (centre));
}

// Radial fill with the inner colour at the centre and the outer colour at the rim.
void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner, juce::Colour outer)
{
    juce::ColourGradient fill (inner, centre.x, centre.y, outer, centre.x + radius, centre.y, true);
    g.setGradientFill (fill);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

// drawEllipse strokes along the given radius, so half the thickness lies outside it.
void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), thickness);
}

// Every layer is a concentric circle, so only the pointer changes when the image turns. All sizes
// are fractions of half the image, so one function serves every knob size.
juce::Image drawKnob (int size, const KnobStyle& style)
{
    auto image = makeImage (size, size);
    juce::Graphics g (image);

    const float half = (float) size * 0.5f;
    const juce::Point<float> c (half, half);

    // The shadow is solid out to 84 % of the half-size and fades to nothing at the image edge,
    // under every other layer.
    drawRoundShadow (g, c, half * 0.84f, half, 0.55f);

    if (style.ringed)
    {
        // Accent ring with a fine bevel on both edges.
        const float ringOuter = half * 0.90f;
        const float ringInner = half * 0.74f;

        fillDisc (g, c, ringOuter, style.ring.brighter (0.25f), style.ring.darker (0.35f));
        // A fine highlight just inside the ring's outer edge.
        strokeCircle (g, c, ringOuter - half * 0.01f, half * 0.02f, juce::Colours::white.withAlpha (0.10f));

        // Groove between ring and face.
        fillDisc (g, c, ringInner + half * 0.025f, juce::Colour (0xff101010), juce::Colour (0xff141414));

        // Face: nearly flat, a little lighter in the middle.
        fillDisc (g, c, ringInner, style.face.brighter (0.12f), style.face.darker (0.10f));
        // A fine highlight just inside the face's edge, the inner bevel of the groove.
        strokeCircle (g, c, ringInner - half * 0.008f, half * 0.016f, juce::Colours::white.withAlpha (0.07f));

        // Pointer: a rounded bar across the ring, reaching into the face.
        const float w = juce::jmax (2.0f, half * 0.075f);
        // Example for the 160-pixel small knob (half 80): ringOuter is 72, ringInner is 59.2, w is
        // max(2, 6) = 6, top is 11.6 and bottom is 33.6. This gives a 6 by 22 bar centred on x 80
        // that crosses the ring and ends 12.8 pixels into the face.
        const float top = half - ringOuter + half * 0.045f;
        const float bottom = half - ringInner + half * 0.16f;
        const juce::Rectangle<float> bar (half - w * 0.5f, top, w, bottom - top);

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // A slightly larger dark copy behind the bar serves as its outline.
        g.fillRoundedRectangle (bar.expanded (half * 0.012f), w * 0.5f);
        g.setColour (style.pointer);
        g.fillRoundedRectangle (bar, w * 0.5f);
    }
    else
    {
        // Legacy knobs are one flat disc with an outline in the ring colour. For the 128-pixel
        // legacy image (half 64) the radius is 55.04, and the pointer is 5.12 wide, starts 15.36
        // from the top and is 21.76 long.
        const float radius = half * 0.86f;

        fillDisc (g, c, radius, style.face.brighter (0.10f), style.face.darker (0.12f));
        strokeCircle (g, c, radius - half * 0.01f, half * 0.02f, style.ring);

        // jmax keeps the pointer at least 2 pixels wide on very small images.
        const float w = juce::jmax (2.0f, half * 0.08f);
        const float top = half - radius + half * 0.10f;
        const juce::Rectangle<float> bar (half - w * 0.5f, top, w, half * 0.34f);

        g.setColour (style.pointer);
        g.fillRoundedRectangle (bar, w * 0.5f);
    }

    return image;
}

//==============================================================================
// Slider thumbs: 40 by 46 in the editor. The thumb is round and kept to the
// middle of that box: the slider's caption begins 38 pixels below its top.

juce::Image drawThumb (juce::Colour accent)
{
    // The bitmap is 80 by 92; the scale transform lets every later coordinate be given in editor
    // pixels.
    const int width = (int) (40 * pixelScale), height = (int) (46 * pixelScale);
    auto image = makeImage (width, height);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));

    // The centre of the 40 by 46 box.
    const juce::Point<float> c (20.0f, 23.0f);

    // The shadow sits one pixel lower than the thumb and reaches 4 pixels past the thumb's radius
    // of 13.
    drawRoundShadow (g, c.translated (0.0f, 1.0f), 11.0f, 17.0f, 0.55f);

    // Layers from the outside in: accent ring (13), dark groove (9.4), grey face (8.8) and light
    // centre dot (2.4). Each smaller disc covers the middle of the one before, leaving a 3.6-pixel
    // accent band.
    fillDisc (g, c, 13.0f, accent.brighter (0.3f), accent.darker (0.3f));
    strokeCircle (g, c, 12.7f, 0.6f, juce::Colours::white.withAlpha (0.18f));
    fillDisc (g, c, 9.4f, juce::Colour (0xff121212), juce::Colour (0xff161616));
    fillDisc (g, c, 8.8f, Colours::darkGrey.brighter (0.15f), Colours::darkGrey.darker (0.1f));
    fillDisc (g, c, 2.4f, Colours::lightGrey, Colours::lightGrey.darker (0.15f));

    return image;
}

//==============================================================================
// Background: 896 by 528 in the editor.

struct Knob { juce::Rectangle<float> bounds; bool big; };

// Bounds are in editor pixels. drawPreview picks these knobs by index, so their order matters. The
// big ones are 208 wide, the size drawAll draws big knob bitmaps at.
const std::vector<Knob> lowKnobs {
    { { 48, 112, 80, 80 }, false }, { { 48, 240, 80, 80 }, false }, { { 48, 368, 80, 80 }, false },
    { { 152, 112, 208, 208 }, true } };

// hiKnobs[0] is the big HI knob, which drawPreview places with a blue big bitmap.
const std::vector<Knob> hiKnobs {
    { { 536, 112, 208, 208 }, true }, { { 768, 240, 80, 80 }, false }, { { 768, 368, 80, 80 }, false } };

const Knob outputKnob { { 408, 368, 80, 80 }, false };

// The output panel sits between the LOW and HI panels, under the meter.
const juce::Rectangle<float> lowPanel (16, 72, 368, 440), outputPanel (392, 356, 112, 156), hiPanel (512, 72, 368, 440);
const juce::Rectangle<float> meterBounds (425, 76, 48, 272);
// Both sliders are 46 tall, the height of a thumb, and 224 wide.
const juce::Rectangle<float> lowSlider (144, 392, 224, 46), hiSlider (528, 392, 224, 46);

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent)
{
    const float radius = 12.0f;

    // Drop shadow.
    for (int i = 6; i >= 1; --i)
    {
        // Six layers at 5 % alpha, each one pixel larger per step and 2 pixels lower than the
        // panel. They all overlap next to the panel, so the shadow is darkest at the panel's edge
        // and fades outward.
        g.setColour (juce::Colours::black.withAlpha (0.05f));
        g.fillRoundedRectangle (area.expanded ((float) i).translated (0.0f, 2.0f), radius + (float) i);
    }

    // A vertical gradient from a lighter top edge to a darker bottom edge of the panel.
    juce::ColourGradient fill (Colours::panel.brighter (0.06f), 0.0f, area.getY(),
                               Colours::panel.darker (0.12f), 0.0f, area.getBottom(), false);
    g.setGradientFill (fill);
    g.fillRoundedRectangle (area, radius);

    g.setColour (Colours::panelEdge);
    // Reduced by half a pixel so the 1-pixel edge lies inside the panel's bounds.
    g.drawRoundedRectangle (area.reduced (0.5f), radius, 1.0f);

    // A transparent accent, as given for the output panel, skips the accent line.
    if (! accent.isTransparent())
    {
        // A short accent line centred on the top edge.
        const auto line = juce::Rectangle<float> (area.getWidth() * 0.5f, 2.0f)
                              .withCentre ({ area.getCentreX(), area.getY() + 1.0f });
        // The gradient is transparent at both ends of the line and strongest at its middle.
        juce::ColourGradient glow (accent.withAlpha (0.0f), line.getX(), 0.0f,
                                   accent.withAlpha (0.0f), line.getRight(), 0.0f, false);
        glow.addColour (0.5, accent.brighter (0.3f));
        g.setGradientFill (glow);
        g.fillRoundedRectangle (line, 1.0f);
    }
}

void drawSectionTag (juce::Graphics& g, const Fonts& fonts, juce::Rectangle<float> panelArea,
                     const juce::String& text, juce::Colour accent)
{
    // The text starts 16 pixels in from the panel's left and its baseline sits 24 below the
    // panel's top; for LOW that is x 32 and baseline 96.
    const auto font = juce::Font (fonts.montserratBold).withHeight (11.0f);
    const float tracking = 2.4f;
    const float width = spacedTextWidth (font, text, tracking);
    const float x = panelArea.getX() + 16.0f;
    const float baseline = panelArea.getY() + 24.0f;

    g.setColour (accent.brighter (0.45f));
    drawSpacedText (g, font, text, x, baseline, tracking);

    g.setColour (accent.withAlpha (0.55f));
    // A 24-pixel rule starting 8 pixels after the text, 4 pixels above the baseline.
    g.fillRect (juce::Rectangle<float> (x + width + 8.0f, baseline - 4.0f, 24.0f, 1.0f));
}

/** The scale around a knob: the look-and-feel turns the knob from 7 to 5 o'clock. */
void drawKnobScale (juce::Graphics& g, const Knob& knob, juce::Colour accent)
{
    const auto c = knob.bounds.getCentre();
    const float r = knob.bounds.getWidth() * 0.5f;
    // Big knobs get 40 steps: 41 ticks, a major one at every fifth, 9 majors in all. Small knobs
    // get 10 steps: 11 ticks, with majors at 0, 5 and 10.
    const int steps = knob.big ? 40 : 10;

    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        // Uses the same start and end angles the knob images are turned with, so tick i lines up
        // with the pointer at proportion i / steps.
        const float angle = rotaryStart + t * (rotaryEnd - rotaryStart);
        const bool major = knob.big ? (i % 5 == 0) : (i % 5 == 0);
        // The first and last ticks take the accent colour, marking the two ends of the travel.
        const bool end = (i == 0 || i == steps);

        // Ticks begin just outside the knob bounds. For a big knob (r 104) they start at 108 and
        // reach 117 for majors and 113 for minors.
        const float inner = r + (knob.big ? 4.0f : 3.0f);
        const float outer = inner + (knob.big ? (major ? 9.0f : 5.0f) : (major ? 5.0f : 3.0f));
        const float thickness = knob.big ? (major ? 2.0f : 1.2f) : (major ? 1.6f : 1.2f);

        const auto from = c.getPointOnCircumference (inner, angle);
        const auto to = c.getPointOnCircumference (outer, angle);

        g.setColour (end ? accent.brighter (0.2f) : (major ? Colours::tick.brighter (0.3f) : Colours::tick));
        g.drawLine ({ from, to }, thickness);
    }
}

void drawSliderGroove (juce::Graphics& g, juce::Rectangle<float> slider, juce::Colour accent)
{
    // The thumb (40 wide) travels over the whole slider; its mark moves from
    // x + 20 to x + width - 20.
    const float y = slider.getCentreY();
    // The groove is inset 16 from each end, 4 pixels beyond the mark's limits of 20. For lowSlider
    // the centre line is y 415 and the groove runs from x 160 to x 352.
    const float left = slider.getX() + 16.0f, right = slider.getRight() - 16.0f;
    const juce::Rectangle<float> groove (left, y - 3.0f, right - left, 6.0f);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A dark copy one pixel larger behind the well serves as its outline.
    g.fillRoundedRectangle (groove.expanded (1.0f), 4.0f);
    g.setColour (Colours::well);
    g.fillRoundedRectangle (groove, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // A faint line one pixel below the groove acts as a lower bevel.
    g.drawLine (groove.getX() + 3.0f, groove.getBottom() + 1.0f, groove.getRight() - 3.0f, groove.getBottom() + 1.0f, 1.0f);

    // A faint accent running along the groove, strongest at the far end.
    juce::ColourGradient glow (accent.withAlpha (0.0f), groove.getX(), 0.0f,
                               accent.withAlpha (0.55f), groove.getRight(), 0.0f, false);
    g.setGradientFill (glow);
    // The accent strip is inset inside the groove so the dark well still shows around it.
    g.fillRoundedRectangle (groove.reduced (1.5f, 2.0f), 1.0f);

    // End stops.
    g.setColour (Colours::tick.brighter (0.2f));

    // End stops are drawn at the mark's two extreme positions, from 12 to 7 pixels above the
    // groove's centre line.
    for (float x : { slider.getX() + 20.0f, slider.getRight() - 20.0f })
        g.fillRoundedRectangle (x - 0.75f, y - 12.0f, 1.5f, 5.0f, 0.75f);
}

void drawMeterWell (juce::Graphics& g, juce::Rectangle<float> meter)
{
    // The well is 4 pixels larger than the meter on every side.
    const auto well = meter.expanded (4.0f, 4.0f);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (well.expanded (1.0f), 9.0f);
    g.setColour (Colours::well);
    g.fillRoundedRectangle (well, 8.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (well.reduced (0.5f), 8.0f, 1.0f);

    // dB marks on both sides: one mark per sixth of the travel.
    g.setColour (Colours::tick);

    for (int i = 0; i <= 6; ++i)
    {
        // Seven marks (0 to 6) run from 4 below the meter's top to 4 above its bottom; for
        // meterBounds that is y 80 to y 344, one every 44 pixels.
        const float y = meter.getY() + 4.0f + (meter.getHeight() - 8.0f) * (float) i / 6.0f;
        g.fillRect (juce::Rectangle<float> (well.getX() - 7.0f, y - 0.5f, 4.0f, 1.0f));
        g.fillRect (juce::Rectangle<float> (well.getRight() + 3.0f, y - 0.5f, 4.0f, 1.0f));
    }
}

void drawLogo (juce::Graphics& g, const Fonts& fonts)
{
    // The top-left hit area (32, 0, 128, 64) opens the links panel; the logo fills it.
    const juce::Rectangle<float> area (32, 0, 128, 64);

    // Both words share one font and baseline, with "FOLD" placed right after "pik"; the pair is
    // centred in the area by their summed width.
    auto word = juce::Font (fonts.jostBlack).withHeight (30.0f);
    const float pikWidth = word.getStringWidthFloat ("pik");
    const float foldWidth = word.getStringWidthFloat ("FOLD");
    const float total = pikWidth + foldWidth;
    const float x = area.getCentreX() - total * 0.5f;
    const float baseline = 36.0f;

    juce::GlyphArrangement pik, fold;
    pik.addLineOfText (word, "pik", x, baseline);
    fold.addLineOfText (word, "FOLD", x + pikWidth, baseline);

    g.setColour (Colours::lightGrey);
    pik.draw (g);

    // The gradient spans only the width of "FOLD", from pink at its left to a brighter purple at
    // its right.
    juce::ColourGradient accent (Colours::pink, x + pikWidth, 0.0f, Colours::purple.brighter (0.4f), x + total, 0.0f, false);
    g.setGradientFill (accent);
    fold.draw (g);

    const auto maker = juce::Font (fonts.montserratMedium).withHeight (8.5f);
    const juce::String byLine ("BY WEXLAB");
    const float tracking = 2.6f;
    const float byWidth = spacedTextWidth (maker, byLine, tracking);

    g.setColour (Colours::lightGrey.withAlpha (0.55f));
    // The byline is centred on the same axis as the word, at baseline 50.
    drawSpacedText (g, maker, byLine, area.getCentreX() - byWidth * 0.5f, 50.0f, tracking);
}

juce::Image drawBackground (const Fonts& fonts)
{
    // Everything is drawn in editor coordinates under the 2x transform. Later calls paint over
    // earlier ones: window, top bar, logo, panels, tags, scales, grooves, then the meter well.
    auto image = makeImage ((int) (896 * pixelScale), (int) (528 * pixelScale));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));

    // Window.
    g.setGradientFill (juce::ColourGradient (Colours::windowTop, 0.0f, 64.0f, Colours::windowBottom, 0.0f, 528.0f, false));
    g.fillRect (juce::Rectangle<float> (0, 0, 896, 528));

    // Top bar: the preset, A/B, advanced and bypass buttons sit on it.
    g.setColour (Colours::topBar);
    g.fillRect (juce::Rectangle<float> (0, 0, 896, 64));
    // A black line on the bar's last row and a faint white one on the row below separate the bar
    // from the window.
    g.setColour (juce::Colours::black);
    g.fillRect (juce::Rectangle<float> (0, 63, 896, 1));
    g.setColour (juce::Colours::white.withAlpha (0.04f));
    g.fillRect (juce::Rectangle<float> (0, 64, 896, 1));

    drawLogo (g, fonts);

    // Sections.
    drawPanel (g, lowPanel, Colours::purple);
    // With a transparent accent the output panel gets no accent line.
    drawPanel (g, outputPanel, juce::Colours::transparentBlack);
    drawPanel (g, hiPanel, Colours::blue);

    drawSectionTag (g, fonts, lowPanel, "LOW", Colours::purple);
    drawSectionTag (g, fonts, hiPanel, "HI", Colours::blue);

    for (auto& knob : lowKnobs)
        drawKnobScale (g, knob, Colours::purple);

    for (auto& knob : hiKnobs)
        drawKnobScale (g, knob, Colours::blue);

    // The output knob's end ticks use a darkened light grey in place of a band accent.
    drawKnobScale (g, outputKnob, Colours::lightGrey.darker (0.3f));

    drawSliderGroove (g, lowSlider, Colours::purple);
    drawSliderGroove (g, hiSlider, Colours::blue);

    drawMeterWell (g, meterBounds);

    return image;
}

//==============================================================================
// Design grid: the editor's 8-pixel grid and the bounds of its main controls,
// as an overlay for layout work. Not shown by the plug-in.

juce::Image drawGrid()
{
    // Lines every 8 editor pixels, stronger on every 64th. Each line is 0.5 editor pixels wide,
    // one bitmap pixel at the 2x scale.
    auto image = makeImage ((int) (896 * pixelScale), (int) (528 * pixelScale));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));

    for (int x = 0; x <= 896; x += 8)
    {
        g.setColour (Colours::pink.withAlpha (x % 64 == 0 ? 0.45f : 0.15f));
        g.fillRect (juce::Rectangle<float> ((float) x, 0.0f, 0.5f, 528.0f));
    }

    for (int y = 0; y <= 528; y += 8)
    {
        g.setColour (Colours::pink.withAlpha (y % 64 == 0 ? 0.45f : 0.15f));
        g.fillRect (juce::Rectangle<float> (0.0f, (float) y, 896.0f, 0.5f));
    }

    g.setColour (Colours::lightGrey.withAlpha (0.8f));

    // Outlines the control bounds from the same tables the background uses, so the overlay follows
    // any change to them.
    for (auto* list : { &lowKnobs, &hiKnobs })
        for (auto& knob : *list)
            g.drawRect (knob.bounds, 1.0f);

    g.drawRect (outputKnob.bounds, 1.0f);
    g.drawRect (lowSlider, 1.0f);
    g.drawRect (hiSlider, 1.0f);
    g.drawRect (meterBounds, 1.0f);
    g.drawRect (juce::Rectangle<float> (0, 0, 896, 64), 1.0f);

    return image;
}

//==============================================================================
std::map<juce::String, juce::Image> drawAll (const Fonts& fonts)
{
    // Each style gives ring, face and pointer colours; the two legacy styles also set ringed to
    // false.
    const KnobStyle purple { Colours::purple, Colours::darkGrey, Colours::lightGrey };
    const KnobStyle blue { Colours::blue, Colours::darkGrey, Colours::lightGrey };
    const KnobStyle white { juce::Colour (0xffbfc0c2), Colours::lightGrey, Colours::darkGrey };
    const KnobStyle legacyWhite { juce::Colour (0xffa9aaac), Colours::lightGrey, Colours::darkGrey, false };
    const KnobStyle legacyBlack { juce::Colour (0xff4a4a4a), juce::Colour (0xff1a1a1a), Colours::lightGrey, false };

    // Bitmap sizes: 416, 160 and 128 pixels square.
    const int big = (int) (208 * pixelScale), small = (int) (80 * pixelScale), legacy = (int) (64 * pixelScale);

    // The keys are the output file names; the map keeps them sorted, so files are written and
    // checked in name order.
    std::map<juce::String, juce::Image> images;
    images["PF_BG.png"] = drawBackground (fonts);
    images["PF_KNOB_BLUE_BIG.png"] = drawKnob (big, blue);
    images["PF_KNOB_BLUE_SMALL.png"] = drawKnob (small, blue);
    images["PF_KNOB_PURPLE_BIG.png"] = drawKnob (big, purple);
    images["PF_KNOB_PURPLE_SMALL.png"] = drawKnob (small, purple);
    images["PF_KNOB_WHITE_SMALL.png"] = drawKnob (small, white);
    images["PF_SLIDER_BLUE.png"] = drawThumb (Colours::blue);
    images["PF_SLIDER_PURPLE.png"] = drawThumb (Colours::purple);
    images["pikFOLD Grid.png"] = drawGrid();
    images["pikF_KNOB_BLACK.png"] = drawKnob (legacy, legacyBlack);
    images["pikF_KNOB_WHITE.png"] = drawKnob (legacy, legacyWhite);
    return images;
}

/** The bitmaps placed as the editor places them, with its captions: for judging the design. */
juce::Image drawPreview (const Fonts& fonts, std::map<juce::String, juce::Image>& images)
{
    // Works on a copy, so the background image in the map stays unchanged.
    auto preview = images["PF_BG.png"].createCopy();
    juce::Graphics g (preview);
    g.addTransform (juce::AffineTransform::scale (pixelScale));

    // Turns the knob about its own centre, scales it to fit the bounds and centres it there. Under
    // the 2x transform a 416-pixel big knob gets s = 0.5 and lands pixel for pixel. Proportion 0.5
    // gives angle 0, pointer at 12 o'clock; 0.62 gives about +35°.
    auto placeKnob = [&] (const juce::String& name, juce::Rectangle<float> bounds, float proportion)
    {
        const auto& knob = images[name];
        const float angle = rotaryStart + proportion * (rotaryEnd - rotaryStart);
        const float s = juce::jmin (bounds.getWidth() / (float) knob.getWidth(), bounds.getHeight() / (float) knob.getHeight());
        g.drawImageTransformed (knob, juce::AffineTransform::rotation (angle, (float) knob.getWidth() * 0.5f, (float) knob.getHeight() * 0.5f)
                                          .scaled (s)
                                          .translated (bounds.getX() + (bounds.getWidth() - s * (float) knob.getWidth()) * 0.5f,
                                                       bounds.getY() + (bounds.getHeight() - s * (float) knob.getHeight()) * 0.5f));
    };

    auto caption = [&] (const juce::String& text, juce::Rectangle<float> area, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (juce::Font (fonts.jostBlack).withHeight (28.0f));
        g.drawText (text, area, juce::Justification::centred, false);
    };

    auto placeThumb = [&] (const juce::String& name, juce::Rectangle<float> slider, float proportion)
    {
        // The thumb's left edge moves over the slider width minus the 40-pixel thumb, floored to
        // whole editor pixels. lowSlider at 0.35 gives 144 + floor(64.4) = 208; 1.0 puts the HI
        // thumb at its right end.
        const float x = slider.getX() + std::floor (proportion * (slider.getWidth() - 40.0f));
        g.drawImage (images[name], juce::Rectangle<float> (x, slider.getY() + std::floor ((slider.getHeight() - 46.0f) * 0.5f), 40.0f, 46.0f));
    };

    placeKnob ("PF_KNOB_PURPLE_SMALL.png", lowKnobs[0].bounds, 0.3f);
    placeKnob ("PF_KNOB_PURPLE_SMALL.png", lowKnobs[1].bounds, 0.0f);
    placeKnob ("PF_KNOB_PURPLE_SMALL.png", lowKnobs[2].bounds, 1.0f);
    placeKnob ("PF_KNOB_PURPLE_BIG.png", lowKnobs[3].bounds, 0.5f);
    placeKnob ("PF_KNOB_BLUE_BIG.png", hiKnobs[0].bounds, 0.62f);
    placeKnob ("PF_KNOB_BLUE_SMALL.png", hiKnobs[1].bounds, 0.5f);
    placeKnob ("PF_KNOB_BLUE_SMALL.png", hiKnobs[2].bounds, 1.0f);
    placeKnob ("PF_KNOB_WHITE_SMALL.png", outputKnob.bounds, 0.5f);

    caption ("RESO", { 32, 208, 112, 16 }, Colours::lightGrey);
    caption ("GRIT", { 32, 336, 112, 16 }, Colours::lightGrey);
    caption ("MIX", { 32, 464, 112, 16 }, Colours::lightGrey);
    caption ("FREQ LOW", { 136, 336, 240, 16 }, Colours::lightGrey);
    caption ("OUT", { 392, 464, 112, 16 }, juce::Colours::white);
    caption ("FREQ HI", { 520, 336, 240, 16 }, Colours::lightGrey);
    caption ("WIDTH", { 752, 336, 112, 16 }, Colours::lightGrey);
    caption ("MIX", { 752, 464, 112, 16 }, Colours::lightGrey);
    caption ("DRIVE", { 144, 430, 224, 16 }, Colours::lightGrey);
    caption ("DRIVE", { 528, 430, 224, 16 }, Colours::lightGrey);

    placeThumb ("PF_SLIDER_PURPLE.png", lowSlider, 0.35f);
    placeThumb ("PF_SLIDER_BLUE.png", hiSlider, 1.0f);

    // Value read-out as the slider shows it while pressed.
    g.setColour (Colours::lightGrey);
    g.setFont (juce::Font (fonts.jostBlack).withHeight (40.0f));
    // Sample read-outs: the big HI knob as it appears while dragged, and the output knob's value
    // in dark text on its light face.
    g.drawText ("2000 Hz", hiKnobs[0].bounds, juce::Justification::centred, false);
    g.setColour (Colours::darkGrey);
    g.setFont (juce::Font (fonts.montserratMedium).withHeight (18.0f));
    g.drawText ("-3.50", outputKnob.bounds, juce::Justification::centred, false);

    // Top-bar buttons as plain shapes.
    g.setColour (juce::Colour (0xff2d2d2d));

    // The preset box, A/B, advanced and bypass areas of the top bar, as rounded shapes.
    for (auto r : { juce::Rectangle<float> (172, 15, 454, 34), juce::Rectangle<float> (626, 15, 34, 34),
                    juce::Rectangle<float> (672, 15, 68, 34), juce::Rectangle<float> (752, 15, 34, 34),
                    juce::Rectangle<float> (798, 15, 50, 34) })
        g.fillRoundedRectangle (r, 12.0f);

    // A few LEDs in the meter.
    for (int i = 0; i < 24; ++i)
    {
        // 24 LEDs at an 11-pixel pitch from y 80: the first 6 dim, the next 12 purple, the last 6
        // light grey.
        g.setColour (i < 6 ? Colours::lightGrey.withAlpha (0.2f) : (i < 18 ? Colours::purple : Colours::lightGrey));
        g.fillRoundedRectangle (juce::Rectangle<float> (429, 80 + (float) i * 11.0f, 40, 8), 2.0f);
    }

    return preview;
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    // --check compares these bytes with the files on disk, so any change in drawing or encoding
    // shows up as a difference.
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    png.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

int run (const juce::StringArray& args)
{
    // --check may stand anywhere among the arguments; --preview must be the first argument left
    // after removing it, followed by the output file.
    const bool check = args.contains ("--check");
    juce::StringArray rest (args);
    rest.removeString ("--check");

    // rest[0] on an empty array is an empty string, so running with no arguments falls through to
    // the default folder.
    if (rest[0] == "--preview")
    {
        const Fonts fonts;
        auto images = drawAll (fonts);
        const auto bytes = encodePng (drawPreview (fonts, images));
        // The preview path is taken relative to the working directory; exit 2 if the file cannot
        // be written.
        return juce::File::getCurrentWorkingDirectory().getChildFile (rest[1]).replaceWithData (bytes.getData(), bytes.getSize()) ? 0 : 2;
    }

    const auto folder = rest.isEmpty() ? sourceRoot().getChildFile ("resources/images")
                                       : juce::File::getCurrentWorkingDirectory().getChildFile (rest[0]);

    const Fonts fonts;

    if (! fonts.valid())
    {
        std::cerr << "cannot load the fonts from " << sourceRoot().getChildFile ("resources/fonts").getFullPathName() << "\n";
        return 2;
    }

    // Check mode does not create the folder; a missing folder or file simply shows as a
    // difference.
    if (! check && ! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 2;
    }

    int differences = 0;

    // All images are drawn once, then encoded and handled one by one in name order.
    for (auto& [name, image] : drawAll (fonts))
    {
        const auto bytes = encodePng (image);
        const auto file = folder.getChildFile (name);

        if (check)
        {
            juce::MemoryBlock existing;

            if (! file.loadFileAsData (existing) || existing != bytes)
            {
                std::cerr << "differs: " << file.getFullPathName() << "\n";
                ++differences;
            }
        }
        else if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            // A write failure stops at once, and files already written stay in the folder.
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 2;
        }
        else
        {
            std::cout << name << "  " << image.getWidth() << " x " << image.getHeight()
                      << "  " << bytes.getSize() << " bytes\n";
        }
    }

    // Returns 0 when every file was written or matched and 1 when any differed; failures already
    // returned 2 above.
    return differences == 0 ? 0 : 1;
}

} // namespace

int main (int argc, char** argv)
{
    // Sets up JUCE's GUI side, including its message manager, for as long as run needs it.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    return run (args);
}
