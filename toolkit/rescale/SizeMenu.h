#pragma once

#include "RescaleSurface.h"

#include <vector>

namespace wexRescale
{

/** One size of the menu, named like "150%": a rounded hover fill that fades
    in and out over 250 ms, a marker at the current size. */
class Surface::Row : public juce::Button,
                     public juce::Timer
{
public:
    Row (int percent, const juce::Font&);
    ~Row() override;

    int getPercent() const noexcept   { return percent; }
    float getHover() const noexcept   { return hover; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

    bool isCurrent = false;
    bool isFirst = false;
    bool isLast = false;

private:
    void startHover (float target);

    const int percent;
    juce::Font font;
    float hover = 0.0f, hoverFrom = 0.0f, hoverTarget = 0.0f;
    juce::uint32 hoverStart = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
};

/** The rows, ascending, on a rounded panel 80 wide and 32 per row plus 8 high. */
class Surface::Menu : public juce::Component
{
public:
    void paint (juce::Graphics&) override;

    std::vector<std::unique_ptr<Row>> rows;
};

/** The call-out box of the menu: Escape and any click outside it close the
    menu (with its fade) instead of dismissing the box at once. */
class Surface::MenuBox : public juce::CallOutBox
{
public:
    MenuBox (juce::Component& menuToShow, juce::Rectangle<int> areaToPointTo, juce::Component* parent);

    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;

    Surface* owner = nullptr;
};

namespace menugeometry
{
    inline constexpr int width = 80;
    inline constexpr int rowHeight = 32;
    inline constexpr int padding = 4;          // above the first row and below the last
    inline constexpr int gapToButton = 4;      // between the box's right edge and the button
    inline constexpr int gapAboveBottom = 8;   // between the box and the content's bottom edge

    inline int heightFor (int rows) noexcept   { return rows * rowHeight + 2 * padding; }
}

} // namespace wexRescale
