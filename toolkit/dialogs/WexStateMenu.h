#pragma once

#include "toolkit/widgets/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The small menu of an A/B slot button: four stacked rows (the caller's
    first row, "Copy state", "Paste state", "Reset to default") that form one
    rounded block. It knows nothing of slots: each row runs its callback and
    then onDone, with which the owner closes the menu. A row callback that
    deletes the menu ends the click there. Message thread only. */
class WexStateMenu : public juce::Component
{
public:
    WexStateMenu (const juce::String& firstText, bool pasteEnabled,
                  std::function<void()> onFirst, std::function<void()> onCopy,
                  std::function<void()> onPaste, std::function<void()> onReset,
                  std::function<void()> onDone);

    void resized() override;

    BarButton firstButton, copyButton, pasteButton, resetButton;
    std::function<void()> onDone;

    static constexpr int rowHeight = 32;

private:
    void setUpRow (BarButton& row, std::function<void()> action);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WexStateMenu)
};
