/*
 * Exercises PresetCalloutContent, a preset menu made of folder, preset, separator, save and delete
 * rows. Its height follows the visible rows, at 28 pixels each up to ten rows, inside a 4-pixel
 * border. Clicking a folder row folds or unfolds it and reports through onFolderExpansionChanged.
 * Clicking a preset or action row runs its callback and then the dismiss callback. Folding can be
 * seeded from an owner's FolderExpansion map, and painting is checked by reading pixels from rows
 * drawn into images. The Menu helper logs every callback into one list, so a test checks both
 * which callbacks ran and in what order.
 */
#include "toolkit/dialogs/PresetCalloutContent.h"
#include "toolkit/lookandfeel/WexGlobalLNF.h"

#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <memory>

using WexDialog::PresetCalloutContent;

namespace
{
    // Each row holds a kind, an id, a label and a selected flag. A folder is labelled with its
    // name in upper case, and a preset with the id's text after the last '/'.
    PresetMenuRow folder (const juce::String& name)                 { return { PresetMenuRow::folder, name, name.toUpperCase(), false }; }
    PresetMenuRow preset (const juce::String& id, bool sel = false) { return { PresetMenuRow::preset, id, id.fromLastOccurrenceOf ("/", false, false), sel }; }
    PresetMenuRow separator()                                        { return { PresetMenuRow::separator, {}, {}, false }; }
    PresetMenuRow saveRow()                                          { return { PresetMenuRow::saveAction, {}, {}, false }; }
    PresetMenuRow deleteRow()                                        { return { PresetMenuRow::deleteAction, {}, {}, false }; }

    /** FACTORY: Default, 808 Transition, Kick Drum Huge (current); USER: Kick 2, Kick 10; actions. 10 rows. */
    std::vector<PresetMenuRow> menuRows()
    {
        // Indices used below: 0 FACTORY, 1 to 3 the factory presets with 3 selected, 4 USER, 5 and
        // 6 the user presets, 7 separator, 8 save, 9 delete.
        return { folder ("Factory"), preset ("Factory/Default"), preset ("Factory/808 Transition"),
                 preset ("Factory/Kick Drum Huge", true), folder ("User"), preset ("User/Kick 2"), preset ("User/Kick 10"),
                 separator(), saveRow(), deleteRow() };
    }

    /** `folders` folders of `perFolder` presets each, then the three action rows. */
    std::vector<PresetMenuRow> bigMenu (int folders, int perFolder, const juce::String& current = {})
    {
        // For bigMenu (4, 6) the folders sit at rows 0, 7, 14 and 21, each followed by six
        // presets, then come the three action rows: 31 rows in all.
        std::vector<PresetMenuRow> rows;
        for (int f = 0; f < folders; ++f)
        {
            const auto name = "F" + juce::String (f);
            rows.push_back (folder (name));
            for (int p = 0; p < perFolder; ++p)
            {
                const auto id = name + "/P" + juce::String (p);
                // Only the preset whose id equals `current` is marked selected, so an empty
                // `current` marks none.
                rows.push_back (preset (id, id == current));
            }
        }
        rows.push_back (separator());
        rows.push_back (saveRow());
        rows.push_back (deleteRow());
        return rows;
    }

    struct Menu
    {
        // Every callback appends a line to `log`. The lambdas capture `this`, so a Menu must stay
        // where it was built.
        explicit Menu (std::vector<PresetMenuRow> rows, bool deleteEnabled = true,
                       PresetCalloutContent::FolderExpansion* map = nullptr, int width = 300)
        {
            content = std::make_unique<PresetCalloutContent> (
                std::move (rows),
                [this] (const juce::String& id) { log.add ("chosen " + id); },
                [this] { log.add ("save"); },
                [this] { log.add ("delete"); },
                deleteEnabled, map,
                [this] { log.add ("dismiss"); });
            content->onFolderExpansionChanged = [this] (const juce::String& key, bool open) { log.add (key + (open ? " unfolded" : " folded")); };
            content->preferredWidth = width;
            // Keeps the height the content chose from its rows and applies the given width.
            content->setSize (width, content->getHeight());
        }

