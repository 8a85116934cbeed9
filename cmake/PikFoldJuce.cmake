# Settings every JUCE target of this project shares.
#
# Debian's JUCE links the system FLAC and Vorbis; none of our targets reads or
# writes those formats, so they are switched off rather than linked.

set(PIKFOLD_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Puts the plug-in's shared code on a target that does not compile JUCE itself
# (unit tests, tools): same headers, same definitions, JUCE's objects come from
# the shared-code library.
function(pikfold_use_shared_code target)
    target_link_libraries(${target} PRIVATE pikFOLD)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:pikFOLD,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:pikFOLD,COMPILE_DEFINITIONS>)
endfunction()

# Warnings for the project's own sources.
set(PIKFOLD_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wreorder -Wsign-compare -Wunused -Wno-missing-field-initializers)
