#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace wexRescale
{

/** Paints the seam between pairs of buttons that sit edge to edge. It draws in
    its own coordinates, so it must cover its pairs' parent from the parent's
    origin and sit behind the paired components. The owner sets the members. */
class JoinedUnderlay : public juce::Component
{
public:
    struct Pair
    {
        juce::Component* left = nullptr;
        juce::Component* right = nullptr;
    };

    std::array<Pair, 3> pairs {};
    juce::Colour seamColour;

    void paint (juce::Graphics&) override;
};

} // namespace wexRescale
