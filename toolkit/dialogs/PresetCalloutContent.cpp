/*
 * A preset menu shown inside a callout. It keeps the full row list, filters it into visibleRows by
 * per-folder expansion, and acts as the ListBoxModel of a HoverListBox that paints and handles
 * clicks on those rows. A folder click toggles expansion and rebuilds the visible rows. Preset,
 * save and delete clicks run their callbacks and then the dismiss callback. updateSize fits the
 * content and its enclosing CallOutBox to the visible row count and can pin the box to a preferred
 * position. resized places an optional factory warning above the list.
 */
#include "PresetCalloutContent.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/StyledPanel.h"

#include <optional>

namespace WexDialog
{

namespace
{
    // darkFill marks the current preset and a selected enabled action row; it is also the text
    // colour of a disabled delete row.
    const juce::Colour darkFill  { 0xFF1C1C1Cu };
    const juce::Colour hoverFill { 0xD98E8E8Eu };   // FF8E8E8E at 0.85

    // Only save and delete rows count as actions; like presets, they get hover and selection
    // fills.
    bool isActionRow (int kind)
    {
        return kind == PresetMenuRow::saveAction || kind == PresetMenuRow::deleteAction;
    }

    /** A plain font of the given height as the look-and-feel in force
        resolves it (JUCE 7 would only ask the default look-and-feel). */
    juce::Font plainFontResolvedBy (juce::LookAndFeel& lookAndFeel, float height)
    {
        // If the look-and-feel supplies a typeface for the plain font, a font made from it at the
        // same height is used; otherwise the plain font is.
        const juce::Font plain (height);

        if (auto typeface = lookAndFeel.getTypefaceForFont (plain))
            return juce::Font (typeface).withHeight (height);

        return plain;
    }
}

const juce::String PresetCalloutContent::warningText
    { "Some factory presets couldn't be updated. If this continues, contact support." };

PresetCalloutContent::PresetCalloutContent (std::vector<PresetMenuRow> rows,
                                            std::function<void (const juce::String&)> presetChosen,
                                            std::function<void()> save,
                                            std::function<void()> deleteCurrent,
                                            bool isDeleteEnabled,
                                            FolderExpansion* ownersFolderExpansion,
                                            std::function<void()> dismiss)
    : allRows (std::move (rows)),
      onDismiss (std::move (dismiss)),
      onPresetChosen (std::move (presetChosen)),
      onSave (std::move (save)),
      onDelete (std::move (deleteCurrent)),
      deleteEnabled (isDeleteEnabled),
      list ("PresetList", this)
{
    list.setMultipleSelectionEnabled (false);
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF383838u));
    addAndMakeVisible (list);

    // The owner's map is used here only: the content keeps its own copy.
    if (ownersFolderExpansion != nullptr)
        folderExpansion = *ownersFolderExpansion;

    for (const auto& row : allRows)
    {
        if (row.kind != PresetMenuRow::folder)
            continue;

        const auto key = row.folderKey();

        if (folderExpansion.find (key) == folderExpansion.end())
        {
            folderExpansion[key] = true;

            if (ownersFolderExpansion != nullptr)
                (*ownersFolderExpansion)[key] = true;
        }
    }

    rebuildRows();

    // The current preset is selected now, but scrolling to it waits until resized, when the list
    // has real bounds.
    if (const auto current = indexOfFirstSelectedPreset(); current >= 0)
    {
        list.selectRow (current, true, true);
        scrollToCurrentPending = true;
    }

    setOpaque (false);
    setWantsKeyboardFocus (true);
}

PresetCalloutContent::~PresetCalloutContent()
{
    // The model is detached because the list, destroyed after this body, must not call back into
    // the content.
    list.setModel (nullptr);
}

void PresetCalloutContent::setFactoryPresetWarning (bool shouldShow)
{
    if (factoryWarning == shouldShow)
        return;

    factoryWarning = shouldShow;
    // resized is called directly because the size has not changed but the warning and list layout
    // has.
    resized();
    repaint();
}

int PresetCalloutContent::indexOfFirstSelectedPreset() const
{
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == PresetMenuRow::preset && visibleRows[i].selected)
            return (int) i;

    return -1;
}