        juce::StringArray labels() const
        {
            juce::StringArray a;
            // Works on the visible rows, so folded presets are absent. Separators and action rows
            // get fixed labels because their label is empty.
            for (const auto& r : content->getVisibleRows())
                a.add (r.kind == PresetMenuRow::separator ? "-" : r.kind == PresetMenuRow::saveAction ? "save"
                     : r.kind == PresetMenuRow::deleteAction ? "delete" : r.label);
            return a;
        }

        int viewY() const  { return content->getList().getViewport()->getViewPositionY(); }

        void click (int row)
        {
            // The mouse position is fixed at (10, 10). The row index passed in is what picks the
            // row.
            content->listBoxItemClicked (row, testsupport::mouseEvent (content->getList(), { 10.0f, 10.0f }, testsupport::leftButton));
        }

        // Declared before `content`, so it is destroyed after it, and any callback the content
        // runs while being destroyed still has a log to write to.
        juce::StringArray log;
        std::unique_ptr<PresetCalloutContent> content;
    };
}

TEST (PresetCalloutContent, HeightFollowsTheVisibleRowsUpToTen)
{
    // The height is 28 per row plus 8 for the border: 1 row gives 36, 3 give 92 and 10 give 288.
    // From 11 rows on, the height stays at 288 and the scroll bar appears. With no rows, the
    // 8-pixel border remains.
    struct Case { int rows; int height; bool scrolls; };
    const Case cases[] = { { 0, 8, false }, { 1, 36, false }, { 3, 92, false }, { 10, 288, false }, { 11, 288, true }, { 12, 288, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rows);
        std::vector<PresetMenuRow> rows;
        for (int i = 0; i < c.rows; ++i)
            rows.push_back (preset ("User/P" + juce::String (i)));

        Menu menu (rows);
        EXPECT_EQ (menu.content->getNumRows(), c.rows);
        EXPECT_EQ (menu.content->getHeight(), c.height);
        EXPECT_EQ (menu.content->getWidth(), 300);
        // The list sits 4 pixels in from every edge, so it is 300 − 8 = 292 wide.
        EXPECT_EQ (menu.content->getList().getBounds(), juce::Rectangle<int> (4, 4, 292, c.height - 8));
        EXPECT_EQ (menu.content->getList().getVerticalScrollBar().isVisible(), c.scrolls);
        EXPECT_EQ (menu.content->getList().getRowHeight(), 28);
    }
}

TEST (PresetCalloutContent, FoldingHidesAFoldersPresetsAndShrinksTheMenu)
{
    Menu menu (menuRows());
    EXPECT_EQ (menu.labels(), juce::StringArray ({ "FACTORY", "Default", "808 Transition", "Kick Drum Huge", "USER",
                                                   "Kick 2", "Kick 10", "-", "save", "delete" }));
    EXPECT_EQ (menu.content->getHeight(), 288);

    // Folding FACTORY hides its three presets, leaving 7 rows and 7 × 28 + 8 = 204 pixels. The
    // click also leaves no row selected.
    menu.click (0);
    EXPECT_EQ (menu.labels(), juce::StringArray ({ "FACTORY", "USER", "Kick 2", "Kick 10", "-", "save", "delete" }));
    EXPECT_EQ (menu.content->getHeight(), 28 * 7 + 8);
    EXPECT_FALSE (menu.content->isFolderExpanded (folder ("Factory")));
    EXPECT_EQ (menu.content->getList().getNumSelectedRows(), 0);

    // With FACTORY folded, row 1 is now USER.
    menu.click (1);
    EXPECT_EQ (menu.labels(), juce::StringArray ({ "FACTORY", "USER", "-", "save", "delete" }));
    EXPECT_EQ (menu.content->getHeight(), 28 * 5 + 8);

    // Unfolding FACTORY brings its presets back while USER stays folded.
    menu.click (0);
    EXPECT_EQ (menu.labels(), juce::StringArray ({ "FACTORY", "Default", "808 Transition", "Kick Drum Huge", "USER", "-", "save", "delete" }));

    // Folding never closes the menu or acts on a preset.
    EXPECT_EQ (menu.log, juce::StringArray ({ "Factory folded", "User folded", "Factory unfolded" }));
}

