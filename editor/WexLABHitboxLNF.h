#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the editor's invisible hit areas: a dark rounded shade that
    grows with the hover level and no text, so the background image shows
    through. */
class WexLABHitboxLNF : public juce::LookAndFeel_V4
{
public:
    WexLABHitboxLNF() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    /** The shade's alpha byte for a level: 0.8 of it, clamped to 0..1. */
    static juce::uint8 shadeAlphaFor (float level) noexcept;

    static constexpr juce::uint32 shadeARGB = 0xFF1C1C1Cu;
    static constexpr float cornerRadius = 12.0f;
};