bool PresetCalloutContent::isFolderExpanded (const PresetMenuRow& folderRow) const
{
    const auto it = folderExpansion.find (folderRow.folderKey());
    // A folder missing from the map counts as expanded, matching the default the constructor fills
    // in.
    return it == folderExpansion.end() || it->second;
}

void PresetCalloutContent::toggleFolder (const PresetMenuRow& folderRow)
{
    const auto key = folderRow.folderKey();
    const auto expanded = ! isFolderExpanded (folderRow);

    folderExpansion[key] = expanded;
    // The key is remembered so rebuildRows scrolls the toggled folder to the top of the view.
    pendingFolderKey = key;
    rebuildRows();

    // The callback is copied first so it can replace or clear onFolderExpansionChanged while it
    // runs.
    if (auto callback = onFolderExpansionChanged)
        callback (key, expanded);
}

void PresetCalloutContent::rebuildRows()
{
    auto* viewport = list.getViewport();
    // The scroll position is saved before the rows change and restored afterwards, so folding does
    // not jump the view.
    auto position = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();

    visibleRows.clear();
    // A preset follows the state of the last folder above it; presets before any folder are shown
    // because expanded starts true. Separator and action rows are always shown.
    bool expanded = true;

    for (const auto& row : allRows)
    {
        if (row.kind == PresetMenuRow::folder)
        {
            visibleRows.push_back (row);
            expanded = isFolderExpanded (row);
        }
        else if (row.kind == PresetMenuRow::preset)
        {
            if (expanded)
                visibleRows.push_back (row);
        }
        else
        {
            visibleRows.push_back (row);
        }
    }

    list.updateContent();
    updateSize();

    if (pendingFolderKey.isNotEmpty())
    {
        for (size_t i = 0; i < visibleRows.size(); ++i)
            if (visibleRows[i].kind == PresetMenuRow::folder && visibleRows[i].folderKey() == pendingFolderKey)
            {
                // A toggled folder at visible index 5 is scrolled to y = 5 × rowHeight.
                position.y = (int) i * rowHeight;
                break;
            }

        pendingFolderKey.clear();
    }

    if (viewport != nullptr)
        viewport->setViewPosition (position);

    // Indexes change when folders fold, so the selection is reapplied to the current preset's new
    // row or cleared.
    if (const auto current = indexOfFirstSelectedPreset(); current >= 0)
        list.selectRow (current, true, true);
    else
        list.deselectAllRows();

    repaint();
}

void PresetCalloutContent::updateSize()
{
    // The height is one rowHeight per visible row up to maxRowsWithoutScrolling, beyond which the
    // list scrolls, plus 8 for the 4-pixel insets. For example, 3 rows give 3 × rowHeight + 8.
    const auto height = rowHeight * juce::jmin ((int) visibleRows.size(), maxRowsWithoutScrolling) + 8;
    // A preferredWidth of 0 or less keeps the current width.
    const auto width = preferredWidth > 0 ? preferredWidth : getWidth();

    if (getWidth() != width || getHeight() != height)
        setSize (width, height);

    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    if (box == nullptr)
        return;

    // A fade-in still running would put the box back to the size it started
    // with when it ends: end it first.
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (animator.isAnimating (box))
        animator.cancelAnimation (box, true);

    if (box->getWidth() != width || box->getHeight() != height)
        box->setSize (width, height);

    // Pinning happens only when both preferred coordinates are 0 or more.
    const auto x = preferredX, y = preferredY;

    if (x >= 0 && y >= 0)
    {
        box->setTopLeftPosition (x, y);

        // The box places itself again when its content changes size: pin it once more.
        juce::Timer::callAfterDelay (1, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box), x, y]
        {
            // The SafePointer means a box deleted before the delay ends is skipped.
            if (auto* b = safeBox.getComponent())
                b->setTopLeftPosition (x, y);
        });
    }
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = panelStyleFromColour (juce::Colour (0xFF4C4C4Cu));
    style.cornerRadius = 12.0f;
    drawStyledPanel (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::resized()
{
    // The panel keeps a 4-pixel inset on every side.
    const auto innerWidth = juce::jmax (getWidth() - 8, 0);
    const auto innerHeight = juce::jmax (getHeight() - 8, 0);

    if (factoryWarning)
    {
        if (warningLabel.getParentComponent() != this)
            addAndMakeVisible (warningLabel);

        warningLabel.setVisible (true);
        warningLabel.setFont (plainFontResolvedBy (getLookAndFeel(), 14.0f));
        warningLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        warningLabel.setText (warningText, juce::dontSendNotification);

        // The warning takes at most half the inner height, and the list gets the rest.
        const auto labelHeight = juce::jmin (warningLabel.getTextHeightForWidth (innerWidth), innerHeight / 2);
        warningLabel.setBounds (4, 4, innerWidth, labelHeight);
        list.setBounds (4, 4 + labelHeight, innerWidth, innerHeight - labelHeight);
    }
    else
    {
        warningLabel.setVisible (false);
        list.setBounds (4, 4, innerWidth, innerHeight);
    }

    // This runs once, on the first resize after construction, and puts the current preset one row
    // below the top. Index 7 scrolls to 6 × rowHeight, and index 0 scrolls to 0.
    if (scrollToCurrentPending)
    {
        scrollToCurrentPending = false;

        if (const auto current = indexOfFirstSelectedPreset(); current >= 0)
        {
            list.selectRow (current, true, true);

            if (auto* viewport = list.getViewport())
                viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (current - 1, 0) * rowHeight);
        }
    }
}

