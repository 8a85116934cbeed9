#pragma once

#include "WexGlobalLNF.h"

/** Look-and-feel of the modal dialog contents: rounded text fields with a
    white ring while focused, and no window frame or title bar. */
class WexDialogLookAndFeel : public WexGlobalLNF
{
public:
    WexDialogLookAndFeel() = default;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&, juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
};
