# The Debian package, built by CPack: `make package` at the top of the tree,
# or `cpack -G DEB` in a build folder. It holds everything the install rules
# install, under /usr, plus the package's own copyright file and changelog.
set(K2PAL_PACKAGE_MAINTAINER "The K2Pal developers <k2pal@users.noreply.invalid>"
    CACHE STRING "Maintainer field of the Debian package and its changelog")

set(K2PAL_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/k2pal)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${K2PAL_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(k2pal-package-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${K2PAL_PACKAGE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME k2pal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The K2Pal developers")
set(CPACK_PACKAGE_CONTACT "${K2PAL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the package creates are 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # k2pal_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${K2PAL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugins at run time, so no library scan finds them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's Wayland plugin is recommended, not required: without it the editor
# runs on a Wayland desktop through XWayland, as every common desktop offers;
# with it (installed by default with the package) the window is a Wayland
# window of its own, scaled and placed by the compositor.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# No line of the long description may start with a dot: that is a control
# statement in a package's description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "palette editor for the game Kestrane 2
K2Pal edits the 256-colour palette of the real-time-strategy game Kestrane 2.
It opens the game's own palette files, the palette at the end of a PCX screen
shot, the colour table of an 8-bit BMP picture or the palette files of other
drawing tools, edits the entries on a 16 by 16 grid of swatches with undo and
redo, shows every change at once on a preview scene with animated workers in
the eight team colours, and saves the result as a palette file for the game.
The package also holds k2pal-convert, which converts, shows and compares
palette files on the command line.")

include(CPack)
