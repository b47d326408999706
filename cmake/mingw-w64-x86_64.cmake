# Cross-compiling for 64-bit Windows with Debian's mingw-w64 GCC (the windows preset).
# The -posix variant of the compiler is the one with std::thread; the -win32 one has none.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program links the C++ runtime and winpthreads in, so nothing but the .exe is shipped
# and Wine needs no DLL search path for the tests.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest and test discovery run the Windows programs through Wine.
find_program(VISTRELLE_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
# Through a wrapper that gives Wine UTF-8 file names in any locale (wine-utf8.sh.in says why).
if(VISTRELLE_WINE)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-utf8.sh.in ${CMAKE_BINARY_DIR}/wine-utf8.sh
        @ONLY USE_SOURCE_PERMISSIONS)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-utf8.sh)
endif()
