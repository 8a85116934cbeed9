#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's own look-and-feel: rotary knobs drawn as a rotating bitmap
    chosen by the slider's "knob_type" property, horizontal sliders drawn as a
    bitmap thumb only, chosen by "linear_thumb_image" and sized by
    "linear_thumb_w" / "linear_thumb_h", and fonts resolved to the embedded
    typefaces. Sliders whose properties choose no image get LookAndFeel_V4. */
class KestLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KestLookAndFeel();
    ~KestLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    /** Image-thumb sliders travel over their whole width (LookAndFeel_V2 would
        inset them by up to 12 px on each side). The slider lays itself out when
        resized, so set "linear_thumb_image" before the bounds. */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** The image a "knob_type" value selects, or null. */
    const juce::Image* knobImageFor (const juce::String& knobType) const;

    /** The image a "linear_thumb_image" value selects, or null. */
    const juce::Image* thumbImageFor (const juce::String& thumbName) const;

private:
    const juce::Image* usableThumbImage (const juce::Slider&) const;

    juce::Image knobBlueBig;
    juce::Image knobBlueSmall;
    juce::Image knobPurpleSmall;
    juce::Image knobPurpleBig;
    juce::Image knobWhiteSmall;
    juce::Image sliderBlue;
    juce::Image sliderPurple;
    juce::Image legacyWhite;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestLookAndFeel)
};
