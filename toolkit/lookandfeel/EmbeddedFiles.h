#pragma once

// The embedded files the look-and-feels read, taken straight from the
// resource table (data pointer and size, no lookup by name).

#include "presets/EmbeddedResources.h"

struct EmbeddedFile
{
    const void* data = nullptr;
    int size = 0;
};

namespace EmbeddedFiles
{
    inline EmbeddedFile montserratMedium()    { return { BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize }; }
    inline EmbeddedFile montserratLight()     { return { BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize }; }
    inline EmbeddedFile montserratBold()      { return { BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize }; }
    inline EmbeddedFile jostBlack()           { return { BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize }; }

    inline EmbeddedFile knobBlueBig()         { return { BinaryData::PF_KNOB_BLUE_BIG_png, BinaryData::PF_KNOB_BLUE_BIG_pngSize }; }
    inline EmbeddedFile knobBlueSmall()       { return { BinaryData::PF_KNOB_BLUE_SMALL_png, BinaryData::PF_KNOB_BLUE_SMALL_pngSize }; }
    inline EmbeddedFile knobPurpleSmall()     { return { BinaryData::PF_KNOB_PURPLE_SMALL_png, BinaryData::PF_KNOB_PURPLE_SMALL_pngSize }; }
    inline EmbeddedFile knobPurpleBig()       { return { BinaryData::PF_KNOB_PURPLE_BIG_png, BinaryData::PF_KNOB_PURPLE_BIG_pngSize }; }
    inline EmbeddedFile knobWhiteSmall()      { return { BinaryData::PF_KNOB_WHITE_SMALL_png, BinaryData::PF_KNOB_WHITE_SMALL_pngSize }; }
    inline EmbeddedFile sliderBlue()          { return { BinaryData::PF_SLIDER_BLUE_png, BinaryData::PF_SLIDER_BLUE_pngSize }; }
    inline EmbeddedFile sliderPurple()        { return { BinaryData::PF_SLIDER_PURPLE_png, BinaryData::PF_SLIDER_PURPLE_pngSize }; }
    inline EmbeddedFile legacyWhiteKnob()     { return { BinaryData::pikF_KNOB_WHITE_png, BinaryData::pikF_KNOB_WHITE_pngSize }; }
}
