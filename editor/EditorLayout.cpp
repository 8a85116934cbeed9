// The window outside its side panels: top bar, main knobs, drive sliders,
// captions, LED meter and the full-window overlays; their look, their
// parameters and their places.

#include "PikFOLDAudioProcessorEditor.h"

#include "processor/PikFOLDAudioProcessor.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/UiColours.h"

#include <cmath>

namespace
{
    // Used for the tuning panel's values and captions, the output caption and the preset-loaded
    // flash.
    const juce::Colour white { 0xFFFFFFFFu };
}

//==============================================================================
// Building blocks

void PikFOLDAudioProcessorEditor::setupKnob (InteractiveSlider& knob, const juce::String& knobType, float valueFontHeight, KnobPlace place)
{
    // The place decides both the parent and the colour of the value text. The advanced panel gets
    // dark grey, the tuning panel white, and the main window light grey.
    juce::Component& parent = place == KnobPlace::advancedPanel ? static_cast<juce::Component&> (advancedPanel)
                            : place == KnobPlace::tuningPanel   ? static_cast<juce::Component&> (tuningPanel)
                                                                : static_cast<juce::Component&> (*this);
    const auto valueColour = place == KnobPlace::advancedPanel ? UiColours::darkGrey
                           : place == KnobPlace::tuningPanel   ? white
                                                               : UiColours::lightGrey;

    parent.addAndMakeVisible (knob);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The knob type string is stored as a component property under knob_type, next to the value
    // font height.
    knob.getProperties().set ("knob_type", knobType);
    knob.setValueFontHeight (valueFontHeight);
    knob.setColour (juce::Slider::textBoxTextColourId, valueColour);
}

// Percent and hertz formats show whole numbers, while setSuffixFormat shows two decimals. The two
// component properties carry the same choice alongside the slider settings.
void PikFOLDAudioProcessorEditor::setPercentFormat (juce::Slider& slider)
{
    slider.setNumDecimalPlacesToDisplay (0);
    slider.setTextValueSuffix ("%");
    slider.getProperties().set ("integerDisplay", true);
    slider.getProperties().set ("percentDisplay", true);
}

void PikFOLDAudioProcessorEditor::setHertzFormat (juce::Slider& slider)
{
    slider.setNumDecimalPlacesToDisplay (0);
    slider.setTextValueSuffix (" Hz");
    slider.getProperties().set ("integerDisplay", true);
    slider.getProperties().set ("percentDisplay", false);
}

void PikFOLDAudioProcessorEditor::setSuffixFormat (juce::Slider& slider, const juce::String& suffix)
{
    slider.setNumDecimalPlacesToDisplay (2);
    slider.setTextValueSuffix (suffix);
    slider.getProperties().set ("integerDisplay", false);
    slider.getProperties().set ("percentDisplay", false);
}

void PikFOLDAudioProcessorEditor::knobLabel (juce::Label& label, const juce::String& text, KnobPlace place)
{
    // Main captions use Jost Black 28 and the panel captions Montserrat 16. Main and
    // advanced-panel captions let mouse clicks pass through, but tuning-panel captions keep the
    // default mouse handling.
    switch (place)
    {
        case KnobPlace::main:
            addAndMakeVisible (label);
            label.setFont (EmbeddedFonts::jostBlack (28.0f));
            label.setColour (juce::Label::textColourId, UiColours::lightGrey);
            label.setInterceptsMouseClicks (false, false);
            break;

        case KnobPlace::advancedPanel:
            advancedPanel.addAndMakeVisible (label);
            label.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
            label.setColour (juce::Label::textColourId, UiColours::lightGrey);
            label.setInterceptsMouseClicks (false, false);
            break;

        case KnobPlace::tuningPanel:
            tuningPanel.addAndMakeVisible (label);
            label.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
            label.setColour (juce::Label::textColourId, white);
            break;
    }

    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
}

void PikFOLDAudioProcessorEditor::setupLinearDriveSlider (juce::Slider& slider, const juce::String& thumbImage)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The thumb size and image name travel as component properties. With snapping off, a click on
    // the track does not jump the value. A drag of 425 px covers the full range.
    slider.getProperties().set ("linear_thumb_w", 40);
    slider.getProperties().set ("linear_thumb_h", 46);
    slider.getProperties().set ("linear_thumb_image", thumbImage);
    slider.setSliderSnapsToMousePosition (false);
    slider.setMouseDragSensitivity (425);
}

