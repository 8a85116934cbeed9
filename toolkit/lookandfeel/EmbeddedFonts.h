#pragma once

#include <juce_graphics/juce_graphics.h>

/** The four typefaces that travel inside the module, made once per process
    from the embedded font files, and the font makers every widget uses.

    Fonts are built from the typeface itself (juce::Font (typeface)), so they
    never go through a look-and-feel's typeface lookup: JUCE 7 resolves a
    family name only through the default look-and-feel. Such a font takes its
    family and style from the font file ("Montserrat" / "Medium").

    JUCE 7 has no per-font fallback switch: the "strict" makers give the same
    font as the others, and a character the embedded font lacks may be drawn
    by JUCE's process-wide fallback typeface. */
namespace EmbeddedFonts
{
    /** Creates the four typefaces if not yet created (Medium, Light, Bold, Jost). */
    void preloadTypefaces();

    /** The cached typefaces; null when the embedded file could not be read. */
    juce::Typeface::Ptr montserratMediumTypeface();
    juce::Typeface::Ptr montserratLightTypeface();
    juce::Typeface::Ptr montserratBoldTypeface();
    juce::Typeface::Ptr jostBlackTypeface();

    const juce::String& montserratFamily();        // "Montserrat"
    const juce::String& montserratLightFamily();   // "Montserrat Light"
    const juce::String& jostFamily();              // "Jost"

    juce::Font montserratMedium (float height);
    juce::Font montserratMediumStrict (float height);
    juce::Font montserratBold (float height);
    juce::Font montserratBoldStrict (float height);
    juce::Font montserratLight (float height);
    juce::Font jostBlack (float height);

    /** The embedded typeface that answers a font request by family name and
        style: a family containing "montserrat" gives Light when it or the
        style contains "light" (a font made from the Light typeface is family
        "Montserrat", style "Light"), else Bold for a bold font, else Medium; a family
        containing "jost" gives Jost Black; anything else Montserrat Medium.
        Null only when that typeface could not be created. */
    juce::Typeface::Ptr typefaceForFont (const juce::Font& font);

    /** typefaceForFont, then Montserrat Medium, then the framework's own
        typeface for the font: never null. Every look-and-feel of the
        interface answers getTypefaceForFont with this. */
    juce::Typeface::Ptr typefaceForFontOrFallback (const juce::Font& font);
}
