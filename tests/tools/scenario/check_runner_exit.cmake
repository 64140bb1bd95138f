# Runs the scenario runner on SCRIPT and checks its exit code and error
# output against the script's own "# exit: N" and "# stderr: REGEX" lines.
file(STRINGS ${SCRIPT} exit_lines REGEX "^# exit: ")
file(STRINGS ${SCRIPT} stderr_lines REGEX "^# stderr: ")
if(NOT exit_lines)
    message(FATAL_ERROR "${SCRIPT} has no '# exit: N' line")
endif()
string(REGEX REPLACE "^# exit: *" "" expected_exit "${exit_lines}")

execute_process(COMMAND ${RUNNER} ${SCRIPT}
                RESULT_VARIABLE exit_code
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT exit_code STREQUAL expected_exit)
    message(FATAL_ERROR "expected exit code ${expected_exit}, got ${exit_code}\n${output}${errors}")
endif()
foreach(line ${stderr_lines})
    string(REGEX REPLACE "^# stderr: *" "" pattern "${line}")
    if(NOT errors MATCHES "${pattern}")
        message(FATAL_ERROR "error output does not match '${pattern}':\n${errors}")
    endif()
endforeach()
