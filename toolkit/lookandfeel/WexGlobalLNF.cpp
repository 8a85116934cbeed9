/*
 * Resolves each font request through the embedded typefaces, never returning null.
 */
#include "WexGlobalLNF.h"

#include "EmbeddedFonts.h"

juce::Typeface::Ptr WexGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    return EmbeddedFonts::typefaceForFontOrFallback (font);
}
