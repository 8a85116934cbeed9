#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that only paints the shadowed panel (corner radius 12); the
    editor's side panels are InfoPanels with children. */
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    void paint (juce::Graphics&) override;

    static constexpr float cornerRadius = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
