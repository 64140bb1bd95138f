# Helpers that every folder's CMakeLists.txt uses.

# Warnings, -Werror and the sanitizers, given to each of our own targets
# rather than to whole directories, so outside code is built as it comes.
function(k2pal_target_flags target)
    set(cxx $<COMPILE_LANGUAGE:CXX>)
    target_compile_options(${target} PRIVATE "$<${cxx}:-Wall;-Wextra;-Wpedantic;-Wno-missing-field-initializers>")
    if(K2PAL_WERROR)
        target_compile_options(${target} PRIVATE $<${cxx}:-Werror>)
    endif()
    if(K2PAL_SANITIZE)
        target_compile_options(${target} PRIVATE
            "$<${cxx}:-fsanitize=address,undefined;-fno-omit-frame-pointer;-fno-sanitize-recover=undefined>")
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Makes `path` (a folder or a header, relative to the source tree's top) visible
# to `target` under its own name ("bitmap/bitmap_image.h"), and to whatever
# links `target` when `scope` is PUBLIC or INTERFACE. Each target gets an
# include folder of its own holding only a link to what it exposes, so a file
# can include only headers of the libraries it links: an include that reaches
# up a layer fails to compile.
function(k2pal_expose target scope path)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${path})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# One folder of the editor as a static library of its own: every .cpp file
# in it, its headers exposed to those who link it, and the libraries below it.
function(k2pal_folder_library target folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    add_library(${target} STATIC ${sources})
    k2pal_expose(${target} PUBLIC ${folder})
    target_link_libraries(${target} PUBLIC ${ARGN})
    k2pal_target_flags(${target})
endfunction()

# A program picks its platform backend here; the editor's libraries then link
# against that backend (see k2pal_platform in platform/CMakeLists.txt).
function(k2pal_use_backend target backend)
    set_target_properties(${target} PROPERTIES K2PAL_BACKEND ${backend})
    target_link_libraries(${target} PRIVATE ${backend})
endfunction()
