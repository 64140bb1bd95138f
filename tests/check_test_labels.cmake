# Fails, naming them, when a test of the build in BUILD_DIR has no label:
# `ctest -LE .` leaves out every test with a label, so what it still lists
# has none.
#   cmake -DCTEST=ctest -DBUILD_DIR=dir -P check_test_labels.cmake
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} -N -LE .
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest could not list the tests of ${BUILD_DIR}:\n${listing}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" unlabelled "${listing}")
if(unlabelled OR NOT listing MATCHES "Total Tests: 0")
    list(JOIN unlabelled "\n  " names)
    message(FATAL_ERROR "Tests without a label (give each one with set_tests_properties LABELS, "
                        "or the folder's with set_property(DIRECTORY PROPERTY LABELS)):\n  ${names}")
endif()