TEST (PresetCalloutContent, AFoldedFolderMovesToTheTopAsFarAsTheListScrolls)
{
    // Four folders of six presets: 31 rows, ten shown.
    struct Case { int scrollTo; int folderRow; };
    // With 25 rows left and 280 pixels shown, the view can reach 25 × 28 − 280 = 420. Folding row
    // 7 scrolls to 196 and row 14 to 392. Row 21 would need 588 and stops at 420. Folding row 0
    // from a scroll of 500 goes back to 0.
    const Case cases[] = { { 0, 7 }, { 0, 14 }, { 100, 21 }, { 500, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folderRow);
        Menu menu (bigMenu (4, 6));
        auto& viewport = *menu.content->getList().getViewport();
        // The starting scroll position, which the click then replaces.
        viewport.setViewPosition (0, c.scrollTo);

        menu.click (c.folderRow);

        const auto rows = (int) menu.content->getVisibleRows().size();
        EXPECT_EQ (rows, 31 - 6);
        // How far the view can scroll once the folder's six presets are gone.
        const auto maxY = rows * 28 - viewport.getMaximumVisibleHeight();
        EXPECT_EQ (menu.viewY(), juce::jmin (c.folderRow * 28, maxY));
        EXPECT_EQ (menu.content->getVisibleRows()[(size_t) c.folderRow].kind, (int) PresetMenuRow::folder);
    }
}

TEST (PresetCalloutContent, FoldingStateComesFromTheOwnerAndGoesBackThroughTheCallback)
{
    // The owner knows User as folded, and a Gone folder that no row has.
    PresetCalloutContent::FolderExpansion owners { { "User", false }, { "Gone", true } };

    {
        Menu menu (menuRows(), true, &owners);
        // A folder the owner did not know yet shows unfolded and the owner learns it.
        EXPECT_EQ (owners, (PresetCalloutContent::FolderExpansion { { "Factory", true }, { "User", false }, { "Gone", true } }));
        EXPECT_EQ (menu.labels(), juce::StringArray ({ "FACTORY", "Default", "808 Transition", "Kick Drum Huge", "USER",
                                                       "-", "save", "delete" }));

        // Later changes go through the callback, not through the owner's map.
        menu.content->onFolderExpansionChanged = [&] (const juce::String& key, bool open) { owners[key] = open; };
        // With the callback reassigned, the click stores Factory as folded in the owner's map.
        menu.click (0);
        EXPECT_FALSE (owners["Factory"]);
    }

    // Opened again, the menu shows the folders as they were left.
    Menu again (menuRows(), true, &owners);
    // Both folders start folded from the owner's map, leaving only the headers and the action
    // rows.
    EXPECT_EQ (again.labels(), juce::StringArray ({ "FACTORY", "USER", "-", "save", "delete" }));
}

TEST (PresetCalloutContent, OutlivesTheOwnersFolderMap)
{
    // The map is on the heap so it can be destroyed while the content still holds its address.
    auto owners = std::make_unique<PresetCalloutContent::FolderExpansion>();
    (*owners)["Factory"] = false;

    Menu menu (menuRows(), true, owners.get());
    owners.reset();   // the owner (the editor) is gone; the content is deleted later

    // Factory starts folded from the map, so this click unfolds it. Row 4 is then USER and gets
    // folded. Both clicks run with the map already destroyed.
    menu.click (0);
    menu.click (4);
    EXPECT_EQ (menu.labels(), juce::StringArray ({ "FACTORY", "Default", "808 Transition", "Kick Drum Huge", "USER",
                                                   "-", "save", "delete" }));

    juce::Image image (juce::Image::ARGB, 300, 288, true);
    juce::Graphics g (image);
    // Painting the whole component and each row must also run with the map gone.
    menu.content->paintEntireComponent (g, false);
    for (int row = 0; row < menu.content->getNumRows(); ++row)
        menu.content->paintListBoxItem (row, g, 292, 28, false);
}

