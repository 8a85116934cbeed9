/*
 * Checks the editor's look-and-feel classes by painting real components into off-screen images and
 * comparing pixels. The embedded typefaces are made once and shared, and every look-and-feel
 * resolves the tested fonts to them. KestLookAndFeel shares decoded knob and thumb images between
 * instances, draws a knob image rotated, scaled and centred, and leaves unknown knob types and
 * vertical sliders to the LookAndFeel_V4 drawing, which the tests confirm by pixel equality. The
 * helpers paint a component alone, compare two images exactly and find the box of visible pixels;
 * KnobSlider builds a rotary slider whose "knob_type" property picks the image.
 */
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/KestLookAndFeel.h"
#include "toolkit/lookandfeel/UiColours.h"
#include "toolkit/lookandfeel/WexDialogLookAndFeel.h"
#include "toolkit/lookandfeel/WexGlobalLNF.h"

#include <gtest/gtest.h>

namespace
{
    // The component alone: a slider's text box is a child and draws its own text.
    juce::Image snapshot (juce::Component& c)
    {
        // The image is cleared, so whatever the look-and-feel leaves untouched stays fully
        // transparent.
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paint (g);
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // Images of different size never match; otherwise every pixel's colour must be identical,
        // with no tolerance for antialiasing.
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // Columns and rows that hold a visible pixel.
    juce::Rectangle<int> opaqueArea (const juce::Image& image)
    {
        // Starts from an inverted box, left past the right edge and right at −1, so the first
        // visible pixel sets all four edges; if none is found right stays −1.
        int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 8)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }

        // Right and bottom are made exclusive: one visible pixel at (3, 5) gives a 1 × 1 rectangle
        // at (3, 5). With nothing visible the result is an empty rectangle.
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
    }

    struct KnobSlider : public juce::Slider
    {
        // Rotary slider of 100 × 60, range 0 to 1, whose "knob_type" property selects the knob
        // image; knobType may be any var, a void one included.
        explicit KnobSlider (juce::LookAndFeel& lnf, const juce::var& knobType)
        {
            setLookAndFeel (&lnf);
            setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);   // reserved, never drawn over
            setRange (0.0, 1.0);
            setBounds (0, 0, 100, 60);
            getProperties().set ("knob_type", knobType);
        }

        // Detaches first, since the look-and-feel belongs to the test and must not stay referenced
        // by a destroyed slider.
        ~KnobSlider() override { setLookAndFeel (nullptr); }
    };
}

TEST (EmbeddedFonts, TypefacesAreMadeOnceFromTheEmbeddedFiles)
{
    const auto medium = EmbeddedFonts::montserratMediumTypeface();
    ASSERT_NE (medium, nullptr);
    // A second call returns the same pointer: the typeface is made once and reused.
    EXPECT_EQ (medium, EmbeddedFonts::montserratMediumTypeface());

    struct Case { juce::Typeface::Ptr typeface; const char* family; const char* style; };
    const Case cases[] = {
        { EmbeddedFonts::montserratMediumTypeface(), "Montserrat", "Medium" },
        { EmbeddedFonts::montserratLightTypeface(), "Montserrat", "Light" },
        { EmbeddedFonts::montserratBoldTypeface(), "Montserrat", "Bold" },
        { EmbeddedFonts::jostBlackTypeface(), "Jost", "Black" },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.typeface, nullptr);
        EXPECT_EQ (c.typeface->getName(), c.family);
        EXPECT_EQ (c.typeface->getStyle(), c.style);
    }
}

TEST (EmbeddedFonts, MakersCarryTheirTypefaceAndHeight)
{
    struct Case { juce::Font (*maker) (float); juce::Typeface::Ptr typeface; };
    const Case cases[] = {
        { EmbeddedFonts::montserratMedium, EmbeddedFonts::montserratMediumTypeface() },
        { EmbeddedFonts::montserratMediumStrict, EmbeddedFonts::montserratMediumTypeface() },
        { EmbeddedFonts::montserratBold, EmbeddedFonts::montserratBoldTypeface() },
        { EmbeddedFonts::montserratBoldStrict, EmbeddedFonts::montserratBoldTypeface() },
        { EmbeddedFonts::montserratLight, EmbeddedFonts::montserratLightTypeface() },
        { EmbeddedFonts::jostBlack, EmbeddedFonts::jostBlackTypeface() },
    };

    for (const auto& c : cases)
    {
        // Each maker takes only a height; the Strict variants resolve to the same typeface as
        // their plain ones.
        const auto font = c.maker (18.0f);
        EXPECT_EQ (font.getTypefacePtr(), c.typeface);
        EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
        // A positive width shows the typeface has glyphs for this text.
        EXPECT_GT (font.getStringWidthFloat ("pikFOLD"), 0.0f);
    }

    // Different typefaces draw the same text differently.
    EXPECT_NE (EmbeddedFonts::montserratBold (18.0f).getStringWidthFloat ("WWWW"),
               EmbeddedFonts::montserratLight (18.0f).getStringWidthFloat ("WWWW"));
}

