/*
 * Implements the interface-size button: a stroked icon whose opacity follows a hover value ramped
 * over 250 ms on a 16 ms timer. updateHover sets the target from mouse-over, pressed and
 * menuShown, and restarts the ramp from the present value when the target changes. paintButton
 * also calls it, so the light catches up on every repaint. pressedHere filters releases so that
 * only a press this button saw can end in a click.
 */
#include "RescaleSurface.h"

#include "toolkit/widgets/AnimationClock.h"

namespace wexRescale
{

namespace
{
    constexpr double hoverMs = 250.0;
    constexpr float strokeThickness = 1.75f;
}

Surface::ResizeButton::ResizeButton()
    : juce::Button ("Interface size")
{
    setButtonText ("Interface size");

    // Two corner brackets with a diagonal each, in a 24-unit design space.
    iconPath.startNewSubPath (4.0f, 10.0f);
    iconPath.lineTo (4.0f, 4.0f);
    iconPath.lineTo (10.0f, 4.0f);
    iconPath.startNewSubPath (4.0f, 4.0f);
    iconPath.lineTo (10.0f, 10.0f);
    iconPath.startNewSubPath (20.0f, 14.0f);
    iconPath.lineTo (20.0f, 20.0f);
    iconPath.lineTo (14.0f, 20.0f);
    iconPath.startNewSubPath (20.0f, 20.0f);
    iconPath.lineTo (14.0f, 14.0f);
}

Surface::ResizeButton::~ResizeButton()
{
    stopTimer();
}

void Surface::ResizeButton::advanceHover (double now)
{
    // t runs from 0 to 1 over hoverMs. For example, 125 ms into a rise from 0 gives hover 0.5.
    const auto t = (float) juce::jlimit (0.0, 1.0, (now - hoverStart) / hoverMs);
    hover = hoverFrom + (hoverTarget - hoverFrom) * t;
}

void Surface::ResizeButton::updateHover()
{
    const double now = wexLAB::ui::AnimationClock::nowHiResMs();
    advanceHover (now);

    // menuShown is set by the surface, so the icon stays lit while the menu is open.
    const float target = (menuShown || isMouseOver (true) || isDown()) ? 1.0f : 0.0f;

    // An unchanged target keeps the running ramp instead of restarting its clock.
    if (target == hoverTarget)
        return;

    // Starting from the present value avoids a jump when the target flips mid-ramp.
    hoverFrom = hover;
    hoverTarget = target;
    hoverStart = now;
    startTimer (16);
}

void Surface::ResizeButton::timerCallback()
{
    const double now = wexLAB::ui::AnimationClock::nowHiResMs();
    advanceHover (now);
    repaint();

    // The last advanceHover has already clamped hover to the target.
    if (now - hoverStart >= hoverMs)
        stopTimer();
}

void Surface::ResizeButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    updateHover();
}

void Surface::ResizeButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    updateHover();
}

void Surface::ResizeButton::mouseDown (const juce::MouseEvent& e)
{
    // Set before the base class sees the press, so the matching mouseUp knows it started here.
    pressedHere = true;
    juce::Button::mouseDown (e);
}

void Surface::ResizeButton::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedHere)
        juce::Button::mouseDrag (e);
}

void Surface::ResizeButton::mouseUp (const juce::MouseEvent& e)
{
    if (pressedHere)
    {
        pressedHere = false;
        juce::Button::mouseUp (e);   // a release over the button clicks it
    }
    else
    {
        // A release whose press closed the modal menu: never a click.
        setState (isMouseOver (true) ? juce::Button::buttonOver : juce::Button::buttonNormal);
    }

    // Runs either way, so the light settles after a release off the button too.
    updateHover();
}

void Surface::ResizeButton::paintButton (juce::Graphics& g, bool, bool)
{
    updateHover();

    // A 6-pixel inset on each side, clamped at zero so that a very small button paints nothing.
    const juce::Rectangle<float> iconArea (6.0f, 6.0f, (float) juce::jmax (getWidth() - 12, 0),
                                           (float) juce::jmax (getHeight() - 12, 0));

    if (iconPath.isEmpty() || iconArea.isEmpty() || g.isClipEmpty())
        return;

    // The path's bounds plus half the stroke, fitted centred into the icon area.
    const auto source = iconPath.getBounds().expanded (strokeThickness * 0.5f);
    // The centred placement keeps the icon's aspect ratio and scales it to fill the inset area.
    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (source, iconArea);
    // The icon is 72 % opaque at rest and fully opaque when lit: hover 0 gives 184, hover 1 gives
    // 255.
    const auto alpha = juce::jlimit (0, 255, juce::roundToInt ((0.72f + 0.28f * hover) * 255.0f));

    // Restores the graphics state, so the icon transform does not affect later drawing.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (transform);
    g.setColour (juce::Colour ((juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 255, (juce::uint8) alpha));
    g.strokePath (iconPath, juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace wexRescale
