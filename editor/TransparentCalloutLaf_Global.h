#pragma once

#include "toolkit/lookandfeel/WexGlobalLNF.h"

/** The look-and-feel of the editor's call-out boxes (preset menu, A/B state
    menu): no background, no border, so a box shows only its content. */
class TransparentCalloutLaf_Global : public WexGlobalLNF
{
public:
    TransparentCalloutLaf_Global() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
};
