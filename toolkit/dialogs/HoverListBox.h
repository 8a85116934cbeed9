#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace WexDialog
{

/** A list box that knows which row the mouse is over (hoveredRow, -1 for
    none) and repaints the rows it enters and leaves. It listens to the mouse
    events of its rows through the rows container of its viewport. */
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& componentName, juce::ListBoxModel* model);
    ~HoverListBox() override;

    int getHoveredRow() const noexcept  { return hoveredRow; }

    /** Called when the mouse leaves the list or one of its rows. */
    std::function<void()> onMouseExit;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

private:
    void startListening();
    void trackHover (const juce::MouseEvent&);
    void repaintRowIfValid (int row);

    int hoveredRow = -1;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};

} // namespace WexDialog
