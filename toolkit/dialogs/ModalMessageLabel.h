#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wexLAB::ui
{

/** JUCE 7's TextLayout ignores AttributedString::byChar: a word wider than the
    line overflows it. This breaks every such word into pieces that fit, one
    per line, which is what wrapping by character gives; other text is
    returned unchanged. */
juce::String breakWordsWiderThan (const juce::String& text, const juce::Font& font, float maxWidth);

/** The message text of a dialog: centred, wrapped by character, vertically
    centred when it fits, otherwise scrolled from the top with a slim scroll
    bar and the mouse wheel. The label's own text, font and textColourId are
    the message. 14 pixels on the right are kept for the scroll bar.

    Message thread only. */
class ModalMessageLabel : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    ModalMessageLabel();
    ~ModalMessageLabel() override;

    /** Height the text needs at a component width, 4 pixels of margin included. */
    int getTextHeightForWidth (int width) const;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    juce::ScrollBar& getScrollBar() noexcept  { return scrollBar; }
    float getLaidOutTextHeight() const noexcept  { return layout.getHeight(); }

    static constexpr int scrollBarWidth = 10;
    static constexpr int rightMargin = 14;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    void layoutText (juce::TextLayout& target, int componentWidth) const;
    void update();

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };
    juce::Font laidOutFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};

} // namespace wexLAB::ui
