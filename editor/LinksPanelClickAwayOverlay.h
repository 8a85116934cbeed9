#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A transparent layer over the whole window while the links panel is open:
    a click anywhere outside the panel lands here and closes it. */
class LinksPanelClickAwayOverlay : public juce::Component
{
public:
    LinksPanelClickAwayOverlay();

    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onClick;   // may be empty

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinksPanelClickAwayOverlay)
};