// The attachment is built first, and then the slider is registered for AAX automation under the
// same parameter id. The caller keeps the returned attachment alive in a member for as long as the
// slider stays linked to the parameter.
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
PikFOLDAudioProcessorEditor::attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider)
{
    auto attachment = std::make_unique<SliderAttachment> (state, parameterId, slider);
    wexAaxAutomation::attachParameter (slider, state, parameterId);
    return attachment;
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
PikFOLDAudioProcessorEditor::attachButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button)
{
    auto attachment = std::make_unique<ButtonAttachment> (state, parameterId, button);
    wexAaxAutomation::attachParameter (button, state, parameterId);
    return attachment;
}

// Registering the editor as listener routes every click on this button to buttonClicked. Only the
// advanced and bypass buttons are added with clicksToggle set.
void PikFOLDAudioProcessorEditor::addBarButton (BarButton& button, bool clicksToggle)
{
    addAndMakeVisible (button);
    button.addListener (this);

    if (clicksToggle)
        button.setClickingTogglesState (true);
}

// The label is centred under the knob, as wide as the knob plus one gap on each side, and one gap
// tall. For example, the 80 px knob at x = 48, y = 112 with a gap of 16 gives a label at x = 48 +
// 40 - 56 = 32, y = 192 + 16 = 208, size 112 by 16.
void PikFOLDAudioProcessorEditor::placeLabelUnder (int gap, const juce::Component& knob, juce::Label& label)
{
    const auto b = knob.getBounds();
    label.setBounds (b.getX() + b.getWidth() / 2 - (b.getWidth() + 2 * gap) / 2, b.getBottom() + gap,
                     b.getWidth() + 2 * gap, gap);
}

//==============================================================================
// Construction steps

void PikFOLDAudioProcessorEditor::buildMainKnobs()
{
    auto& state = audioProcessor.valueTreeState;

    // Each knob follows the same steps: setup, display format, parameter attachment, caption.
    setupKnob (lowResoKnob, "knobPurpleSmall", 18.0f);
    setPercentFormat (lowResoKnob);
    bassAmplitudeAttachment = attachSlider (state, "bassAmplitude", lowResoKnob);
    knobLabel (lowResoLabel, "RESO");

    setupKnob (lowGritKnob, "knobPurpleSmall", 18.0f);
    setPercentFormat (lowGritKnob);
    pikAttachment = attachSlider (state, "pik", lowGritKnob);
    knobLabel (lowGritLabel, "GRIT");

    setupKnob (lowMixKnob, "knobPurpleSmall", 18.0f);
    setPercentFormat (lowMixKnob);
    bassDriveAmountAttachment = attachSlider (state, "bassDriveAmount", lowMixKnob);
    knobLabel (lowMixLabel, "MIX");

    setupKnob (lowFreqKnob, "knobPurpleBig", 40.0f);
    setHertzFormat (lowFreqKnob);
    bassFrequencyAttachment = attachSlider (state, "bassFrequency", lowFreqKnob);
    knobLabel (lowFreqLabel, "FREQ LOW");

    setupKnob (outputKnob, "knobWhiteSmall", 18.0f);
    // Overrides the light grey that setupKnob gave it. The output knob keeps no display format.
    outputKnob.setColour (juce::Slider::textBoxTextColourId, UiColours::darkGrey);
    outputGainAttachment = attachSlider (state, "outputGain", outputKnob);
    knobLabel (outputLabel, "OUT");
    // Set after knobLabel, which would otherwise leave the caption light grey.
    outputLabel.setColour (juce::Label::textColourId, white);

    setupKnob (hiFreqKnob, "knobBlueBig", 40.0f);
    setHertzFormat (hiFreqKnob);
    mainDriveFrequencyAttachment = attachSlider (state, "mainDriveFrequency", hiFreqKnob);
    knobLabel (hiFreqLabel, "FREQ HI");

    setupKnob (hiWidthKnob, "knobBlueSmall", 18.0f);
    setPercentFormat (hiWidthKnob);
    mainDriveQAttachment = attachSlider (state, "mainDriveQ", hiWidthKnob);
    knobLabel (hiWidthLabel, "WIDTH");

    setupKnob (hiMixKnob, "knobBlueSmall", 18.0f);
    setPercentFormat (hiMixKnob);
    mainDriveAmountAttachment = attachSlider (state, "mainDriveAmount", hiMixKnob);
    knobLabel (hiMixLabel, "MIX");
}

