#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BarButton;

namespace WexDialog
{

/** Width of a text on one line in a font: the bounding box of its glyphs
    without trailing whitespace, rounded up to a whole pixel. */
int measureTextWidth (const juce::String& text, const juce::Font& font);

/** The maker's name that opens every dialog's header row. */
inline const juce::String headerText { "wexLAB  |" };

/** Sets up the header row's two labels: "wexLAB  |" in bold and the title. */
void setUpHeaderRow (juce::Label& headerLabel, juce::Label& titleLabel, const juce::String& title);

/** Lays out the header row of a content of width w and height h with a row
    height limit rowLimit: the header keeps its measured width plus 10 (unless
    the row is narrower), the title takes the rest of the row. */
void layoutHeaderRow (juce::Label& headerLabel, juce::Label& titleLabel, int w, int h, int rowLimit);

/** The face of a dialog button: filled, light text, hover blending always
    on, all corners rounded with radius 12, no outline. */
void setUpDialogButton (BarButton& button);

} // namespace WexDialog
