# Runs the drawing tool into a fresh folder and compares every file it writes
# with the committed one.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(COMMAND ${TOOL} ${OUT_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "k2pal-draw-pictures failed: ${status}")
endif()

set(failed "")
foreach(name swatch.bmp selection_frame.bmp default_scene.bmp pick_marker.bmp help_backdrop.bmp
             help_image.bmp human_sample.bmp peon_sheet.bmp k2pal.ico k2pal.png
             k2pal-32.png k2pal-48.png k2pal-128.png k2pal-256.png)
    if(name MATCHES "^k2pal")
        set(committed ${ICON_DIR}/${name})
    else()
        set(committed ${PICTURE_DIR}/${name})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT_DIR}/${name} ${committed}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        list(APPEND failed ${name})
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "drawn files differ from the committed ones: ${failed}\n"
                        "Run k2pal-draw-pictures pictures resources and commit the result.")
endif()
message(STATUS "all drawn files match the committed ones")
