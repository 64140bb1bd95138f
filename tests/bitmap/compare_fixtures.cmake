# Runs the fixture generator into fresh folders and compares what it writes
# with the committed fixtures and corpus, both ways: no file differs, none is
# missing, none is left over.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR}/fixtures ${OUT_DIR}/corpus)
execute_process(COMMAND ${TOOL} ${OUT_DIR}/fixtures ${OUT_DIR}/corpus RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "k2pal-make-bmp-fixtures failed: ${status}")
endif()

set(failed "")
foreach(pair "fixtures;${FIXTURE_DIR}" "corpus;${CORPUS_DIR}")
    list(GET pair 0 made)
    list(GET pair 1 committed)
    file(GLOB made_files RELATIVE ${OUT_DIR}/${made} ${OUT_DIR}/${made}/*.bmp)
    file(GLOB committed_files RELATIVE ${committed} ${committed}/*.bmp)
    foreach(name ${made_files} ${committed_files})
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT_DIR}/${made}/${name} ${committed}/${name}
                        RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
        if(NOT differs EQUAL 0)
            list(APPEND failed ${made}/${name})
        endif()
    endforeach()
endforeach()
if(failed)
    list(REMOVE_DUPLICATES failed)
    message(FATAL_ERROR "generated files differ from the committed ones: ${failed}\n"
                        "Run k2pal-make-bmp-fixtures tests/bitmap/fixtures fuzz/corpus/bmp and commit the result.")
endif()
message(STATUS "all generated fixtures match the committed ones")
