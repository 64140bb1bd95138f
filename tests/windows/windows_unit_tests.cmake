# Which unit tests the Windows build runs: every tests/**/*_test.cpp, less
# those that need what this build does not have. Nobody keeps a list: a new
# test runs under Wine too unless its source (or a test header it includes)
# names one of these:
#  - a folder or program of the Linux build alone (the table below: what a
#    source names, and the target that must exist for it);
#  - a header of the POSIX system interface (<unistd.h>, <fcntl.h>,
#    <dirent.h>, <sys/...>): the cross compiler has some of them, but only a
#    part of what they declare on Linux;
#  - another C header (<name.h>) the cross compiler lacks, such as <png.h>,
#    found by compiling an include of it once; libraries the build links
#    (GoogleTest) bring their own headers.
include(CheckIncludeFileCXX)

set(k2pal_linux_only_needs
    "platform/qt/|k2pal_platform_qt"
    "tools/scenario/|k2pal_scenario"
    "K2PAL_SCENARIO_RUNNER|k2pal-scenario"
    "K2PAL_CONVERT|k2pal-convert")

# The #include lines of `file` and of the test headers it includes ("tests/...").
function(k2pal_test_include_lines file out)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include|K2PAL_[A-Z_]+")
    set(all ${lines})
    foreach(line ${lines})
        if(line MATCHES "#[ \t]*include[ \t]*\"(tests/[^\"]+)\"")
            k2pal_test_include_lines(${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1} nested)
            list(APPEND all ${nested})
        endif()
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

# True in `out` when every need of `source` is met by this build.
function(k2pal_test_builds_here source out)
    k2pal_test_include_lines(${source} lines)
    foreach(need ${k2pal_linux_only_needs})
        string(REPLACE "|" ";" fields "${need}")
        list(GET fields 0 text)
        list(GET fields 1 target)
        if(NOT TARGET ${target} AND lines MATCHES "${text}")
            set(${out} FALSE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    if(lines MATCHES "#[ \t]*include[ \t]*<(unistd\\.h|fcntl\\.h|dirent\\.h|sys/)")
        set(${out} FALSE PARENT_SCOPE)
        return()
    endif()
    foreach(line ${lines})
        if(line MATCHES "#[ \t]*include[ \t]*<([a-z0-9_]+\\.h)>")
            set(header ${CMAKE_MATCH_1})
            string(MAKE_C_IDENTIFIER "K2PAL_HAVE_${header}" have)
            set(CMAKE_REQUIRED_QUIET ON)
            check_include_file_cxx(${header} ${have})
            if(NOT ${have})
                set(${out} FALSE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    set(${out} TRUE PARENT_SCOPE)
endfunction()

# The unit test sources of the other folders that build here, in `out`.
function(k2pal_windows_unit_tests out)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
    list(FILTER sources EXCLUDE REGEX "/tests/windows/")
    set(chosen)
    foreach(source ${sources})
        k2pal_test_builds_here(${source} builds)
        if(builds)
            list(APPEND chosen ${source})
        endif()
    endforeach()
    set(${out} ${chosen} PARENT_SCOPE)
endfunction()
