# Packs the build folder into a .deb, unpacks it into a temporary folder and runs the unpacked
# command-line tool from there: its version, and a small build of a few media files.
#
#   cmake -DCPACK=<cpack> -DCPACK_CONFIG=<CPackConfig.cmake> -DDPKG_DEB=<dpkg-deb>
#         -DWORK=<temporary folder> -DVERSION=<project version> -DAPP_ID=<application id>
#         -DICON_SIZES=<16;22;...> -DWITH_WINDOW=<ON|OFF> -DLICENSE=<the LICENSE file>
#         [-DAPPSTREAMCLI=<appstreamcli>]
#         -P DebPackageTest.cmake

cmake_minimum_required(VERSION 3.25)

foreach(input CPACK CPACK_CONFIG DPKG_DEB WORK VERSION APP_ID ICON_SIZES WITH_WINDOW LICENSE)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "${input} is not set")
    endif()
endforeach()
if(NOT EXISTS "${DPKG_DEB}")
    message(FATAL_ERROR "dpkg-deb not found (Debian package dpkg)")
endif()

function(run)
    execute_process(COMMAND ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# --- pack
run(${CPACK} -G DEB --config ${CPACK_CONFIG} -B ${WORK}/package)
file(GLOB debs ${WORK}/package/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()
set(deb ${debs})

# --- control fields
function(field name result)
    run(${DPKG_DEB} --field ${deb} ${name})
    string(STRIP "${out}" value)
    set(${result} "${value}" PARENT_SCOPE)
endfunction()
field(Package package)
field(Version deb_version)
field(Depends depends)
field(Recommends recommends)
if(NOT package STREQUAL "vistrelle")
    message(FATAL_ERROR "package name '${package}'")
endif()
if(NOT deb_version STREQUAL VERSION)
    message(FATAL_ERROR "package version '${deb_version}', project version '${VERSION}'")
endif()
# Computed by dpkg-shlibdeps from the binaries: none of these is written by hand.
set(libraries libc6 libstdc++6 libqt6core6)
if(WITH_WINDOW)
    list(APPEND libraries libqt6widgets6)
endif()
foreach(library IN LISTS libraries)
    string(REPLACE "+" "\\+" pattern "${library}")
    # Debian 13 renamed the libraries that moved to a 64-bit time_t with a "t64" suffix
    # (libqt6core6t64); either name is the same library.
    string(REGEX MATCH "(^|, )${pattern}(t64)? \\(>= [^)]+\\)" found "${depends}")
    if(found STREQUAL "")
        message(FATAL_ERROR "Depends lacks a versioned ${library}: '${depends}'")
    endif()
endforeach()

# What apt installs with it unless told not to: the opener "START IT" uses, and the Wayland
# platform without which the window does not start on a Wayland desktop.
foreach(package xdg-utils qt6-wayland)
    if(NOT recommends MATCHES "(^|, )${package}(,|$)")
        message(FATAL_ERROR "Recommends lacks ${package}: '${recommends}'")
    endif()
endforeach()

# --- unpack
set(root ${WORK}/root)
run(${DPKG_DEB} -x ${deb} ${root})
set(expected
    usr/bin/vistrelle-cli
    usr/share/applications/${APP_ID}.desktop
    usr/share/metainfo/${APP_ID}.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
    usr/share/man/man1/vistrelle-cli.1.gz
    usr/share/man/man1/vistrelle.1.gz
    usr/share/doc/vistrelle/copyright)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
if(WITH_WINDOW)
    list(APPEND expected usr/bin/vistrelle)
endif()
foreach(path IN LISTS expected)
    if(NOT EXISTS ${root}/${path})
        message(FATAL_ERROR "the package lacks ${path}")
    endif()
endforeach()

# --- the licence, as Debian's machine-readable copyright file: every line of LICENSE from its
# copyright holder on is there, the terms indented as a field's continuation
file(READ ${root}/usr/share/doc/vistrelle/copyright copyright)
file(STRINGS ${LICENSE} license_lines)
list(FILTER license_lines INCLUDE REGEX ".")
foreach(line IN LISTS license_lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)")
        set(wanted "\nCopyright: ${CMAKE_MATCH_1}\n")
    elseif(line STREQUAL "MIT License")
        set(wanted "\nLicense: Expat\n")
    else()
        set(wanted "\n ${line}\n")
    endif()
    string(FIND "${copyright}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the copyright file lacks '${wanted}':\n${copyright}")
    endif()
endforeach()
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        OR NOT copyright MATCHES "\n \\.\n")
    message(FATAL_ERROR "not a machine-readable copyright file:\n${copyright}")
endif()

# --- the desktop entry starts the packaged window and names the packaged icon
file(STRINGS ${root}/usr/share/applications/${APP_ID}.desktop entry)
if(NOT "Icon=${APP_ID}" IN_LIST entry)
    message(FATAL_ERROR "the desktop entry does not name the icon ${APP_ID}: ${entry}")
endif()
if(WITH_WINDOW AND NOT "Exec=vistrelle" IN_LIST entry)
    message(FATAL_ERROR "the desktop entry does not start vistrelle: ${entry}")
endif()

# --- one version everywhere
set(cli ${root}/usr/bin/vistrelle-cli)
run(${cli} --version)
if(NOT out STREQUAL "vistrelle-cli ${VERSION}\n")
    message(FATAL_ERROR "unpacked vistrelle-cli --version printed '${out}'")
endif()
file(READ ${root}/usr/share/metainfo/${APP_ID}.metainfo.xml metainfo)
string(REGEX MATCHALL "<release [^>]*version=\"[^\"]*\"" releases "${metainfo}")
list(GET releases 0 newest)
if(NOT newest MATCHES "version=\"${VERSION}\"")
    message(FATAL_ERROR "newest metainfo release is '${newest}', project version '${VERSION}'")
endif()

# --- the installed tree as a whole: desktop entry, metainfo and icon agree
if(APPSTREAMCLI)
    run(${APPSTREAMCLI} validate-tree --no-net ${root})
endif()

# --- a small build with the unpacked tool
set(media ${WORK}/media)
set(show ${WORK}/show)
file(MAKE_DIRECTORY ${media})
foreach(name a.jpg b.png clip.mpg notes.txt)
    file(WRITE ${media}/${name} "not really ${name}\n")
endforeach()
run(${cli} --source ${media} --output ${show} --no-transition)
foreach(line "Found 3 files." "Adding last slide..." "DONE!")
    string(FIND "${out}" "${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the log lacks '${line}':\n${out}")
    endif()
endforeach()
file(GLOB pages RELATIVE ${show} ${show}/*)
list(SORT pages)
if(NOT pages STREQUAL ".vistrelle-files;show0.html;show1.html;show2.html;show3.html;slides0.js;slideshow.js")
    message(FATAL_ERROR "pages written: ${pages}")
endif()
# Pattern order puts jpg before png before mpg; each slide names its own media file.
set(slide 0)
foreach(name a.jpg b.png clip.mpg)
    file(READ ${show}/show${slide}.html text)
    string(FIND "${text}" "${media}/${name}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "show${slide}.html does not name ${name}:\n${text}")
    endif()
    math(EXPR slide "${slide} + 1")
endforeach()
