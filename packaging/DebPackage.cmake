# CPack settings for the Debian package: `cpack` in the build folder packs everything that
# `cmake --install` installs, under /usr. Other systems get a plain archive of the same tree.

set(VISTRELLE_DEB_MAINTAINER "The Vistrelle developers <vistrelle@example.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

# Values are written to CPackConfig.cmake as they are, regular expressions included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME vistrelle)
set(CPACK_PACKAGE_VENDOR "The Vistrelle developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# One line of the control file's extended description each (dpkg wants them short).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Vistrelle writes a chain of static HTML pages, one per picture or video clip"
    "of a folder, followed by a closing page. Picture pages can move on by"
    "themselves after a number of seconds; video pages embed a media player."
    "The package holds the window (vistrelle) and the command-line tool"
    "(vistrelle-cli), which builds the same slideshow without a window.")
set(CPACK_PACKAGE_CONTACT "${VISTRELLE_DEB_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CPACK_GENERATOR DEB)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VISTRELLE_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The libraries the two programs link (Qt, the C++ runtime) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# "START IT" hands the first page to the desktop's opener for HTML files; on a Wayland
# desktop the window needs Qt's Wayland platform, a package of its own (on X11 it does not).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/node_modules/" "/build/" "/out/" "/bench/work/")

include(CPack)