TEST (PresetCalloutContent, FoldersWithOneKeyFoldTogether)
{
    // A "User" folder and the header of loose files share the key "User".
    Menu menu ({ folder ("User"), preset ("User/A"), { PresetMenuRow::folder, "User", "USER", false }, preset ("Loose"),
                 separator(), saveRow(), deleteRow() });
    // Clicking the second USER header folds the key "User". This hides both User/A and Loose and
    // keeps both headers.
    menu.click (2);
    EXPECT_EQ (menu.labels(), juce::StringArray ({ "USER", "USER", "-", "save", "delete" }));

    // A folder row without an id is keyed by its label.
    Menu unnamed ({ { PresetMenuRow::folder, {}, "MISC", false }, preset ("M/x"), separator() });
    // The folder has no id, so the callback reports its label MISC as the key.
    unnamed.click (0);
    EXPECT_EQ (unnamed.log, juce::StringArray ({ "MISC folded" }));
}

TEST (PresetCalloutContent, TheCurrentPresetShowsAsTheSecondRowOfTheView)
{
    // bigMenu (2, 15) has 35 rows: F0 at 0, its presets at 1 to 15, F1 at 16, its presets at 17 to
    // 31, then three action rows. F0/P8 sits at 9, so the view scrolls to row 8 (224 pixels) to
    // show it second. F0/P0 at 1 needs no scroll. F1/P14 at 31 would need 840 but stops at 35 × 28
    // − 280 = 700. An id not in the menu selects nothing and leaves the view at the top.
    struct Case { juce::String current; int index; int viewY; };
    const Case cases[] = {
        { "F0/P8", 9, 8 * 28 },
        { "F0/P0", 1, 0 },
        { "F1/P14", 31, 35 * 28 - 280 },   // near the end: as far as the list scrolls
        { "nope", -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current);
        // No callbacks, delete enabled, no folder map and no dismiss callback: only the rows
        // matter here.
        PresetCalloutContent content (bigMenu (2, 15, c.current), nullptr, nullptr, nullptr, true, nullptr, nullptr);
        content.preferredWidth = 300;
        content.setSize (300, content.getHeight());   // the owner gives it its size: the first layout scrolls

        EXPECT_EQ (content.getList().getSelectedRow(), c.index);
        EXPECT_EQ (content.getList().getViewport()->getViewPositionY(), c.viewY);
    }
}