int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
        return;

    const auto& row = visibleRows[(size_t) rowNumber];
    // t is the row width less 20 pixels, clamped at 0, and bounds the text and icon areas.
    const auto t = juce::jmax (width - 20, 0);

    // Background
    {
        const bool isPreset = row.kind == PresetMenuRow::preset;
        const bool isAction = isActionRow (row.kind);
        std::optional<juce::Colour> fill;

        // Fills apply in order: the current preset gets dark, a selected action row that is not a
        // disabled delete gets dark, and a hovered preset or action row gets the hover fill.
        // Folders and separators never get a fill.
        if (isPreset && row.selected)
            fill = darkFill;
        else if (isAction && rowIsSelected && ! (row.kind == PresetMenuRow::deleteAction && ! deleteEnabled))
            fill = darkFill;
        else if ((isPreset || isAction) && rowNumber == list.getHoveredRow())
            fill = hoverFill;

        if (fill.has_value())
        {
            g.setColour (*fill);
            g.fillRoundedRectangle (4.0f, 2.0f, (float) juce::jmax (width - 8, 0), (float) juce::jmax (height - 4, 0), 12.0f);
        }
    }

    const auto leftText = [&] (const juce::String& text, juce::Rectangle<int> area, juce::Colour colour, const juce::Font& font)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, juce::Justification::centredLeft, true);
    };

    switch (row.kind)
    {
        case PresetMenuRow::folder:
        {
            // The label leaves 26 pixels at the right for the folder icon. The icon is drawn
            // brighter when the folder is expanded.
            leftText (row.label, { 10, 0, t - juce::jmin (t, 26), height }, juce::Colours::white,
                      EmbeddedFonts::montserratBoldStrict (18.0f));
            drawFolderIcon (g, { (float) (t - 10), 6.0f, 20.0f, (float) juce::jmax (height - 12, 0) },
                            isFolderExpanded (row) ? 0.9f : 0.45f);
            break;
        }

        case PresetMenuRow::preset:
        {
            const auto font = EmbeddedFonts::montserratMedium (17.0f);
            const auto mark = juce::jmin (t, 16);

            if (row.selected)
            {
                // The check mark sits in the leftmost pixels, up to 16; an unselected preset is
                // indented with spaces instead.
                drawCheckMark (g, { 12.0f, 6.0f, (float) juce::jmax (mark - 4, 0), (float) juce::jmax (height - 12, 0) });
                leftText ("  " + row.label, { 10 + mark, 0, t - mark, height }, juce::Colours::white, font);
            }
            else
            {
                leftText ("       " + row.label, { 10, 0, t, height }, juce::Colours::white, font);
            }
            break;
        }

        case PresetMenuRow::separator:
        {
            g.setColour (juce::Colours::black);
            g.drawLine (8.0f, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
            break;
        }

        case PresetMenuRow::saveAction:
            leftText ("Save Preset", { 10, 0, t, height }, juce::Colours::white, EmbeddedFonts::montserratMedium (17.0f));
            break;

        case PresetMenuRow::deleteAction:
            // A disabled delete row is drawn in the dark fill colour, so it is barely visible on
            // the panel.
            leftText ("Delete Current Preset", { 10, 0, t, height }, deleteEnabled ? juce::Colours::white : darkFill,
                      EmbeddedFonts::montserratMedium (17.0f));
            break;

        default:
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int rowNumber, const juce::MouseEvent&)
{
    if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
        return;

    const auto row = visibleRows[(size_t) rowNumber];   // a copy: folding rebuilds the rows

    switch (row.kind)
    {
        case PresetMenuRow::folder:
            toggleFolder (row);
            list.deselectAllRows();
            break;

        case PresetMenuRow::separator:
            list.deselectAllRows();
            break;

        case PresetMenuRow::preset:
        {
            list.selectRow (rowNumber, true, true);
            // The SafePointer is taken before the callback, which may delete this content;
            // requestDismiss then checks it.
            juce::Component::SafePointer<PresetCalloutContent> self (this);

            if (auto callback = onPresetChosen)
                callback (row.id);

            requestDismiss (self);
            break;
        }

        case PresetMenuRow::saveAction:
        {
            juce::Component::SafePointer<PresetCalloutContent> self (this);

            if (auto callback = onSave)
                callback();

            requestDismiss (self);
            break;
        }

        case PresetMenuRow::deleteAction:
        {
            juce::Component::SafePointer<PresetCalloutContent> self (this);

            // A disabled delete skips onDelete but still dismisses the callout.
            if (deleteEnabled)
                if (auto callback = onDelete)
                    callback();

            requestDismiss (self);
            break;
        }

        default:
            break;
    }
}

void PresetCalloutContent::requestDismiss (juce::Component::SafePointer<PresetCalloutContent> content)
{
    // onDismiss is read only through a live pointer, so nothing runs if a callback has already
    // deleted the content.
    if (auto* c = content.getComponent())
        if (auto callback = c->onDismiss)
            callback();
}

void PresetCalloutContent::drawCheckMark (juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path p;
    // The tick runs from (15%, 55%) down to (40%, 80%) and up to (85%, 20%) of the rectangle.
    p.startNewSubPath (r.getX() + 0.15f * r.getWidth(), r.getY() + 0.55f * r.getHeight());
    p.lineTo (r.getX() + 0.4f * r.getWidth(), r.getY() + 0.8f * r.getHeight());
    p.lineTo (r.getX() + 0.85f * r.getWidth(), r.getY() + 0.2f * r.getHeight());

    g.setColour (juce::Colours::white);
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetCalloutContent::drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> r, float alpha)
{
    // The icon fits a centred square of side s, with corner radius c of at most 3 pixels. The
    // body's top edge sits at a third of s, and the tab rises to 18% between 20% and 65% of the
    // width.
    const auto s = juce::jmin (r.getWidth(), r.getHeight());
    const auto L = r.getX() + (r.getWidth() - s) / 2.0f;
    const auto T = r.getY() + (r.getHeight() - s) / 2.0f;
    const auto R = L + s;
    const auto B = T + s;
    const auto c = juce::jmin (0.18f * s, 3.0f);
    const auto Y = T + 0.33f * s;

    juce::Path p;
    p.startNewSubPath (L + c, Y);
    p.lineTo (L + 0.1f * s, Y);
    p.lineTo (L + 0.2f * s, T + 0.18f * s);
    p.lineTo (L + 0.65f * s, T + 0.18f * s);
    p.lineTo (L + 0.75f * s, Y);
    p.lineTo (R - c, Y);
    p.quadraticTo (R, Y, R, Y + c);
    p.lineTo (R, B - c);
    p.quadraticTo (R, B, R - c, B);
    p.lineTo (L + c, B);
    p.quadraticTo (L, B, L, B - c);
    p.lineTo (L, Y + c);
    p.quadraticTo (L, Y, L + c, Y);

    // Alpha is clamped to a byte. The collapsed-folder value 0.45 gives 115, and the expanded
    // value 0.9 gives 230.
    const auto alphaByte = alpha <= 0.0f ? 0 : (alpha >= 1.0f ? 255 : juce::roundToInt (alpha * 255.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) alphaByte));
    g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace WexDialog
