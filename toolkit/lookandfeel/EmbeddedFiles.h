#pragma once

// The embedded files the look-and-feels read, taken straight from the
// resource table (data pointer and size, no lookup by name).

struct EmbeddedFile
{
    const void* data = nullptr;
    int size = 0;
};

namespace EmbeddedFiles
{
    inline EmbeddedFile montserratMedium()    { return {}; }
    inline EmbeddedFile montserratLight()     { return {}; }
    inline EmbeddedFile montserratBold()      { return {}; }
    inline EmbeddedFile jostBlack()           { return {}; }

    inline EmbeddedFile knobBlueBig()         { return {}; }
    inline EmbeddedFile knobBlueSmall()       { return {}; }
    inline EmbeddedFile knobPurpleSmall()     { return {}; }
    inline EmbeddedFile knobPurpleBig()       { return {}; }
    inline EmbeddedFile knobWhiteSmall()      { return {}; }
    inline EmbeddedFile sliderBlue()          { return {}; }
    inline EmbeddedFile sliderPurple()        { return {}; }
    inline EmbeddedFile legacyWhiteKnob()     { return {}; }
}
