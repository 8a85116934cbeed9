#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** LookAndFeel_V4 whose only change is that font requests resolve to the
    embedded typefaces. Never installed as the default look-and-feel: it is the
    base of the dialog look-and-feel and of the editor's call-out look-and-feel. */
class WexGlobalLNF : public juce::LookAndFeel_V4
{
public:
    WexGlobalLNF() = default;

    /** The embedded typeface for the font's family (see
        EmbeddedFonts::typefaceForFont); never null. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
};