TEST (EmbeddedFonts, EveryLookAndFeelResolvesFamiliesToTheEmbeddedTypefaces)
{
    const auto medium = EmbeddedFonts::montserratMediumTypeface();
    const auto light = EmbeddedFonts::montserratLightTypeface();
    const auto bold = EmbeddedFonts::montserratBoldTypeface();
    const auto jost = EmbeddedFonts::jostBlackTypeface();

    struct Case { juce::Font font; juce::Typeface::Ptr expected; };
    // Rules these cases show: family names match in any case; a family naming Light wins over the
    // bold flag; bold Montserrat gives Bold, plain or italic gives Medium; Jost gives Black even
    // when bold is asked; an unknown family or the default font falls back to Medium, bold or not.
    const Case cases[] = {
        { juce::Font ("Montserrat", 14.0f, juce::Font::bold), bold },
        { juce::Font ("Montserrat", 14.0f, juce::Font::plain), medium },
        { juce::Font ("montserrat", 14.0f, juce::Font::italic), medium },
        { juce::Font ("MONTSERRAT LIGHT", 14.0f, juce::Font::plain), light },
        { juce::Font ("Montserrat Light", 14.0f, juce::Font::bold), light },
        // Fonts made from a typeface carry its family and style: "Montserrat" / "Light".
        { EmbeddedFonts::montserratLight (14.0f), light },
        { juce::Font (light), light },
        { juce::Font (bold), bold },
        { juce::Font (medium), medium },
        { juce::Font ("Montserrat", "Light", 14.0f), light },
        { juce::Font ("Jost", 14.0f, juce::Font::bold), jost },
        { juce::Font ("DejaVu Sans", 14.0f, juce::Font::bold), medium },
        { juce::Font (14.0f), medium },   // the default sans-serif placeholder
    };

    WexGlobalLNF global;
    WexDialogLookAndFeel dialog;
    KestLookAndFeel kest;
    juce::LookAndFeel* lookAndFeels[] = { &global, &dialog, &kest };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.font.getTypefaceName() + " " + c.font.getTypefaceStyle());
        EXPECT_EQ (EmbeddedFonts::typefaceForFont (c.font), c.expected);

        // Each look-and-feel must agree with EmbeddedFonts::typefaceForFont on every case.
        for (auto* lnf : lookAndFeels)
            EXPECT_EQ (lnf->getTypefaceForFont (c.font), c.expected);
    }
}

TEST (UiColours, HaveTheirConstantValues)
{
    EXPECT_EQ (UiColours::purple.getARGB(), 0xFF821782u);
    EXPECT_EQ (UiColours::pink.getARGB(), 0xFFD366ACu);
    EXPECT_EQ (UiColours::darkGrey.getARGB(), 0xFF2D2D2Du);
    EXPECT_EQ (UiColours::lightGrey.getARGB(), 0xFFE6E7E8u);
}

