/*
 * Draws a flat button in a filled, menu or plain style with a hover level that eases between 0 and
 * 1. Mouse enter, exit and press call animateHoverTo, which records the start level and time and
 * starts a 16 ms timer; timerCallback moves hoverLevel along a smoothstep curve and repaints until
 * 250 ms have passed, and paintButton reads it for the fill blend or the white outline. Right
 * presses go to onRightClick instead of the Button click logic, and keys are passed on.
 */
#include "BarButton.h"

#include "AnimationClock.h"

namespace
{
    const juce::Colour menuBackground   { 0xFF383838u };
    const juce::Colour menuHover        { 0xFF4C4C4Cu };
    const juce::Colour plainBackground  { 0xFF4C4C4Cu };
    const juce::Colour filledBackground { 0xFF2D2D2Du };
    const juce::Colour darkText         { 0xFF1C1C1Cu };
    const juce::Colour lightTextColour  { 0xFFF2F0E9u };
    const juce::Colour outlineColour    { 0xFF1C1C1Cu };

    constexpr float hoverAnimationMs = 250.0f;
    constexpr float hoverVisible = 0.001f;
}

BarButton::BarButton (const juce::String& buttonText, const juce::Font& f)
    : juce::Button (buttonText), font (f)
{
}

BarButton::~BarButton()
{
    // Stopped first so no timer tick reaches a button being destroyed.
    stopTimer();
    onRightClick = nullptr;
}

void BarButton::setActive (bool shouldBeActive)
{
    if (active != shouldBeActive)
    {
        active = shouldBeActive;
        repaint();
    }
}

// setDrawOutline, setLightText, setFilledStyle, setAlwaysBlendHover and the text setters do not
// repaint; they show at the next paint.
void BarButton::setDrawOutline (bool shouldDrawOutline)        { drawOutline = shouldDrawOutline; }
void BarButton::setLightText (bool shouldUseLightText)         { lightText = shouldUseLightText; }
void BarButton::setCornerRadius (float radius)                 { cornerRadius = radius; repaint(); }
void BarButton::setFilledStyle()                               { filledStyle = true; }
void BarButton::setMenuStyle()                                 { menuStyle = true; repaint(); }
void BarButton::setAlwaysBlendHover()                          { alwaysBlendHover = true; }
void BarButton::setTextJustification (juce::Justification j)   { textJustification = j; }
void BarButton::setTextIndent (int indent)                     { textIndent = indent; }

void BarButton::setRoundedCorners (bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    cornerTopLeft = topLeft;
    cornerTopRight = topRight;
    cornerBottomLeft = bottomLeft;
    cornerBottomRight = bottomRight;
    repaint();
}

void BarButton::setCustomColours (juce::uint32 fillARGB, juce::uint32 textARGB)
{
    customColours = true;
    customFill = fillARGB;
    customText = textARGB;
    repaint();
}

bool BarButton::getCorners (bool& topLeft, bool& topRight, bool& bottomLeft, bool& bottomRight) const
{
    topLeft = cornerTopLeft;
    topRight = cornerTopRight;
    bottomLeft = cornerBottomLeft;
    bottomRight = cornerBottomRight;
    // Always returns true; the flags are copied out whether or not a radius is set.
    return true;
}

bool BarButton::hasRoundedCorners() const
{
    // Corner flags alone do not round: a zero radius draws square corners.
    return cornerRadius > 0.0f && (cornerTopLeft || cornerTopRight || cornerBottomLeft || cornerBottomRight);
}

void BarButton::animateHoverTo (float level)
{
    // Starting from the current level rather than the old target keeps a reversal mid-fade smooth.
    hoverStart = hoverLevel;
    hoverTarget = juce::jlimit (0.0f, 1.0f, level);
    hoverStartTime = wexLAB::ui::AnimationClock::nowMs();
    startTimer (16);
}

void BarButton::timerCallback()
{
    // Unsigned subtraction gives the right elapsed time across the counter's wrap.
    const auto elapsed = (juce::uint32) (wexLAB::ui::AnimationClock::nowMs() - hoverStartTime);   // wraps with the counter
    const float t = juce::jlimit (0.0f, 1.0f, (float) elapsed / hoverAnimationMs);

    // Smoothstep eases in and out: at 125 of 250 ms t is 0.5 and the level is halfway; at 50 ms t
    // is 0.2 and the level is 0.104 of the way.
    hoverLevel = hoverStart + (hoverTarget - hoverStart) * t * t * (3.0f - 2.0f * t);

    if (t >= 1.0f)
        stopTimer();

    repaint();
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // A button holding the menuHoverLock property keeps its hover look after the pointer leaves.
    if (! (bool) getProperties().getWithDefault ("menuHoverLock", false))
        animateHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    // Runs for either mouse button, so a right press also lights the button.
    animateHoverTo (1.0f);

    if (e.mods.isRightButtonDown())
    {
        // Marks the press so the matching mouseUp skips Button::mouseUp and no click fires.
        rightPress = true;

        // The callback may delete this button: call a copy and touch nothing after it.
        if (auto callback = onRightClick)
            callback (e);

        return;
    }

    rightPress = false;
    juce::Button::mouseDown (e);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightPress)
    {
        rightPress = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    return false;   // keys travel on to the parent (the editor's shortcuts)
}

