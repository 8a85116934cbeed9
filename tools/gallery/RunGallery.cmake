# Runs the gallery into OUTPUT (under LAUNCHER, which provides a display) and
# checks that every file it lists exists as a PNG, and that the images every
# review needs are there.

file(REMOVE_RECURSE "${OUTPUT}")

execute_process(COMMAND "${LAUNCHER}" "${GALLERY}" "${OUTPUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gallery failed: ${rc}")
endif()

file(STRINGS "${OUTPUT}/index.txt" written)
list(LENGTH written count)
if(count LESS 40)
    message(FATAL_ERROR "gallery wrote only ${count} images")
endif()

set(required
    gallery@100.png gallery@200.png
    panel-default_idle@100.png panel-default_idle@200.png
    button-menu_hover@100.png button-filled_pressed@200.png
    knob-knobBlueBig_editing@200.png thumb-sliderBlue_pressed@100.png
    dialog-textfield_editing@100.png
    led-meter_minus10dB@200.png phase-delay_dragging@100.png overlay_flash-peak@200.png
    value-fader_value-fading-out@100.png modal-host_stacked@200.png message-label_scrolled@100.png
    dialog-confirm_question@100.png dialog-name_typed@200.png preset-callout_folded@100.png
    preset-callout_warning@200.png state-menu_hover@100.png
    rescale_button-hover@100.png rescale_menu-row-hover@200.png rescale-two-sizes_menu-bottom-row-hover@100.png
    editor_panels-closed@100.png editor_advanced-open@100.png editor_tuning-open@100.png editor_links-open@100.png
    editor_preset-menu-open@100.png editor_save-dialog@200.png editor_delete-question@100.png editor_load-failed@100.png)
list(APPEND written ${required})
list(REMOVE_DUPLICATES written)

foreach(name IN LISTS written)
    set(path "${OUTPUT}/${name}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "missing ${name}")
    endif()
    file(READ "${path}" signature LIMIT 8 HEX)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "${name} is not a PNG")
    endif()
endforeach()

message(STATUS "gallery: ${count} images checked in ${OUTPUT}")
