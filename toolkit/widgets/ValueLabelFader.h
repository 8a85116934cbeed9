#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

/** Ties a slider to a label: while the slider is dragged the label shows its
    live value; after the release the value is held, then fades out, and in
    caption mode the caption fades back in.

    The fader chains itself onto the slider's onValueChange, onDragStart and
    onDragEnd (the callbacks already there still run first) and gives them
    back when it goes. Several faders may chain onto one slider and be
    destroyed in any order: a fader that is not the last in the chain leaves
    a pass-through behind instead of cutting the later ones off, so no
    callback ever points at a destroyed fader. */
class ValueLabelFader : public juce::Timer
{
public:
    ValueLabelFader (juce::Slider& slider, juce::Label& label,
                     std::function<juce::String()> valueText,
                     int captionMode, const juce::String& caption,
                     double holdSeconds, double fadeSeconds);
    ~ValueLabelFader() override;

    void setLabelStyle (const juce::Font& font, juce::Colour colour);

    void timerCallback() override;

    enum State
    {
        idle = 0,
        captionShown = 1,
        valueFadingIn = 2,
        valueShown = 3,
        holding = 4,
        fadingOut = 5,
        captionFadingIn = 6
    };

    int getState() const noexcept        { return state; }
    bool isLive() const noexcept         { return live; }
    int getHoldMs() const noexcept       { return holdMs; }
    int getFadeMs() const noexcept       { return fadeMs; }

    static constexpr int valueFadeInMs = 50;

private:
    struct Link;
    struct ChainedCall;

    void valueChanged();
    void dragStarted();
    void dragEnded();
    juce::String currentValueText() const;
    void restoreSliderCallbacks();

    juce::Component::SafePointer<juce::Slider> slider;
    juce::Component::SafePointer<juce::Label> label;
    std::function<juce::String()> valueText;
    int captionMode;
    juce::String caption;
    int holdMs = 2500;
    int fadeMs = 250;
    juce::Colour textColour { 0xffffffffu };
    juce::Font font;
    std::shared_ptr<Link> link;   // holds the previous callbacks
    int state = idle;
    uint32_t stateStart = 0;
    bool live = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueLabelFader)
};
