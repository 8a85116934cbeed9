/*
 * Follows which list row is under the mouse. It registers itself as a mouse listener on the rows
 * container inside the list's viewport, because that container, not the list, receives pointer
 * events over the rows. The hovered row is computed from the pointer's y plus the viewport's
 * scroll offset. Only the rows entered and left are repainted, and owners read the result through
 * getHoveredRow when painting.
 */
#include "HoverListBox.h"

namespace WexDialog
{

HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
    // The viewport may not have its rows component yet, so resized retries until listening
    // succeeds.
    startListening();
}

HoverListBox::~HoverListBox()
{
    // The listener is removed only if startListening actually added it.
    if (listening)
        if (auto* rowsViewport = getViewport())
            if (auto* rows = rowsViewport->getViewedComponent())
                rows->removeMouseListener (this);
}

void HoverListBox::startListening()
{
    if (listening)
        return;

    if (auto* rowsViewport = getViewport())
        if (auto* rows = rowsViewport->getViewedComponent())
        {
            // Passing true also delivers events from the row components nested in the container.
            rows->addMouseListener (this, true);
            listening = true;
        }
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    startListening();
}

void HoverListBox::repaintRowIfValid (int row)
{
    if (row >= 0)
        repaintRow (row);
}

void HoverListBox::trackHover (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    const auto x = e.getPosition().x;
    int row = -1;

    if (x >= 0 && x < getWidth())
    {
        if (auto* rowsViewport = getViewport())
        {
            const auto numRows = getModel() != nullptr ? getModel()->getNumRows() : 0;
            // For example, with a row height of 30, a pointer at y 100, the viewport at y 0 and a
            // scroll of 45, the row is (100 + 45) / 30 = 4.
            row = (e.getPosition().y - rowsViewport->getY() + rowsViewport->getViewPositionY()) / getRowHeight();

            // A position outside 0..numRows-1, including any position when the model is missing or
            // empty, means no row is hovered.
            if (row < 0 || row >= numRows)
                row = -1;
        }
    }

    // Both the old and the new row are repainted so the highlight moves; -1 is skipped by
    // repaintRowIfValid.
    if (row != hoveredRow)
    {
        const auto previous = hoveredRow;
        hoveredRow = row;
        repaintRowIfValid (previous);
        repaintRowIfValid (row);
    }
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)
{
    trackHover (e);
}

void HoverListBox::mouseDrag (const juce::MouseEvent& e)
{
    trackHover (e);
}

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow != -1)
    {
        const auto previous = hoveredRow;
        hoveredRow = -1;
        repaintRow (previous);
    }

    // onMouseExit is copied first so the callback can replace or clear it while it runs.
    if (auto callback = onMouseExit)
        callback();
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel turn over the rows reaches the viewport, which scrolls for it,
    // and reaches this list as their mouse listener: acting on it here too
    // would scroll a notched wheel twice as far as any other list.
    if (auto* rowsViewport = getViewport())
        if (auto* rows = rowsViewport->getViewedComponent())
            if (e.eventComponent == rows || rows->isParentOf (e.eventComponent))
                return;

    // Wheel events from outside the rows go to whichever visible scroll bar matches a non-zero
    // delta. If neither is used, the default Component handling passes the event up.
    bool used = false;

    if (! juce::approximatelyEqual (wheel.deltaX, 0.0f) && getHorizontalScrollBar().isVisible())
    {
        used = true;
        getHorizontalScrollBar().mouseWheelMove (e, wheel);
    }

    if (! juce::approximatelyEqual (wheel.deltaY, 0.0f) && getVerticalScrollBar().isVisible())
    {
        used = true;
        getVerticalScrollBar().mouseWheelMove (e, wheel);
    }

    if (! used)
        juce::Component::mouseWheelMove (e, wheel);
}

} // namespace WexDialog
