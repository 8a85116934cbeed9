#pragma once

#include "HoverListBox.h"
#include "ModalMessageLabel.h"
#include "PresetMenuRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace WexDialog
{

/** The list of the preset menu, shown in a call-out box: folder headers that
    fold and unfold their presets, the presets with a check mark at the
    current one, a separator and the "Save Preset" and "Delete Current
    Preset" rows, with an optional warning line above them.

    It never acts on presets itself: a preset row calls onPresetChosen, the
    action rows onSave and onDelete, and after each of those onDismiss, with
    which the owner closes the menu. Every callback is called on a copy, so it
    may delete the content.

    Folding: the content works on its own copy of the owner's folder map. The
    owner's map is read (and folders it does not know yet are added to it as
    unfolded) only inside the constructor; later changes reach the owner only
    through onFolderExpansionChanged. So the content may outlive the owner.

    Message thread only. */
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    using FolderExpansion = std::map<juce::String, bool>;   // folder key -> unfolded

    PresetCalloutContent (std::vector<PresetMenuRow> rows,
                          std::function<void (const juce::String& presetId)> onPresetChosen,
                          std::function<void()> onSave,
                          std::function<void()> onDelete,
                          bool deleteEnabled,
                          FolderExpansion* folderExpansion,
                          std::function<void()> onDismiss);
    ~PresetCalloutContent() override;

    /** Where the call-out box's top-left corner is pinned (-1: not pinned)
        and the width to use (0: keep the current width). */
    int preferredX = -1, preferredY = -1, preferredWidth = 0;

    /** Told each time the user folds or unfolds a folder (key, unfolded). */
    std::function<void (const juce::String& folderKey, bool expanded)> onFolderExpansionChanged;

    /** Shows or hides the warning that the factory presets could not be
        installed (the owner passes the installer's flag in). */
    void setFactoryPresetWarning (bool shouldShow);
    bool showsFactoryPresetWarning() const noexcept  { return factoryWarning; }

    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int rowNumber, const juce::MouseEvent&) override;

    bool isFolderExpanded (const PresetMenuRow& folderRow) const;
    void toggleFolder (const PresetMenuRow& folderRow);
    void rebuildRows();
    void updateSize();

    /** Calls the content's onDismiss if the content still exists. */
    static void requestDismiss (juce::Component::SafePointer<PresetCalloutContent> content);

    static void drawCheckMark (juce::Graphics&, juce::Rectangle<float> area);
    static void drawFolderIcon (juce::Graphics&, juce::Rectangle<float> area, float alpha);

    const std::vector<PresetMenuRow>& getVisibleRows() const noexcept  { return visibleRows; }
    const FolderExpansion& getFolderExpansion() const noexcept         { return folderExpansion; }
    HoverListBox& getList() noexcept                                   { return list; }
    wexLAB::ui::ModalMessageLabel& getWarningLabel() noexcept          { return warningLabel; }

    static constexpr int rowHeight = 28;
    static constexpr int maxRowsWithoutScrolling = 10;
    static const juce::String warningText;

private:
    int indexOfFirstSelectedPreset() const;

    std::vector<PresetMenuRow> visibleRows, allRows;
    FolderExpansion folderExpansion;
    std::function<void()> onDismiss;
    std::function<void (const juce::String&)> onPresetChosen;
    std::function<void()> onSave, onDelete;
    bool deleteEnabled;
    bool scrollToCurrentPending = false;
    juce::String pendingFolderKey;
    bool factoryWarning = false;
    wexLAB::ui::ModalMessageLabel warningLabel;
    HoverListBox list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};

} // namespace WexDialog