void PikFOLDAudioProcessorEditor::buildDriveSliders()
{
    auto& state = audioProcessor.valueTreeState;

    const auto roundedPercent = [] (const juce::Slider& slider)
    {
        // std::nearbyint in the default rounding mode sends halves to even, so 12.5 shows "12%"
        // and 13.5 shows "14%". The lambda holds a reference to a member slider, so it stays valid
        // as long as the editor does.
        return [&slider] { return juce::String ((int) std::nearbyint (slider.getValue())) + "%"; };   // halves to even
    };

    const auto makeFader = [&roundedPercent] (juce::Slider& slider, juce::Label& label)
    {
        auto fader = std::make_unique<ValueLabelFader> (slider, label, roundedPercent (slider), 1, "DRIVE", 2.5, 0.25);
        fader->setLabelStyle (EmbeddedFonts::jostBlack (28.0f), UiColours::lightGrey);
        return fader;
    };

    setupLinearDriveSlider (lowDriveSlider, "sliderPurple");
    bassDriveAttachment = attachSlider (state, "bassDrive", lowDriveSlider);
    knobLabel (lowDriveLabel, "DRIVE");
    // The fader is built after knobLabel, so the caption text is already set when the fader takes
    // the label.
    lowDriveFader = makeFader (lowDriveSlider, lowDriveLabel);

    setupLinearDriveSlider (hiDriveSlider, "sliderBlue");
    mainDriveSaturationAttachment = attachSlider (state, "mainDriveSaturation", hiDriveSlider);
    knobLabel (hiDriveLabel, "DRIVE");
    hiDriveFader = makeFader (hiDriveSlider, hiDriveLabel);
}

void PikFOLDAudioProcessorEditor::buildTopBar()
{
    addBarButton (prevPresetButton, false);
    addBarButton (nextPresetButton, false);
    addBarButton (presetDisplay, false);
    addBarButton (slotButtonA, false);
    addBarButton (slotButtonB, false);
    addBarButton (advancedButton, true);
    addBarButton (bypassButton, true);

    // The slot highlight starts from the processor's isStateA flag.
    const bool slotALive = audioProcessor.isStateA.load();
    slotButtonA.setActive (slotALive);
    slotButtonB.setActive (! slotALive);

    // A right click opens the slot's state menu. A left click reaches selectSlotByClick through
    // buttonClicked.
    slotButtonA.onRightClick = [this] (const juce::MouseEvent&) { openStateMenu (0, slotButtonA); };
    slotButtonB.onRightClick = [this] (const juce::MouseEvent&) { openStateMenu (1, slotButtonB); };
    // The panel toggle runs here, while buttonClicked supplies only the flash for this button.
    advancedButton.onClick = [this] { toggleAdvancedPanel(); };
}

void PikFOLDAudioProcessorEditor::styleTopBar()
{
    // Every button is first styled with all four corners rounded. The lines after this square off
    // the inner corners. That joins "<", the display and ">" into one bar, and A with B into
    // another.
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotButtonA, &slotButtonB,
                          &advancedButton, &bypassButton })
    {
        button->setMenuStyle();
        button->setDrawOutline (false);
        button->setCornerRadius (12.0f);
        button->setRoundedCorners (true, true, true, true);
    }

    prevPresetButton.setRoundedCorners (true, false, true, false);
    prevPresetButton.setLightText (true);
    // The step buttons take no keyboard focus, so clicking them leaves focus where it was.
    prevPresetButton.setWantsKeyboardFocus (false);

    presetDisplay.setCornerRadius (0.0f);
    presetDisplay.setRoundedCorners (false, false, false, false);
    presetDisplay.setTextJustification (juce::Justification::centred);
    presetDisplay.getProperties().set ("isPresetDisplay", true);
    presetDisplay.setLightText (true);
    // The display fires on mouse down, not on release.
    presetDisplay.setTriggeredOnMouseDown (true);

    nextPresetButton.setRoundedCorners (false, true, false, true);
    nextPresetButton.setLightText (true);
    nextPresetButton.setWantsKeyboardFocus (false);

    slotButtonA.setRoundedCorners (true, false, true, false);
    slotButtonB.setRoundedCorners (false, true, false, true);
}

void PikFOLDAudioProcessorEditor::buildOverlaysAndMeter()
{
    // Both overlays are added hidden. The bypass overlay is black, and the preset-loaded flash is
    // white with square corners.
    addChildComponent (bypassOverlay);
    bypassOverlay.colour = juce::Colour (0xFF000000u);
    bypassOverlay.cornerRadius = 0.0f;
    bypassOverlay.repaint();

    addChildComponent (presetLoadedFlash);
    presetLoadedFlash.colour = white;
    presetLoadedFlash.cornerRadius = 0.0f;
    presetLoadedFlash.roundTopLeft = presetLoadedFlash.roundTopRight = false;
    presetLoadedFlash.roundBottomLeft = presetLoadedFlash.roundBottomRight = false;
    presetLoadedFlash.repaint();

    addAndMakeVisible (ledMeter);
    // Non-opaque, so the background image shows through the meter.
    ledMeter.setOpaque (false);
}

