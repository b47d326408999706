# The screenshot that the AppStream metainfo links to is the one the README shows: a PNG file
# in the source tree that README.md names.
#
#   cmake -DSOURCE_DIR=<source tree> -DSCREENSHOT=<path inside it> -P ScreenshotTest.cmake

cmake_minimum_required(VERSION 3.25)

foreach(input SOURCE_DIR SCREENSHOT)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "${input} is not set")
    endif()
endforeach()

set(file ${SOURCE_DIR}/${SCREENSHOT})
if(NOT EXISTS ${file})
    message(FATAL_ERROR "${SCREENSHOT} does not exist")
endif()
file(READ ${file} signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${SCREENSHOT} is not a PNG file")
endif()
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "(${SCREENSHOT})" at)
if(at EQUAL -1)
    message(FATAL_ERROR "README.md shows no image (${SCREENSHOT})")
endif()
