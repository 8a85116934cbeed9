/*
 * A text button that eases hoverLevel toward 1 on mouse enter or press and toward 0 on exit. A 16
 * ms timer repaints each step and stops once the 250 ms ease ends.
 */
#include "LinksPanelToggleButton.h"

#include "toolkit/widgets/AnimationClock.h"

LinksPanelToggleButton::LinksPanelToggleButton()
{
    setName ("linksPanelToggle");
}

LinksPanelToggleButton::~LinksPanelToggleButton()
{
    // Stops the ticks so no timerCallback can reach a button that is being destroyed.
    stopTimer();
}

void LinksPanelToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    animateHoverTo (1.0f);
}

void LinksPanelToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    animateHoverTo (0.0f);
}

void LinksPanelToggleButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    animateHoverTo (1.0f);
}

void LinksPanelToggleButton::animateHoverTo (float target)
{
    // The ease starts from wherever the level stands, so reversing the hover in mid-fade carries
    // on from there without a jump.
    startLevel = hoverLevel;
    targetLevel = juce::jlimit (0.0f, 1.0f, target);
    animationStart = wexLAB::ui::AnimationClock::nowMs();
    startTimer (16);
}

void LinksPanelToggleButton::timerCallback()
{
    const auto elapsed = (juce::uint32) (wexLAB::ui::AnimationClock::nowMs() - animationStart);   // wraps with the counter
    const auto t = juce::jlimit (0.0f, 1.0f, (float) elapsed / animationMs);

    // Smoothstep: at t = 0.5 the factor is 0.25 * (3 - 1) = 0.5, so a 0-to-1 ease stands at 0.5
    // after 125 ms.
    hoverLevel = startLevel + (targetLevel - startLevel) * t * t * (3.0f - 2.0f * t);

    if (t >= 1.0f)
        stopTimer();

    repaint();
}
