# Installs the tests' Windows ffmpeg.exe from npm into the folder it is run in (cmake -P). The
# package is checked against the integrity of package-lock.json, and installed although it is
# for another system: it runs under Wine. When npm cannot have it (no network), this says so
# and the tests that need it skip, saying why.
find_program(npm NAMES npm)
if(NOT npm)
    message("windows.ffmpegInstall: no npm here; the tests of clips through ffmpeg.exe skip")
    return()
endif()
execute_process(
    COMMAND ${npm} ci --force --ignore-scripts --no-audit --no-fund --prefer-offline
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message("windows.ffmpegInstall: npm could not install @ffmpeg-installer/win32-x64 "
            "(${status}); the tests of clips through ffmpeg.exe skip:\n${out}")
endif()
