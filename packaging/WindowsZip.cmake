# The Windows download: `cpack` in the build folder (the windows-release preset, a stripped
# Release build) packs what `cmake --install` installs into one ZIP, vistrelle-<version>-
# win64.zip, with everything in one folder: vistrelle.exe and vistrelle-cli.exe (static
# programs, nothing else to install), a README written for Windows, the manual as text, the
# licence and the licences of what the programs have linked into them. Every text file goes
# with CR LF line ends and a UTF-8 byte order mark, as Notepad reads it.

# `source` as `name` in the ZIP's folder, made a Windows text file at build time.
function(vistrelle_windows_text target source name)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/windows/${name})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${output}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/WindowsText.cmake
        DEPENDS ${source} ${CMAKE_CURRENT_SOURCE_DIR}/WindowsText.cmake
        COMMENT "Writing ${name} as a Windows text file")
    add_custom_target(${target} ALL DEPENDS ${output})
    install(FILES ${output} DESTINATION .)
endfunction()

# The manual as plain text: what `man vistrelle-cli` shows, without a man reader.
find_program(GROFF groff)
set(manual ${CMAKE_CURRENT_BINARY_DIR}/vistrelle-cli.txt)
if(GROFF)
    add_custom_command(OUTPUT ${manual}
        COMMAND ${GROFF} -man -Tutf8 -rHY=0 -P-cbou ${CMAKE_CURRENT_BINARY_DIR}/man/vistrelle-cli.1
            > ${manual}
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/vistrelle-cli.1
        COMMENT "Rendering the manual of vistrelle-cli as text")
    vistrelle_windows_text(vistrelle_manual_text ${manual} vistrelle-cli.txt)
else()
    message(WARNING "groff not found (Debian: groff-base): the Windows ZIP goes without the "
        "manual as text")
endif()

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/README-Windows.txt
    ${CMAKE_CURRENT_BINARY_DIR}/README-Windows.txt @ONLY)
vistrelle_windows_text(vistrelle_windows_readme ${CMAKE_CURRENT_BINARY_DIR}/README-Windows.txt
    README-Windows.txt)

# The program links the mingw-w64 runtime, winpthreads and GCC's runtime libraries in, whose
# licences ask for their notices to go with it: Debian's copyright files of the toolchain hold
# them all.
set(notices ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
set(notice_sources
    /usr/share/doc/mingw-w64-common/copyright
    /usr/share/doc/gcc-mingw-w64-base/copyright)
set(notice_text "vistrelle.exe and vistrelle-cli.exe hold parts of the following libraries, \
linked into them by the compiler: the mingw-w64 runtime and winpthreads, and GCC's runtime \
libraries (libstdc++, libgcc). Their copyright and licence texts follow, as Debian's packages of the \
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
    vistrelle_windows_text(vistrelle_windows_notices ${notices} THIRD-PARTY-NOTICES.txt)
else()
    message(WARNING "The toolchain's copyright files (${notice_sources}) are missing: the "
        "Windows ZIP goes without the notices of the libraries linked into the program")
endif()
vistrelle_windows_text(vistrelle_windows_licence ${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vistrelle)
set(CPACK_PACKAGE_VENDOR "The Vistrelle developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME vistrelle-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

include(CPack)
