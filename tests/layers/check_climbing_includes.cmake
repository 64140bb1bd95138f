# Fails, naming each one, when a source under ROOT/FOLDER (for each of
# FOLDERS) includes a header through "../". A folder that does not exist is
# passed over, so the list may name layers a build does not have yet.
#   cmake -DROOT=dir -DFOLDERS=a;b -P check_climbing_includes.cmake
set(found)
foreach(folder ${FOLDERS})
    file(GLOB_RECURSE sources RELATIVE ${ROOT}
        ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.c ${ROOT}/${folder}/*.cpp
        ${ROOT}/${folder}/*.mm ${ROOT}/${folder}/*.in)
    foreach(source ${sources})
        file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
        foreach(line ${lines})
            string(STRIP "${line}" line)
            list(APPEND found "${source}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " report)
    message(FATAL_ERROR "Includes that climb out of their folder with \"../\" "
                        "(include the header by its folder's name instead):\n  ${report}")
endif()
