# Runs the desktop program with no display at all: a lone --help or
# --version is answered without one, every other command line goes on to
# start the editor and so stops at the missing display.
#   cmake -DPROGRAM=<k2pal> -DVERSION=<x.y.z> -P check_info_options.cmake
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

set(failures "")
macro(fail what)
    string(APPEND failures "  ${what}\n")
endmacro()

execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out STREQUAL "k2pal ${VERSION}\n" OR NOT err STREQUAL "")
    fail("--version: exit ${code}, stdout [${out}], stderr [${err}]")
endif()

execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "^Usage: k2pal \\[PALETTE\\]\n" OR NOT err STREQUAL "")
    fail("--help: exit ${code}, stdout [${out}], stderr [${err}]")
endif()

# An answer that cannot be written is not a success.
execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE code OUTPUT_FILE /dev/full ERROR_VARIABLE err)
if(code EQUAL 0 OR NOT err MATCHES "cannot write")
    fail("--version into a full device: exit ${code}, stderr [${err}]")
endif()

# Everything else is the editor's command line: it needs the display.
foreach(arguments "a.ppl;--help" "--help;a.ppl" "--help;--version" "./--help" "-h" "--Version")
    execute_process(COMMAND ${PROGRAM} ${arguments} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "no usable display")
        fail("[${arguments}]: exit ${code}, stdout [${out}], stderr [${err}]")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "command-line options:\n${failures}")
endif()
