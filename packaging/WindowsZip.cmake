# The Windows download: `cpack` in the build folder (the windows-release preset, a stripped
# Release build) packs what `cmake --install` installs into one ZIP, vistrelle-cli-<version>-
# win64.zip, with everything in one folder: vistrelle-cli.exe (one static program, nothing
# else to install), the README, the manual as text, and the licences of what the program has
# linked into it.

# The manual as plain text: what `man vistrelle-cli` shows, without a man reader.
find_program(GROFF groff)
set(manual ${CMAKE_CURRENT_BINARY_DIR}/vistrelle-cli.txt)
if(GROFF)
    add_custom_command(OUTPUT ${manual}
        COMMAND ${GROFF} -man -Tutf8 -rHY=0 -P-cbou ${CMAKE_CURRENT_BINARY_DIR}/man/vistrelle-cli.1
            > ${manual}
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/vistrelle-cli.1
        COMMENT "Rendering the manual of vistrelle-cli as text")
    add_custom_target(vistrelle_manual_text ALL DEPENDS ${manual})
    install(FILES ${manual} DESTINATION .)
else()
    message(WARNING "groff not found (Debian: groff-base): the Windows ZIP goes without the "
        "manual as text")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

# The program links the mingw-w64 runtime, winpthreads and GCC's runtime libraries in, whose
# licences ask for their notices to go with it: Debian's copyright files of the toolchain hold
# them all.
set(notices ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
set(notice_sources
    /usr/share/doc/mingw-w64-common/copyright
    /usr/share/doc/gcc-mingw-w64-base/copyright)
set(notice_text "vistrelle-cli.exe holds parts of the following libraries, linked into it \
by the compiler: the mingw-w64 runtime and winpthreads, and GCC's runtime libraries \
(libstdc++, libgcc). Their copyright and licence texts follow, as Debian's packages of the \
toolchain give them.\n")
set(notices_found ON)
foreach(source IN LISTS notice_sources)
    if(EXISTS ${source})
        file(READ ${source} text)
        string(APPEND notice_text "\n===== ${source}\n\n${text}")
    else()
        set(notices_found OFF)
    endif()
endforeach()
if(notices_found)
    file(WRITE ${notices} "${notice_text}")
    install(FILES ${notices} DESTINATION .)
else()
    message(WARNING "The toolchain's copyright files (${notice_sources}) are missing: the "
        "Windows ZIP goes without the notices of the libraries linked into the program")
endif()
# The project's own licence, once the repository has one.
foreach(name LICENSE LICENSE.txt LICENSE.md COPYING)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${name})
        install(FILES ${PROJECT_SOURCE_DIR}/${name} DESTINATION .)
    endif()
endforeach()

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vistrelle-cli)
set(CPACK_PACKAGE_VENDOR "The Vistrelle developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME vistrelle-cli-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

include(CPack)