TEST (PresetCalloutContent, RowClicksCallTheirCallbacksThenAskToClose)
{
    struct Case { const char* name; bool deleteEnabled; int row; juce::StringArray log; };
    // A preset, including the current one, reports its id, and save and delete report themselves;
    // each is followed by dismiss. A disabled delete row only dismisses. The separator and indices
    // outside 0 to 9 run nothing.
    const Case cases[] = {
        { "preset",              true,  2,  { "chosen Factory/808 Transition", "dismiss" } },
        { "current preset",      true,  3,  { "chosen Factory/Kick Drum Huge", "dismiss" } },
        { "save row",            true,  8,  { "save", "dismiss" } },
        { "delete row",          true,  9,  { "delete", "dismiss" } },
        { "delete row disabled", false, 9,  { "dismiss" } },
        { "separator",           true,  7,  {} },
        { "below the rows",      true,  10, {} },
        { "above the rows",      true,  -1, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Menu menu (menuRows(), c.deleteEnabled);
        menu.click (c.row);
        EXPECT_EQ (menu.log, c.log);
        // No click changes the number of rows.
        EXPECT_EQ (menu.content->getNumRows(), 10);
    }
}

TEST (PresetCalloutContent, ACallbackThatClosesTheMenuGetsNoSecondRequest)
{
    // A preset, the save row and the delete row each reach a callback that destroys the content.
    for (const int row : { 2, 8, 9 })
    {
        SCOPED_TRACE (row);
        std::unique_ptr<PresetCalloutContent> content;
        int dismissals = 0, calls = 0;
        // Counts the call and deletes the content from inside the callback.
        const auto closeNow = [&] { ++calls; content.reset(); };

        content = std::make_unique<PresetCalloutContent> (
            menuRows(), [&] (const juce::String& id) { EXPECT_EQ (id, "Factory/808 Transition"); closeNow(); },
            closeNow, closeNow, true, nullptr, [&] { ++dismissals; });
        content->setSize (300, content->getHeight());

        auto& list = content->getList();
        // The content is deleted inside this call, and the expectations require the call to return
        // without asking to dismiss.
        content->listBoxItemClicked (row, testsupport::mouseEvent (list, { 5.0f, 5.0f }, testsupport::leftButton));
        EXPECT_EQ (content, nullptr);
        EXPECT_EQ (calls, 1);
        EXPECT_EQ (dismissals, 0);
    }
}

TEST (PresetCalloutContent, RowsPaintTheirBackgroundsByKindSelectionAndHover)
{
    constexpr juce::uint32 dark = 0xFF1C1C1Cu, hover = 0xD98E8E8Eu, clear = 0;
    struct Case { const char* name; int row; bool listSelected; bool hovered; bool deleteEnabled; juce::uint32 background; };
    // The current preset stays dark even when hovered. Save and delete turn dark when the list
    // marks them selected, except a disabled delete, which only shows hover. Folder and separator
    // rows never get a fill.
    const Case cases[] = {
        { "preset",                    1, false, false, true,  clear },
        { "preset, hovered",           1, false, true,  true,  hover },
        { "current preset",            3, false, false, true,  dark },
        { "current preset, hovered",   3, false, true,  true,  dark },
        { "save, hovered",             8, false, true,  true,  hover },
        { "save, selected",            8, true,  true,  true,  dark },
        { "delete, selected",          9, true,  false, true,  dark },
        { "delete disabled, selected", 9, true,  false, false, clear },
        { "delete disabled, hovered",  9, true,  true,  false, hover },
        { "folder, hovered",           0, true,  true,  true,  clear },
        { "separator, hovered",        7, true,  true,  true,  clear },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Menu menu (menuRows(), c.deleteEnabled);
        auto& list = menu.content->getList();

        if (c.hovered)
            list.mouseMove (testsupport::mouseEvent (list, { 20.0f, (float) (c.row * 28 + 14) }));
        // ASSERT ends this case if the hover did not land, because the paint below depends on it.
        ASSERT_EQ (list.getHoveredRow(), c.hovered ? c.row : -1);

        juce::Image image (juce::Image::ARGB, 292, 28, true);
        juce::Graphics g (image);
        menu.content->paintListBoxItem (c.row, g, 292, 28, c.listSelected);

        // Inside the rounded fill, clear of any text (the image stores premultiplied
        // colours: a translucent fill may come back one step off).
        const auto pixel = image.getPixelAt (200, 3);
        const auto expected = juce::Colour (c.background);
        EXPECT_EQ (pixel.getAlpha(), expected.getAlpha());
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 1);
        EXPECT_EQ (image.getPixelAt (200, 1).getARGB(), clear);           // 2 pixels kept free above
        EXPECT_EQ (image.getPixelAt (2, 14).getARGB(), clear);            // and 4 on the left
    }
}

