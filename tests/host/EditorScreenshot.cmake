# Runs `pikfold-host editor --scale PERCENT --screenshot OUTPUT` (under
# LAUNCHER, which provides an X server, and a fresh temporary home) and checks
# that the screenshot is a PNG of exactly WIDTH x HEIGHT pixels.

file(REMOVE "${OUTPUT}")
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")

execute_process(
    COMMAND "${LAUNCHER}" "${WITH_TEMP_HOME}" "${HOST}" --plugin "${BUNDLE}" editor --scale "${PERCENT}" --screenshot "${OUTPUT}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)

message(STATUS "${out}${err}")

if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pikfold-host editor failed: ${rc}")
endif()

if(NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "no screenshot written at ${OUTPUT}")
endif()

# PNG: 8-byte signature, then the IHDR chunk (length, type) and its width and height.
file(READ "${OUTPUT}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 8 widthHex)
string(SUBSTRING "${header}" 40 8 heightHex)

if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${OUTPUT} is not a PNG")
endif()

math(EXPR width "0x${widthHex}")
math(EXPR height "0x${heightHex}")

if(NOT width EQUAL WIDTH OR NOT height EQUAL HEIGHT)
    message(FATAL_ERROR "the screenshot at ${PERCENT} % is ${width} x ${height}, not ${WIDTH} x ${HEIGHT}")
endif()

message(STATUS "editor at ${PERCENT} %: ${width} x ${height}")
