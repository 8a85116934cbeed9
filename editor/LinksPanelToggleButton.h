#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The invisible hit area at the top left of the window that opens and
    closes the links panel. Hovering grows a dark shade over 250 ms
    (smoothstep), drawn by WexLABHitboxLNF from hoverLevel. */
class LinksPanelToggleButton : public juce::TextButton,
                               public juce::Timer
{
public:
    LinksPanelToggleButton();
    ~LinksPanelToggleButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

    /** Starts a 250 ms smoothstep from the current level to the target (clamped to 0..1). */
    void animateHoverTo (float target);

    float hoverLevel = 0.0f;
    float startLevel = 0.0f;
    float targetLevel = 0.0f;
    juce::uint32 animationStart = 0;

    static constexpr float animationMs = 250.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinksPanelToggleButton)
};