TEST (PresetCalloutContent, RowsPaintCheckMarkFolderIconSeparatorAndTexts)
{
    // Counts the pixels in an area that pass the given test.
    const auto inkIn = [] (const juce::Image& image, juce::Rectangle<int> area, auto&& isInk)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (isInk (image.getPixelAt (x, y)))
                    ++n;
        return n;
    };
    // Near-white text: mostly opaque and bright.
    const auto white = [] (juce::Colour c) { return c.getAlpha() > 128 && c.getBrightness() > 0.9f; };
    const auto anyInk = [] (juce::Colour c) { return c.getAlpha() > 0; };

    auto rows = menuRows();
    // The long name goes in at index 1. The current preset is now row 4, Default row 2, the
    // separator row 8 and delete row 10.
    rows.insert (rows.begin() + 1, preset ("Factory/" + juce::String::repeatedString ("Very Long Name ", 8)));
    Menu enabled (rows, true), disabled (rows, false);

    const auto paintRow = [] (Menu& m, int row)
    {
        juce::Image image (juce::Image::ARGB, 292, 28, true);
        juce::Graphics g (image);
        m.content->paintListBoxItem (row, g, 292, 28, false);
        return image;
    };

    // Check mark in the 12 x 16 box at (12, 6) only on the current preset.
    EXPECT_GT (inkIn (paintRow (enabled, 4), { 12, 6, 12, 16 }, white), 10);
    // Other presets get no check mark: nothing at all between x 10 and 28.
    EXPECT_EQ (inkIn (paintRow (enabled, 2), { 10, 0, 18, 28 }, anyInk), 0);

    // Folder icon 20 x 16 ending 10 pixels from the right; fainter while folded.
    const auto iconArea = juce::Rectangle<int> (292 - 30, 6, 20, 16);
    const auto unfoldedIcon = paintRow (enabled, 0);
    EXPECT_GT (inkIn (unfoldedIcon, iconArea, anyInk), 10);
    // Nothing in the last 9 pixels of the row, to the right of the icon.
    EXPECT_EQ (inkIn (unfoldedIcon, { 292 - 9, 0, 9, 28 }, anyInk), 0);
    enabled.click (0);
    const auto foldedIcon = paintRow (enabled, 0);
    // Peak alpha over the icon box, before and after folding.
    int brightUnfolded = 0, brightFolded = 0;
    for (int y = 6; y < 22; ++y)
        for (int x = 292 - 30; x < 292 - 10; ++x)
        {
            brightUnfolded = juce::jmax (brightUnfolded, (int) unfoldedIcon.getPixelAt (x, y).getAlpha());
            brightFolded = juce::jmax (brightFolded, (int) foldedIcon.getPixelAt (x, y).getAlpha());
        }
    // 0.9 × 255 ≈ 230 and 0.45 × 255 ≈ 115, within 8 to allow for antialiasing.
    EXPECT_NEAR (brightUnfolded, 230, 8);   // 0.9
    EXPECT_NEAR (brightFolded, 115, 8);     // 0.45
    // Unfolds FACTORY again so the rows below keep their indices.
    enabled.click (0);

    // A long name stops at the row's right margin.
    const auto longRow = paintRow (enabled, 1);
    // The text reaches x 200 to 272 but leaves the last 10 pixels, 282 to 292, empty.
    EXPECT_GT (inkIn (longRow, { 200, 0, 72, 28 }, anyInk), 0);
    EXPECT_EQ (inkIn (longRow, { 282, 0, 10, 28 }, anyInk), 0);

    // The separator: a black line across the middle, 8 pixels in from each side.
    // (A one-pixel line centred on y 14 covers half of rows 13 and 14.)
    const auto line = paintRow (enabled, 8);
    EXPECT_EQ (line.getPixelAt (146, 14).getRed(), 0);
    EXPECT_NEAR (line.getPixelAt (146, 13).getAlpha() + line.getPixelAt (146, 14).getAlpha(), 255, 2);
    // At x 6 and x 286 there is no line, so it spans from 8 to 284.
    EXPECT_EQ (line.getPixelAt (6, 14).getAlpha(), 0);
    EXPECT_EQ (line.getPixelAt (286, 14).getAlpha(), 0);
    // Rows 11 and 16 are clear, so the line covers no more than the two pixel rows it straddles.
    EXPECT_EQ (line.getPixelAt (146, 11).getAlpha(), 0);
    EXPECT_EQ (line.getPixelAt (146, 16).getAlpha(), 0);

    // The delete row's text is dark while deleting is off.
    EXPECT_GT (inkIn (paintRow (enabled, 10), { 0, 0, 292, 28 }, white), 20);
    // When disabled, the text is still drawn, but with no near-white pixel.
    EXPECT_EQ (inkIn (paintRow (disabled, 10), { 0, 0, 292, 28 }, white), 0);
    EXPECT_GT (inkIn (paintRow (disabled, 10), { 0, 0, 292, 28 }, anyInk), 20);

    // Rows that do not exist paint nothing.
    EXPECT_EQ (inkIn (paintRow (enabled, 11), { 0, 0, 292, 28 }, anyInk), 0);
    // Index 11 is past the last row and −1 is before the first.
    EXPECT_EQ (inkIn (paintRow (enabled, -1), { 0, 0, 292, 28 }, anyInk), 0);
}

