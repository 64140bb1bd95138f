# k2pal_install_manual(PAGE): a manual page in the calling folder, with
# @PROJECT_VERSION@ filled in, compressed without a time stamp (so a build
# gives the same bytes every time) and installed into man1.
find_program(K2PAL_GZIP gzip REQUIRED)

function(k2pal_install_manual page)
    set(configured ${CMAKE_CURRENT_BINARY_DIR}/${page})
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${page} ${configured} @ONLY)
    add_custom_command(OUTPUT ${configured}.gz
        COMMAND ${K2PAL_GZIP} -9 -n -c ${configured} > ${configured}.gz
        DEPENDS ${configured}
        VERBATIM)
    string(REPLACE "." "-" target manual-${page})
    add_custom_target(${target} ALL DEPENDS ${configured}.gz)
    install(FILES ${configured}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