//==============================================================================
void PikFOLDAudioProcessorEditor::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    // 1.
    topBarUnderlay.setBounds (0, 0, W, H);
    topBarUnderlay.repaint();

    // 2. Top bar: "<" and the display's left edge stay; the rest follows the right edge.
    prevPresetButton.setBounds (172, 15, 34, 34);
    // The top-bar buttons are chained leftward from the bypass button: advanced at 46 px to its
    // left, B 46 px further left, A 34 px left of B (touching it), and ">" 46 px left of A. For W
    // = 896 that gives 798, 752, 706, 672 and 626, and the display fills 206 to 626, a width of
    // 420. "<" spans 172 to 206, so it meets the display.
    bypassButton.setBounds (W - 98, 15, 50, 34);
    advancedButton.setBounds (bypassButton.getX() - 46, 15, 34, 34);
    slotButtonB.setBounds (advancedButton.getX() - 46, 15, 34, 34);
    slotButtonA.setBounds (slotButtonB.getX() - 34, 15, 34, 34);
    nextPresetButton.setBounds (slotButtonA.getX() - 46, 15, 34, 34);
    presetDisplay.setBounds (206, 15, nextPresetButton.getX() - 206, 34);

    // 3. Main knobs, then their captions.
    lowResoKnob.setBounds (48, 112, 80, 80);
    lowGritKnob.setBounds (48, 240, 80, 80);
    lowMixKnob.setBounds (48, 368, 80, 80);
    lowFreqKnob.setBounds (152, 112, 208, 208);
    hiFreqKnob.setBounds (536, 112, 208, 208);
    hiWidthKnob.setBounds (768, 240, 80, 80);
    hiMixKnob.setBounds (768, 368, 80, 80);
    outputKnob.setBounds (408, 368, 80, 80);

    constexpr int captionGap = 16;
    placeLabelUnder (captionGap, lowResoKnob, lowResoLabel);
    placeLabelUnder (captionGap, lowGritKnob, lowGritLabel);
    placeLabelUnder (captionGap, lowMixKnob, lowMixLabel);
    placeLabelUnder (captionGap, lowFreqKnob, lowFreqLabel);
    placeLabelUnder (captionGap, outputKnob, outputLabel);
    placeLabelUnder (captionGap, hiFreqKnob, hiFreqLabel);
    placeLabelUnder (captionGap, hiWidthKnob, hiWidthLabel);
    placeLabelUnder (captionGap, hiMixKnob, hiMixLabel);

    // 4. Drive sliders (a 40 x 46 thumb and 184 px of travel) and their captions.
    lowDriveSlider.setBounds (144, 392, 224, 46);
    hiDriveSlider.setBounds (528, 392, 224, 46);

    // Each caption is as wide as its slider and 16 px tall, starting 8 px above the slider's
    // bottom. For the drive sliders that is y = 392 + 46 - 8 = 430.
    for (auto [slider, label] : { std::pair<juce::Slider*, juce::Label*> { &lowDriveSlider, &lowDriveLabel },
                                  std::pair<juce::Slider*, juce::Label*> { &hiDriveSlider, &hiDriveLabel } })
        label->setBounds (slider->getX(), (int) (slider->getY() + slider->getHeight() - 8), slider->getWidth(), 16);

    // 5.
    layoutPanels();

    // 6.-7.
    ledMeter.setBounds (425, 76, 48, 272);
    // The bypass overlay leaves the top 64 px, the top bar, uncovered. jmax keeps its height at 0
    // when the window is shorter than 64 px.
    bypassOverlay.setBounds (0, 64, W, juce::jmax (H - 64, 0));
    // The click-away area for the links panel spans the whole window.
    linksPanelClickAway.setBounds (0, 0, W, H);

    // 8.
    if (dialogCount > 0)
    {
        // The open dialog's host is stretched to the new size and raised with keyboard focus, so
        // it stays above everything laid out above.
        if (auto* top = topDialogHost.getComponent())
        {
            top->setBounds (0, 0, W, H);
            top->toFront (true);
        }
    }
}

void PikFOLDAudioProcessorEditor::paint (juce::Graphics& g)
{
    // With no valid image, paint draws nothing. fillDestination stretches the image to the
    // window's bounds.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}
