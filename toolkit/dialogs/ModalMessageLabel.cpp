/*
 * Lays out a label's text centred and wrapped by character, and scrolls it when it is taller than
 * the label. breakWordsWiderThan first splits any word too wide for a line by inserting line
 * breaks. layoutText then builds a TextLayout from the result. update caches that layout, records
 * the font it used and sets the scroll bar's range to the text height. paint draws the cached
 * layout, vertically centred when it fits, otherwise offset by the scroll position. The wheel, the
 * scroll bar and changes of text, colour or size all lead back to update or repaint.
 */
#include "ModalMessageLabel.h"

#include <cmath>

namespace wexLAB::ui
{

juce::String breakWordsWiderThan (const juce::String& text, const juce::Font& font, float maxWidth)
{
    const auto isWordChar = [] (juce::juce_wchar c)
    {
        // Line breaks are excluded explicitly, so a word never spans a line break.
        return c != '\r' && c != '\n' && ! juce::CharacterFunctions::isWhitespace (c);
    };

    juce::String result;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        // A run of whitespace or line breaks passes through as it is.
        auto start = p;

        while (! p.isEmpty() && ! isWordChar (*p))
            ++p;

        result += juce::String (start, p);

        if (p.isEmpty())
            break;

        start = p;

        while (! p.isEmpty() && isWordChar (*p))
            ++p;

        const juce::String word (start, p);

        // A word that fits is appended unchanged, so text without overlong words comes back
        // exactly as given.
        if (font.getStringWidthFloat (word) <= maxWidth)
        {
            result += word;
            continue;
        }

        juce::Array<int> glyphs;
        juce::Array<float> offsets;   // offsets[i] = left edge of character i, plus the end
        font.getGlyphPositions (word, glyphs, offsets);

        const auto length = word.length();

        // Per-character splitting needs exactly one left edge per character plus the end edge.
        if (offsets.size() != length + 1)
        {
            result += word;   // cannot measure per character: leave it whole
            continue;
        }

        int chunkStart = 0;

        // The loop measures chunkStart..i-1 and breaks before character i-1 once that overflows.
        // With maxWidth 25 and characters 10 wide, "abcdef" becomes "ab\ncd\nef". A single
        // character wider than maxWidth stays alone on its line because of the i - 1 > chunkStart
        // guard.
        for (int i = 1; i <= length; ++i)
        {
            const bool overflows = offsets[i] - offsets[chunkStart] > maxWidth;

            if (overflows && i - 1 > chunkStart)
            {
                result += word.substring (chunkStart, i - 1) + "\n";
                chunkStart = i - 1;
            }
        }

        result += word.substring (chunkStart);
    }

    return result;
}

ModalMessageLabel::ModalMessageLabel()
{
    setMinimumHorizontalScale (1.0f);
    setEditable (false, false);

    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    scrollBar.setSingleStepSize (20.0);
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

void ModalMessageLabel::layoutText (juce::TextLayout& target, int componentWidth) const
{
    // The right margin is kept free for the scroll bar. The width is clamped to at least 1, so a
    // zero-width or narrower component still lays out.
    const auto width = (float) juce::jmax (componentWidth - rightMargin, 1);

    juce::AttributedString text;
    text.append (breakWordsWiderThan (getText(), getFont(), width), getFont(), findColour (juce::Label::textColourId));
    text.setJustification (juce::Justification::centred);
    text.setLineSpacing (0.0f);
    text.setWordWrap (juce::AttributedString::byChar);

    // The height is effectively unlimited so no lines are dropped; the real height is read after
    // recalculateSize.
    target.createLayout (text, width, 10000000.0f);
    target.recalculateSize();
}

int ModalMessageLabel::getTextHeightForWidth (int width) const
{
    juce::TextLayout measured;
    layoutText (measured, width);
    // The height is rounded up, with the same 4-pixel margin that update adds to needed.
    return (int) std::ceil (measured.getHeight()) + 4;
}

void ModalMessageLabel::update()
{
    const auto w = getWidth();
    const auto h = getHeight();

    layoutText (layout, w);
    // The font is remembered so paint can detect a font change that did not run update.
    laidOutFont = getFont();

    const auto needed = layout.getHeight() + 4.0f;

    scrollBar.setBounds (w - scrollBarWidth, 0, scrollBarWidth, h);
    // The limit is at least the visible height, so text that fits fills the whole track. For
    // example, text 300 high in a 200-pixel label gives limits 0..304 with 200 visible.
    scrollBar.setRangeLimits (0.0, juce::jmax ((double) needed, (double) h), juce::dontSendNotification);
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), (double) h, juce::dontSendNotification);
    scrollBar.setVisible (needed > (float) h);
}

void ModalMessageLabel::resized()
{
    update();
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    // Label::setFont does not tell the label; catch up here.
    if (getFont() != laidOutFont)
        update();

    const auto w = getWidth();
    const auto h = getHeight();
    const auto textHeight = layout.getHeight();

    // When scrolling, the text moves up by the scroll start. When it fits, it is centred: text 120
    // high in a 200-pixel label draws at y 40.
    const auto y = scrollBar.isVisible() ? (float) -scrollBar.getCurrentRangeStart()
                                         : juce::jmax (((float) h - textHeight) * 0.5f, 0.0f);

    juce::Graphics::ScopedSaveState state (g);
    // The clip excludes the right margin, so text never draws under the scroll bar.
    g.reduceClipRegion (0, 0, juce::jmax (w - rightMargin, 0), h);
    layout.draw (g, { 0.0f, y, (float) juce::jmax (w - rightMargin, 1), textHeight });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Never passed on to the parent.
    if (! scrollBar.isVisible())
        return;

    // deltaY is positive when the wheel moves up, which lowers the start. A non-smooth deltaY of
    // 0.25 scrolls 35 pixels.
    const auto step = wheel.isSmooth ? 512.0 : 140.0;
    const auto newStart = scrollBar.getCurrentRangeStart() - (double) wheel.deltaY * step;
    scrollBar.setCurrentRange (newStart, scrollBar.getCurrentRangeSize(), juce::dontSendNotification);
    repaint();
}

void ModalMessageLabel::textWasChanged()
{
    // New text always starts scrolled to the top.
    scrollBar.setCurrentRange (0.0, scrollBar.getCurrentRangeSize(), juce::dontSendNotification);
    update();
    repaint();
}

void ModalMessageLabel::colourChanged()
{
    update();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}

} // namespace wexLAB::ui
