# Checks the built k2pal.exe as a file: it imports only DLLs that every
# Windows has (no C++ runtime, no winpthread, no Qt), and its resources hold
# the icon, the version information and the manifest with the UTF-8 code
# page and common controls 6.
#   cmake -DPROGRAM=k2pal.exe -DOBJDUMP=... -DWINDRES=... -P check_program_file.cmake
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "objdump could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "no imported DLLs found in ${PROGRAM}")
endif()
# ole32 and windowscodecs bring the system's image codecs (PNG palettes).
set(system_dlls kernel32.dll user32.dll gdi32.dll comdlg32.dll shell32.dll msvcrt.dll advapi32.dll ole32.dll
                windowscodecs.dll)
foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
        message(FATAL_ERROR "${PROGRAM} imports ${dll}, which is not part of Windows")
    endif()
endforeach()

execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "windres could not read the resources of ${PROGRAM}")
endif()
foreach(expected "1 14 /\\* RT_GROUP_ICON" "1 VERSIONINFO" "\"Kestrane 2 Palette Editor\"" "1 24 /\\* RT_MANIFEST"
                 ">UTF-8</activeCodePage>" "Microsoft.Windows.Common-Controls")
    if(NOT resources MATCHES "${expected}")
        message(FATAL_ERROR "the resources of ${PROGRAM} lack ${expected}")
    endif()
endforeach()
message(STATUS "${PROGRAM}: imports only system DLLs; icon, version and manifest present")
