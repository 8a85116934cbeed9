/*
 * Gives each embedded font and image file as its data pointer and byte count from the generated
 * resource data, one inline accessor per file. Each call returns a fresh struct by value, so
 * nothing here holds state or allocates. The four font accessors feed the typeface loader in
 * EmbeddedFonts, which treats a null pointer or a non-positive size as unreadable.
 */
#pragma once

// The embedded files the look-and-feels read, taken straight from the
// embedded data (data pointer and size, no lookup by name).

#include "PikfoldResourceData.h"

// The defaults, null data and size 0, are the empty value that makeTypeface rejects before
// reading.
struct EmbeddedFile
{
    const void* data = nullptr;
    int size = 0;
};

namespace EmbeddedFiles
{
    // The font files, read once each by the typeface loader.
    inline EmbeddedFile montserratMedium()    { return { pikfoldResourceData::MontserratMedium_ttf, pikfoldResourceData::MontserratMedium_ttfSize }; }
    inline EmbeddedFile montserratLight()     { return { pikfoldResourceData::MontserratLight_ttf, pikfoldResourceData::MontserratLight_ttfSize }; }
    inline EmbeddedFile montserratBold()      { return { pikfoldResourceData::MontserratBold_ttf, pikfoldResourceData::MontserratBold_ttfSize }; }
    inline EmbeddedFile jostBlack()           { return { pikfoldResourceData::JostBlack_ttf, pikfoldResourceData::JostBlack_ttfSize }; }

    // The image files follow the same pattern: pointer and size straight from the resource data,
    // with no decoding here.
    inline EmbeddedFile knobBlueBig()         { return { pikfoldResourceData::PF_KNOB_BLUE_BIG_png, pikfoldResourceData::PF_KNOB_BLUE_BIG_pngSize }; }
    inline EmbeddedFile knobBlueSmall()       { return { pikfoldResourceData::PF_KNOB_BLUE_SMALL_png, pikfoldResourceData::PF_KNOB_BLUE_SMALL_pngSize }; }
    inline EmbeddedFile knobPurpleSmall()     { return { pikfoldResourceData::PF_KNOB_PURPLE_SMALL_png, pikfoldResourceData::PF_KNOB_PURPLE_SMALL_pngSize }; }
    inline EmbeddedFile knobPurpleBig()       { return { pikfoldResourceData::PF_KNOB_PURPLE_BIG_png, pikfoldResourceData::PF_KNOB_PURPLE_BIG_pngSize }; }
    inline EmbeddedFile knobWhiteSmall()      { return { pikfoldResourceData::PF_KNOB_WHITE_SMALL_png, pikfoldResourceData::PF_KNOB_WHITE_SMALL_pngSize }; }
    inline EmbeddedFile sliderBlue()          { return { pikfoldResourceData::PF_SLIDER_BLUE_png, pikfoldResourceData::PF_SLIDER_BLUE_pngSize }; }
    inline EmbeddedFile sliderPurple()        { return { pikfoldResourceData::PF_SLIDER_PURPLE_png, pikfoldResourceData::PF_SLIDER_PURPLE_pngSize }; }
    inline EmbeddedFile legacyWhiteKnob()     { return { pikfoldResourceData::pikF_KNOB_WHITE_png, pikfoldResourceData::pikF_KNOB_WHITE_pngSize }; }
}
