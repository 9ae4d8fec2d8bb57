# Debian package of what `cmake --install` puts in place: bin/kaltor and its manual page
# (compressed in the package, as Debian keeps them).
# Its dependencies are computed from the binary by dpkg-shlibdeps (package dpkg-dev).
set(KALTOR_PACKAGE_CONTACT "KALTOR maintainers <kaltor@localhost>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kaltor")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KALTOR_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "map the call tree of a dBase III application")
set(CPACK_PACKAGE_DESCRIPTION
    "KALTOR reads the program files of a dBase III application, follows every
program call, procedure file, report form and format file depth first, and
writes the indented call tree to the screen and to the report file KALTOR.TXT.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/compress_manual.cmake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# `make package_source`: the sources only, never the build folders.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/out/" "\\\\.swp$")

include(CPack)