TEST (PresetCalloutContent, HoverFollowsTheMouseOverTheRows)
{
    // bigMenu (2, 10) has 2 × 11 + 3 = 25 rows, so the last row is 24.
    Menu menu (bigMenu (2, 10));
    auto& list = menu.content->getList();
    int exits = 0;
    list.onMouseExit = [&] { ++exits; };

    struct Case { float x, y; int scroll; int row; };
    // The hovered row is (scroll + y) / 28 rounded down. y 60 gives row 2 and y 279 row 9.
    // Scrolled by 56, y 5 gives (56 + 5) / 28 = 2. A scroll of 1000 is held at the end, which puts
    // row 24 at the bottom. An x outside 0 to 291 hovers nothing.
    const Case cases[] = {
        { 20.0f, 5.0f, 0, 0 },
        { 20.0f, 60.0f, 0, 2 },
        { 20.0f, 279.0f, 0, 9 },
        { 20.0f, 5.0f, 56, 2 },            // scrolled by two rows
        { 20.0f, 279.0f, 1000, 24 },       // the last row at the end of the list
        { -1.0f, 60.0f, 0, -1 },           // left of the list
        { 292.0f, 60.0f, 0, -1 },          // right of it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y) + " +" + juce::String (c.scroll));
        list.getViewport()->setViewPosition (0, c.scroll);
        list.mouseMove (testsupport::mouseEvent (list, { c.x, c.y }));
        EXPECT_EQ (list.getHoveredRow(), c.row);
    }

    // Events of the rows arrive in the rows container's coordinates (the list listens to it).
    auto* rowsContainer = list.getViewport()->getViewedComponent();
    list.getViewport()->setViewPosition (0, 56);
    // In the container's coordinates the scroll is already included: y 94 is row 3 with no offset
    // added.
    list.mouseMove (testsupport::mouseEvent (*rowsContainer, { 20.0f, 3 * 28 + 10.0f }));
    EXPECT_EQ (list.getHoveredRow(), 3);

    // Leaving the list clears the hover and calls onMouseExit once.
    list.mouseExit (testsupport::mouseEvent (list, { 20.0f, 10.0f }));
    EXPECT_EQ (list.getHoveredRow(), -1);
    EXPECT_EQ (exits, 1);
}

TEST (PresetCalloutContent, WarningLineTakesAtMostHalfTheInnerHeight)
{
    // Resolves the label's font and is detached from each menu before the next case.
    WexGlobalLNF lnf;

    for (const int presets : { 2, 9 })
    {
        SCOPED_TRACE (presets);
        std::vector<PresetMenuRow> rows;
        for (int i = 0; i < presets; ++i)
            rows.push_back (preset ("User/P" + juce::String (i)));
        rows.push_back (saveRow());

        Menu menu (rows);
        menu.content->setLookAndFeel (&lnf);
        const auto height = menu.content->getHeight();
        // Two presets and save give 3 × 28 + 8 = 92; nine presets and save give 288.
        EXPECT_EQ (height, 28 * (presets + 1) + 8);

        menu.content->setFactoryPresetWarning (true);
        auto& label = menu.content->getWarningLabel();
        const auto inner = height - 8;
        // The label takes its text's height at the list width, capped at half the inner height.
        // With two presets the inner height is 84, so the label gets at most 42 pixels.
        const auto expected = juce::jmin (label.getTextHeightForWidth (292), inner / 2);

        EXPECT_TRUE (label.isVisible());
        EXPECT_EQ (label.getParentComponent(), menu.content.get());
        EXPECT_EQ (label.getText(), "Some factory presets couldn't be updated. If this continues, contact support.");
        EXPECT_EQ (label.getFont().getTypefaceName(), "Montserrat");   // as the look-and-feel in force resolves it
        EXPECT_EQ (label.getFont().getHeight(), 14.0f);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (4, 4, 292, expected));
        // The list moves down by the label's height and shrinks by the same amount, so its bottom
        // stays put.
        EXPECT_EQ (menu.content->getList().getBounds(), juce::Rectangle<int> (4, 4 + expected, 292, inner - expected));
        EXPECT_EQ (menu.content->getHeight(), height);   // inside the menu, not added to it

        menu.content->setFactoryPresetWarning (false);
        EXPECT_FALSE (label.isVisible());
        // Hiding the warning gives the list the whole inner area again.
        EXPECT_EQ (menu.content->getList().getBounds(), juce::Rectangle<int> (4, 4, 292, inner));
        menu.content->setLookAndFeel (nullptr);
    }
}
