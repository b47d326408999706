# Tests of the man page everywhere; on Linux also of the desktop files and of the Debian
# package. A missing tool makes its test fail rather than vanish; scripts/install-deps.sh
# installs them all.

set(tests_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests)
find_program(GROFF groff)
add_test(NAME packaging.man_page_matches_help
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:vistrelle-cli>
        -DPAGE=${CMAKE_CURRENT_BINARY_DIR}/man/vistrelle-cli.1 -DGROFF=${GROFF}
        "-DRUN=${CMAKE_CROSSCOMPILING_EMULATOR}"
        -P ${tests_dir}/ManPageMatchesHelp.cmake)
add_test(NAME packaging.screenshot_is_the_readme_one
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DSCREENSHOT=${VISTRELLE_SCREENSHOT} -P ${tests_dir}/ScreenshotTest.cmake)

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
find_program(DPKG_DEB dpkg-deb)
foreach(tool DESKTOP_FILE_VALIDATE APPSTREAMCLI DPKG_DEB)
    if(NOT ${tool})
        message(WARNING "${tool} not found: its packaging test will fail "
            "(Debian: desktop-file-utils, appstream, dpkg)")
    endif()
endforeach()

add_test(NAME packaging.desktop_entry_valid
    COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_file})
add_test(NAME packaging.metainfo_valid
    COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo_file})

if(TARGET vistrelle)
    set(with_window ON)
else()
    set(with_window OFF)
endif()
add_test(NAME packaging.deb_unpacked_runs
    COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND}
        -DCPACK_CONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake -DDPKG_DEB=${DPKG_DEB}
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/deb-test -DVERSION=${PROJECT_VERSION}
        -DAPP_ID=${VISTRELLE_APP_ID} "-DICON_SIZES=${VISTRELLE_ICON_SIZES}"
        -DWITH_WINDOW=${with_window} -DAPPSTREAMCLI=${APPSTREAMCLI}
        -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
        -P ${tests_dir}/DebPackageTest.cmake)
set_tests_properties(packaging.deb_unpacked_runs PROPERTIES TIMEOUT 600)
