#pragma once

// The data compiled into the module: 27 factory presets, 11 PNG images and
// 4 TrueType fonts, from the files under resources/. The build turns those
// files into pikfoldResourceData (JUCE's binary-data generator); this header is
// the table the product uses.
//
// The look-and-feels, the embedded fonts and the editor take the image and font
// data directly (BinaryData::PF_BG_png with BinaryData::PF_BG_pngSize, ...);
// the preset code looks items up by name through getNamedResource and walks
// the two name tables. All data is read-only and lives as long as the process.

#include "PikfoldResourceData.h"

// X(resource name, source file name), in table order.
#define PIKFOLD_EMBEDDED_RESOURCES(X) \
    X (_808_Transition_wex,                    "808 Transition.wex") \
    X (Acoustic_Guitar_Less_Transienty_wex,    "Acoustic Guitar Less Transient-y.wex") \
    X (Default_wex,                            "Default.wex") \
    X (Drum_Overheads_Analog_Detail_wex,       "Drum Overheads Analog Detail.wex") \
    X (Drum_Rooms_Big_Low_End_wex,             "Drum Rooms Big Low End.wex") \
    X (Kick_Drum_Huge_wex,                     "Kick Drum Huge.wex") \
    X (Kick_Drum_Metal_Tone_wex,               "Kick Drum Metal Tone.wex") \
    X (Live_Bass_Crunchy_wex,                  "Live Bass Crunchy.wex") \
    X (Live_Bass_In_Yo_Face_wex,               "Live Bass In Yo Face.wex") \
    X (Live_Bass_Massive_Lows_wex,             "Live Bass Massive Lows.wex") \
    X (Live_Bass_Push_N_Roll_wex,              "Live Bass Push N Roll.wex") \
    X (Loop_Beat_Excitement_1_wex,             "Loop Beat Excitement 1.wex") \
    X (Loop_Beat_Excitement_2_wex,             "Loop Beat Excitement 2.wex") \
    X (Mastering_Crispy_High_End_wex,          "Mastering Crispy High End.wex") \
    X (Mastering_Magic_Settings_wex,           "Mastering Magic Settings.wex") \
    X (Mastering_Rounded_Low_End_wex,          "Mastering Rounded Low End.wex") \
    X (Mix_Ear_Wax_Removal_wex,                "Mix Ear Wax Removal.wex") \
    X (Mix_Happy_Days_wex,                     "Mix Happy Days.wex") \
    X (Piano_Pushing_Pianos_wex,               "Piano Pushing Pianos.wex") \
    X (Snare_Big_Thump_wex,                    "Snare Big Thump.wex") \
    X (Snare_Saturated_Crack_wex,              "Snare Saturated Crack.wex") \
    X (Synth_Bass_Crunchy_Mids_wex,            "Synth Bass Crunchy Mids.wex") \
    X (Synth_Bass_Massive_Low_End_wex,         "Synth Bass Massive Low End.wex") \
    X (Toms_Deeper_Tone_wex,                   "Toms Deeper Tone.wex") \
    X (Vox_DAT_Voice_wex,                      "Vox DAT Voice.wex") \
    X (Vox_Pop_Push_wex,                       "Vox Pop Push.wex") \
    X (Vox_Warmer_N_Brighter_wex,              "Vox Warmer N Brighter.wex") \
    X (PF_BG_png,                              "PF_BG.png") \
    X (PF_KNOB_BLUE_BIG_png,                   "PF_KNOB_BLUE_BIG.png") \
    X (PF_KNOB_BLUE_SMALL_png,                 "PF_KNOB_BLUE_SMALL.png") \
    X (PF_KNOB_PURPLE_BIG_png,                 "PF_KNOB_PURPLE_BIG.png") \
    X (PF_KNOB_PURPLE_SMALL_png,               "PF_KNOB_PURPLE_SMALL.png") \
    X (PF_KNOB_WHITE_SMALL_png,                "PF_KNOB_WHITE_SMALL.png") \
    X (PF_SLIDER_BLUE_png,                     "PF_SLIDER_BLUE.png") \
    X (PF_SLIDER_PURPLE_png,                   "PF_SLIDER_PURPLE.png") \
    X (pikFOLD_Grid_png,                       "pikFOLD Grid.png") \
    X (JostBlack_ttf,                          "JostBlack.ttf") \
    X (MontserratBold_ttf,                     "MontserratBold.ttf") \
    X (MontserratLight_ttf,                    "MontserratLight.ttf") \
    X (MontserratMedium_ttf,                   "MontserratMedium.ttf") \
    X (pikF_KNOB_BLACK_png,                    "pikF_KNOB_BLACK.png") \
    X (pikF_KNOB_WHITE_png,                    "pikF_KNOB_WHITE.png")

namespace BinaryData
{
    inline constexpr int namedResourceCount = 42;

    /** Resource names and source file names, entry i of one belonging to entry i of the other. */
    extern const char* const resourceNameTable[namedResourceCount];
    extern const char* const sourceFileNameTable[namedResourceCount];

    /** The bytes of the item with this resource name (e.g. "Default_wex") and
        their count; null and 0 for a null, empty or unknown name. Resource
        names are exact: a source file name or another letter case finds nothing. */
    const char* getNamedResource (const char* resourceName, int& dataSizeInBytes) noexcept;

    // Direct access: BinaryData::<resource name> and BinaryData::<resource name>Size.
   #define PIKFOLD_DIRECT_RESOURCE(name, fileName) using pikfoldResourceData::name; using pikfoldResourceData::name##Size;
    PIKFOLD_EMBEDDED_RESOURCES (PIKFOLD_DIRECT_RESOURCE)
   #undef PIKFOLD_DIRECT_RESOURCE
}