TEST (KestLookAndFeel, EditorsShareTheDecodedImages)
{
    KestLookAndFeel first, second;

    // Two separate instances: equal pixel-data pointers mean each image is decoded once and
    // shared, not decoded per look-and-feel.
    for (const char* type : { "knobBlueBig", "knobBlueSmall", "knobPurpleSmall", "knobPurpleBig", "knobWhiteSmall", "legacyWhite" })
    {
        SCOPED_TRACE (type);
        const auto* a = first.knobImageFor (type);
        const auto* b = second.knobImageFor (type);
        ASSERT_NE (a, nullptr);
        ASSERT_TRUE (a->isValid());
        EXPECT_EQ (a->getPixelData(), b->getPixelData());
    }

    // Different knob types must not share one image; lookups match names exactly, and unknown
    // names give nullptr rather than a fallback image.
    EXPECT_NE (first.knobImageFor ("knobBlueBig")->getPixelData(), first.knobImageFor ("knobPurpleBig")->getPixelData());
    EXPECT_EQ (first.knobImageFor ("KnobBlueBig"), nullptr);   // case-sensitive
    EXPECT_EQ (first.knobImageFor ("black"), nullptr);
    ASSERT_NE (first.thumbImageFor ("sliderBlue"), nullptr);
    EXPECT_TRUE (first.thumbImageFor ("sliderPurple")->isValid());
    EXPECT_EQ (first.thumbImageFor ("sliderGreen"), nullptr);
}

TEST (KestLookAndFeel, KnobImageIsFittedCentredAndTurnedToTheSliderAngle)
{
    KestLookAndFeel lnf;
    const auto& image = *lnf.knobImageFor ("knobBlueBig");
    KnobSlider slider (lnf, "knobBlueBig");
    // The rotation runs from 1.2π to 2.8π, a sweep of 1.6π; at value 0.3 the expected angle is
    // 1.2π + 0.3 × 1.6π = 1.68π.
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);

    for (double value : { 0.0, 0.3, 1.0 })
    {
        SCOPED_TRACE (value);
        slider.setValue (value, juce::dontSendNotification);
        const auto drawn = snapshot (slider);

        // The same image placed by hand: turned about its centre, scaled to
        // the 60 px height and centred in the 100 px width.
        const float start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
        const float angle = start + (float) value * (end - start);
        const float s = 60.0f / (float) image.getHeight();
        juce::Image expected (juce::Image::ARGB, 100, 60, true);
        {
            juce::Graphics g (expected);
            // Rotates about the image's own centre, then scales, then shifts; the 20 px shift is
            // (100 − 60) / 2, centring a 60 px wide drawing in the 100 px slider. samePixels
            // demands that the look-and-feel build this same transform.
            g.drawImageTransformed (image, juce::AffineTransform::rotation (angle, image.getWidth() / 2.0f, image.getHeight() / 2.0f)
                                               .scaled (s)
                                               .translated (20.0f, 0.0f));
        }

        EXPECT_TRUE (samePixels (drawn, expected));

        // Beyond pixel equality, the visible pixels must stay inside the centred 60 px column and
        // span more than 40 px of it.
        const auto area = opaqueArea (drawn);
        EXPECT_GE (area.getX(), 20);
        EXPECT_LE (area.getRight(), 80);
        EXPECT_GT (area.getWidth(), 40);
    }

    // Confirms the value turns the drawing: the knob at 0 and at 0.5 must differ.
    slider.setValue (0.0, juce::dontSendNotification);
    const auto atStart = snapshot (slider);
    slider.setValue (0.5, juce::dontSendNotification);
    EXPECT_FALSE (samePixels (atStart, snapshot (slider)));
}

TEST (KestLookAndFeel, KnobTypesWithoutAnImageGetTheFrameworkKnob)
{
    KestLookAndFeel kest;
    juce::LookAndFeel_V4 plain;

    // Names with no image, an empty string and a void var all fall through to LookAndFeel_V4's
    // rotary knob.
    for (const auto& type : { juce::var ("black"), juce::var ("white"), juce::var (""), juce::var() })
    {
        SCOPED_TRACE (type.toString());
        KnobSlider drawnByKest (kest, type);
        KnobSlider drawnByV4 (plain, type);
        drawnByKest.setValue (0.4, juce::dontSendNotification);
        drawnByV4.setValue (0.4, juce::dontSendNotification);

        const auto image = snapshot (drawnByKest);
        // Pixel-identical to the plain V4 drawing, and not blank, so the fallback really draws.
        EXPECT_TRUE (samePixels (image, snapshot (drawnByV4)));
        EXPECT_FALSE (opaqueArea (image).isEmpty());
    }
}

