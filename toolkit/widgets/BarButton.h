#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The text button of the interface (top bar, panel toggles, dialog buttons,
    menu rows). It paints itself in one of three styles (filled, menu row,
    plain), animates a hover highlight over 250 ms, reports right-clicks through
    onRightClick instead of clicking, and never consumes key presses.

    Component properties read on every paint or exit:
    - "hoverARGB" (int, ARGB): the filled style blends its background to it
      under the hover level; its presence alone turns blending on;
    - "isPresetDisplay" (bool): text always centred and never indented;
    - "menuHoverLock" (bool): while true, leaving the button keeps the highlight. */
class BarButton : public juce::Button,
                  public juce::Timer
{
public:
    BarButton (const juce::String& buttonText, const juce::Font& font);
    ~BarButton() override;

    /** Called on a right-button press; the button itself then never sees the press. */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    void setActive (bool shouldBeActive);
    void setDrawOutline (bool shouldDrawOutline);
    void setLightText (bool shouldUseLightText);
    void setCornerRadius (float radius);
    void setRoundedCorners (bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);
    void setFilledStyle();
    void setMenuStyle();
    void setAlwaysBlendHover();
    void setCustomColours (juce::uint32 fillARGB, juce::uint32 textARGB);
    void setTextJustification (juce::Justification justification);
    void setTextIndent (int indent);

    /** The shape, for a flash laid over the button: its corner radius and
        which corners are rounded. */
    float getCornerRadius() const noexcept { return cornerRadius; }
    bool getCorners (bool& topLeft, bool& topRight, bool& bottomLeft, bool& bottomRight) const;
    bool hasRoundedCorners() const;

    /** Moves the hover highlight to the level (0 ... 1) with a 250 ms smoothstep
        from the current level. */
    void animateHoverTo (float level);

    float getHoverLevel() const noexcept { return hoverLevel; }
    const juce::Font& getFont() const noexcept { return font; }
    bool isActive() const noexcept { return active; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

    static constexpr juce::uint32 defaultHoverARGB = 0xFFD368ACu;

private:
    void fillBackground (juce::Graphics&, juce::Rectangle<float> bounds, juce::Colour colour) const;
    juce::Path roundedShape (juce::Rectangle<float> area, float radius) const;

    juce::Font font;
    bool active = false;
    bool drawOutline = false;
    bool lightText = false;
    float cornerRadius = 12.0f;
    bool cornerTopLeft = true, cornerTopRight = true, cornerBottomLeft = true, cornerBottomRight = true;
    bool filledStyle = false;
    bool menuStyle = false;
    bool alwaysBlendHover = false;
    bool customColours = false;
    juce::uint32 customFill = 0;
    juce::uint32 customText = 0;
    bool rightPress = false;
    float hoverLevel = 0.0f;
    float hoverStart = 0.0f;
    float hoverTarget = 0.0f;
    juce::uint32 hoverStartTime = 0;
    juce::Justification textJustification = juce::Justification::centred;
    int textIndent = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
