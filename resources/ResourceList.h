#pragma once

// The files compiled into the module, in the order of the resource table:
// X (resource name, source file name). This is the one list of them: the build
// reads the file names from here (resources/CMakeLists.txt) to make the data,
// the resource table (presets/EmbeddedResources.h) is made from it, and the
// factory presets that get installed are the first part of it.
//
// A resource name is the identifier the binary-data generator makes of the
// file name: spaces and '.' become '_', other characters an identifier cannot
// hold are dropped, a leading digit gets a '_' in front. A name that does not
// match the generator's fails the build.

// The factory presets (resources/presets), in shipping order.
#define PIKFOLD_FACTORY_PRESETS(X) \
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
    X (Vox_Warmer_N_Brighter_wex,              "Vox Warmer N Brighter.wex")

// The images (resources/images) and fonts (resources/fonts), after the presets.
#define PIKFOLD_IMAGES_AND_FONTS(X) \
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

#define PIKFOLD_EMBEDDED_RESOURCES(X) \
    PIKFOLD_FACTORY_PRESETS (X) \
    PIKFOLD_IMAGES_AND_FONTS (X)