juce::Path BarButton::roundedShape (juce::Rectangle<float> area, float radius) const
{
    juce::Path p;
    p.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                           cornerTopLeft, cornerTopRight, cornerBottomLeft, cornerBottomRight);
    return p;
}

void BarButton::fillBackground (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour) const
{
    g.setColour (colour);

    if (hasRoundedCorners())
        g.fillPath (roundedShape (bounds, cornerRadius));
    else
        g.fillRect (bounds);
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const int width = getWidth(), height = getHeight();
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    const float level = juce::jlimit (0.0f, 1.0f, hoverLevel);
    // lightText also makes the plain and menu styles use the light text colour.
    const bool selected = getToggleState() || active || lightText;

    juce::Colour background, textColour;

    // filledStyle is tested first, so it wins over setMenuStyle; neither style can be turned off
    // once set.
    if (filledStyle)
    {
        background = customColours ? juce::Colour (customFill) : filledBackground;

        const auto& props = getProperties();
        const bool hasHoverColour = props.contains ("hoverARGB");

        if ((alwaysBlendHover || hasHoverColour) && hoverLevel > hoverVisible)
        {
            // Converted through int64, so a colour stored as a negative int or as an int64 keeps
            // its 32 bits.
            const auto hover = hasHoverColour ? juce::Colour ((juce::uint32) (juce::int64) props["hoverARGB"])
                                              : juce::Colour (defaultHoverARGB);
            background = background.interpolatedWith (hover, level);
        }

        textColour = lightText ? juce::Colours::white
                         : (customColours ? juce::Colour (customText) : juce::Colours::white);
    }
    else if (menuStyle)
    {
        // A disabled menu row ignores hover and selection.
        if (isEnabled())
        {
            background = menuBackground.interpolatedWith (menuHover, level);
            textColour = selected ? lightTextColour : darkText;
        }
        else
        {
            background = menuBackground;
            textColour = darkText;
        }
    }
    else
    {
        background = plainBackground;
        textColour = selected ? lightTextColour : darkText;
    }

    fillBackground (g, bounds, background);

    g.setColour (textColour);
    g.setFont (font);

    // The text is inset one pixel at each side; jmax keeps the rectangle non-negative on a tiny
    // button.
    const juce::Rectangle<int> textArea (1, 0, juce::jmax (width - 2, 0), juce::jmax (height, 0));

    // isPresetDisplay overrides both the indent and the justification with centred text.
    if ((bool) getProperties().getWithDefault ("isPresetDisplay", false))
    {
        g.drawText (getButtonText(), textArea, juce::Justification::centred, true);
    }
    else if (textIndent > 0)
    {
        // The indent is taken from both sides: width 100 with indent 10 gives 100 - 2 - 10 - 10 =
        // 78 pixels starting at x 11.
        const int indentedWidth = juce::jmax (0, juce::jmax (0, width - 2 - textIndent) - textIndent);
        g.drawText (getButtonText(), juce::Rectangle<int> (1 + textIndent, 0, indentedWidth, textArea.getHeight()),
                    textJustification, true);
    }
    else
    {
        g.drawText (getButtonText(), textArea, textJustification, true);
    }

    const juce::PathStrokeType outlineStroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (drawOutline)
    {
        // The 2-pixel stroke is centred on a rectangle inset by 1, so its outer edge meets the
        // bounds; the radius shrinks by 1 to follow the filled shape's corners.
        const juce::Rectangle<float> area (1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0));
        juce::Path p;

        if (hasRoundedCorners())
            p = roundedShape (area, juce::jmax (cornerRadius - 1.0f, 0.0f));
        else
            p.addRectangle (area);

        g.setColour (outlineColour);
        g.strokePath (p, outlineStroke);
    }

    // Only the plain style shows hover, as a white one-pixel outline whose alpha follows the
    // level: 0.2 gives 51.
    if (! filledStyle && ! menuStyle && hoverLevel > hoverVisible)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (level * 255.0f)));
        // Half-pixel offsets centre the 1-pixel line on whole pixels.
        const juce::Rectangle<float> area (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0));

        if (hasRoundedCorners())
            g.strokePath (roundedShape (area, juce::jmax (cornerRadius - 0.5f, 0.0f)), juce::PathStrokeType (1.0f));
        else
            g.drawRect (area, 1.0f);
    }
}
