/*
 * Gives the editor its look-and-feel from embedded images and typefaces. The constructor loads
 * every knob and thumb image. The draw methods pick an image by a string property on the slider
 * and fall back to LookAndFeel_V4 when the property names nothing or the image is empty.
 * getSliderLayout and drawLinearSlider both test through usableThumbImage, so a slider whose
 * layout was widened is always drawn with a bitmap thumb. Font requests all go to the embedded
 * typefaces.
 */
#include "KestLookAndFeel.h"

#include "EmbeddedFiles.h"
#include "EmbeddedFonts.h"

namespace
{
    // Shared through the framework's image cache, keyed by the data's address,
    // so several editors decode each image once.
    juce::Image loadImage (const EmbeddedFile& file)
    {
        // A missing or empty embedded file yields a null image; the lookup methods still return
        // its address, so every caller checks the size before drawing.
        if (file.data == nullptr || file.size <= 0)
            return {};

        return juce::ImageCache::getFromMemory (file.data, file.size);
    }
}

KestLookAndFeel::KestLookAndFeel()
{
    EmbeddedFonts::preloadTypefaces();

    knobPurpleBig   = loadImage (EmbeddedFiles::knobPurpleBig());
    knobPurpleSmall = loadImage (EmbeddedFiles::knobPurpleSmall());
    knobBlueBig     = loadImage (EmbeddedFiles::knobBlueBig());
    knobBlueSmall   = loadImage (EmbeddedFiles::knobBlueSmall());
    knobWhiteSmall  = loadImage (EmbeddedFiles::knobWhiteSmall());
    legacyWhite     = loadImage (EmbeddedFiles::legacyWhiteKnob());
    sliderBlue      = loadImage (EmbeddedFiles::sliderBlue());
    sliderPurple    = loadImage (EmbeddedFiles::sliderPurple());
}

KestLookAndFeel::~KestLookAndFeel() = default;

juce::Typeface::Ptr KestLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // preloadTypefaces creates the typefaces only once, so repeating it on each request costs only
    // a check.
    EmbeddedFonts::preloadTypefaces();
    return EmbeddedFonts::typefaceForFontOrFallback (font);
}

// Exact, case-sensitive match on the property text; an unset property reads as an empty string and
// gets null. The pointer stays valid as long as this look-and-feel.
const juce::Image* KestLookAndFeel::knobImageFor (const juce::String& type) const
{
    if (type == "knobBlueBig")      return &knobBlueBig;
    if (type == "knobBlueSmall")    return &knobBlueSmall;
    if (type == "knobPurpleSmall")  return &knobPurpleSmall;
    if (type == "knobPurpleBig")    return &knobPurpleBig;
    if (type == "knobWhiteSmall")   return &knobWhiteSmall;
    if (type == "legacyWhite")      return &legacyWhite;
    return nullptr;
}

const juce::Image* KestLookAndFeel::thumbImageFor (const juce::String& name) const
{
    if (name == "sliderBlue")    return &sliderBlue;
    if (name == "sliderPurple")  return &sliderPurple;
    return nullptr;
}

const juce::Image* KestLookAndFeel::usableThumbImage (const juce::Slider& slider) const
{
    // The image counts only when it decoded to a non-zero size; getSliderLayout and
    // drawLinearSlider both rely on this test.
    const auto* image = thumbImageFor (slider.getProperties()["linear_thumb_image"].toString());
    return (image != nullptr && image->getWidth() > 0 && image->getHeight() > 0) ? image : nullptr;
}

void KestLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float startAngle, float endAngle, juce::Slider& slider)
{
    const auto* image = knobImageFor (slider.getProperties()["knob_type"].toString());

    // An unknown knob_type, or an image that failed to decode, keeps the standard rotary drawing.
    if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, startAngle, endAngle, slider);
        return;
    }

    // Linear map of the proportional position onto the rotary range.
    const float angle = startAngle + sliderPos * (endAngle - startAngle);
    const float iw = (float) image->getWidth(), ih = (float) image->getHeight();
    const float W = (float) slider.getWidth(), H = (float) slider.getHeight();
    // The image is rotated about its own centre, scaled uniformly to fit the whole slider rather
    // than the x, y, width, height given, and centred: a 100 x 100 image in a 200 x 150 slider
    // gives s = 1.5 and a 150 x 150 knob shifted 25 px right.
    const float s = juce::jmin (H / ih, W / iw);

    const auto transform = juce::AffineTransform::rotation (angle, iw / 2.0f, ih / 2.0f)
                               .scaled (s)
                               .translated ((W - s * iw) / 2.0f, (H - s * ih) / 2.0f);

    if (! g.getClipBounds().isEmpty())
        g.drawImageTransformed (*image, transform, false);
}

void KestLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only horizontal sliders use a bitmap thumb; every other style, or a missing thumb image,
    // takes the standard drawing with its track.
    const auto* image = style == juce::Slider::LinearHorizontal ? usableThumbImage (slider) : nullptr;

    if (image == nullptr)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto& props = slider.getProperties();
    // The thumb size defaults to the image's own pixel size when the properties are unset.
    const float thumbW = (float) props.getWithDefault ("linear_thumb_w", image->getWidth());
    const float thumbH = (float) props.getWithDefault ("linear_thumb_h", image->getHeight());
    const double p = slider.valueToProportionOfLength (slider.getValue());

    // The thumb travels width minus its own width, so at p = 1 its right edge meets the end: width
    // 200, thumb 20 and p = 0.5 put it at x + 90, and a thumb wider than the track stays at x. It
    // is centred vertically.
    const int tx = (int) (p * juce::jmax ((double) width - thumbW, 0.0)) + x;
    const int ty = (int) (((float) height - thumbH) * 0.5f) + y;

    // Only the thumb is drawn, the whole image scaled into the thumb rectangle; no track is
    // painted.
    g.drawImage (*image, tx, ty, (int) thumbW, (int) thumbH, 0, 0, image->getWidth(), image->getHeight());
}

juce::Slider::SliderLayout KestLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    auto layout = juce::LookAndFeel_V4::getSliderLayout (slider);

    // Widened only when no text box takes part of the bounds; with a text box the base layout
    // stays.
    if (slider.getSliderStyle() == juce::Slider::LinearHorizontal
        && slider.getTextBoxPosition() == juce::Slider::NoTextBox
        && usableThumbImage (slider) != nullptr)
        layout.sliderBounds = slider.getLocalBounds();

    return layout;
}