TEST (KestLookAndFeel, ThumbTravelsTheWholeWidth)
{
    KestLookAndFeel lnf;

    // Left edge of the drawn thumb, relative to where it sits at the minimum.
    struct Case { int width; double value; int expectedOffset; };
    // The thumb is 40 px wide, so it travels width − 40: 184 px at 224 px wide, 92 at half. At 30
    // px the slider is narrower than the thumb and there is no travel.
    const Case cases[] = {
        { 224, 0.0, 0 }, { 224, 1.0, 184 }, { 224, 0.5, 92 },
        { 30, 0.0, 0 }, { 30, 1.0, 0 },   // thumb wider than the slider: stays put
    };

    // Builds a fresh slider for each call and detaches the look-and-feel before the slider is
    // destroyed.
    const auto thumbArea = [&lnf] (int width, double value)
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lnf);
        slider.setRange (0.0, 1.0);
        // Properties choose the thumb image and a 40 × 46 drawing size, overriding the image's own
        // size.
        slider.getProperties().set ("linear_thumb_image", "sliderPurple");
        slider.getProperties().set ("linear_thumb_w", 40);
        slider.getProperties().set ("linear_thumb_h", 46);
        slider.setBounds (0, 0, width, 60);
        slider.setValue (value, juce::dontSendNotification);
        const auto area = opaqueArea (snapshot (slider));
        slider.setLookAndFeel (nullptr);
        return area;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " px at " + juce::String (c.value));
        const auto atMinimum = thumbArea (c.width, 0.0);
        const auto area = thumbArea (c.width, c.value);
        EXPECT_LT (atMinimum.getX(), 8);   // only the image's own transparent margin
        EXPECT_EQ (area.getX() - atMinimum.getX(), c.expectedOffset);
        EXPECT_LE (area.getWidth(), 40);
        // The 46 px thumb is centred in the 60 px height: (60 − 46) / 2 = 7 above, ending at 7 +
        // 46 = 53.
        EXPECT_GE (area.getY(), 7);
        EXPECT_LE (area.getBottom(), 53);
    }
}

TEST (KestLookAndFeel, ThumbSizeDefaultsToTheImageAndVerticalSlidersGetTheFrameworkLook)
{
    KestLookAndFeel kest;
    juce::LookAndFeel_V4 plain;

    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    horizontal.setLookAndFeel (&kest);
    horizontal.getProperties().set ("linear_thumb_image", "sliderBlue");
    horizontal.setBounds (0, 0, 300, 100);
    // Without linear_thumb_w and linear_thumb_h the thumb is drawn at the image's own size.
    const auto area = opaqueArea (snapshot (horizontal));
    EXPECT_GT (area.getWidth(), 40);   // the image's own 80 x 92
    EXPECT_LE (area.getWidth(), kest.thumbImageFor ("sliderBlue")->getWidth());
    horizontal.setLookAndFeel (nullptr);

    juce::Slider byKest (juce::Slider::LinearVertical, juce::Slider::NoTextBox), byV4 (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    // Both are set up identically before their look-and-feels are attached, so the look-and-feel
    // is the only difference.
    for (auto* s : { &byKest, &byV4 })
    {
        s->setBounds (0, 0, 60, 200);
        s->getProperties().set ("linear_thumb_image", "sliderBlue");
        s->setValue (0.3, juce::dontSendNotification);
    }
    byKest.setLookAndFeel (&kest);
    byV4.setLookAndFeel (&plain);
    // A vertical slider ignores linear_thumb_image and matches LookAndFeel_V4 pixel for pixel.
    EXPECT_TRUE (samePixels (snapshot (byKest), snapshot (byV4)));
    byKest.setLookAndFeel (nullptr);
    byV4.setLookAndFeel (nullptr);
}

TEST (WexDialogLookAndFeel, UnfocusedFieldIsARoundedFillWithoutRing)
{
    WexDialogLookAndFeel lnf;
    juce::TextEditor field;
    field.setLookAndFeel (&lnf);
    field.setBounds (0, 0, 200, 40);
    // The background colour is set explicitly so the fill can be compared exactly.
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF202020u));

    const auto image = snapshot (field);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);            // rounded corner
    EXPECT_EQ (image.getPixelAt (100, 20).getARGB(), 0xFF202020u);
    // The middle of the top edge carries the fill colour, so nothing is drawn around the unfocused
    // field.
    EXPECT_EQ (image.getPixelAt (100, 0).getARGB(), 0xFF202020u);  // no ring
    field.setLookAndFeel (nullptr);
}
