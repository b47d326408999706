# vistrelle-cli.exe run under Wine on a terminal, so that its standard streams are a console:
# the log shows Windows paths with their single backslashes, and a message with text outside
# ASCII (a missing folder called Zoë) shows that text, not its bytes one by one. Alone on its
# console (Wine gives a program on a terminal one of its own, as Explorer does on a
# double-click) and without arguments, it shows its usage and waits for a key, building nothing.
# cmake -DWINE=... -DCLI=... -DWORK=... -P WindowsConsoleTest.cmake

find_program(SCRIPT script)
if(NOT SCRIPT)
    message("script (util-linux) is needed to give Wine a terminal")
    cmake_language(EXIT 77)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src")
file(WRITE "${WORK}/src/Zoë 写真.jpg" "")

# Wine names the root of the Linux file system Z:.
function(windows_path out path)
    string(REPLACE "/" "\\" path "${path}")
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
windows_path(source "${WORK}/src")
windows_path(output "${WORK}/out")
windows_path(missing "${WORK}/Zoë")

string(ASCII 27 escape)
# Runs the program on a terminal with `arguments`; `shown` becomes the text the console showed,
# the console's cursor movements taken out again (it moves over a space instead of writing it).
function(run_on_console shown)
    set(command "stty cols 1000 rows 50; '${WINE}' '${CLI}'")
    foreach(argument IN LISTS ARGN)
        string(APPEND command " '${argument}'")
    endforeach()
    if(NOT DEFINED keys)
        set(keys /dev/null)
    endif()
    execute_process(
        COMMAND ${SCRIPT} -qec "${command}" "${WORK}/tty.txt"
        INPUT_FILE ${keys} OUTPUT_QUIET ERROR_QUIET TIMEOUT 120 RESULT_VARIABLE status)
    set(${shown}_status "${status}" PARENT_SCOPE)
    file(READ "${WORK}/tty.txt" text)
    string(REGEX REPLACE "${escape}\\[K${escape}\\[1C" " " text "${text}")
    string(REGEX REPLACE "${escape}\\[[0-9;?]*[A-Za-z]" "" text "${text}")
    string(REPLACE "\r" "" text "${text}")
    set(${shown} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")
function(expect_shown text part)
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
        set(failures "${failures}\nnot shown: ${part}" PARENT_SCOPE)
    endif()
endfunction()

run_on_console(log --source "${source}" --output "${output}")
expect_shown("${log}" "Searching files in ${source} ...\n")
expect_shown("${log}" "Zoë 写真.jpg -> show0.html\n")
expect_shown("${log}" "DONE!\n")

run_on_console(message --source "${missing}" --output "${output}")
expect_shown("${message}" "vistrelle-cli: Error ")
expect_shown("${message}" " (${missing})\n")

# A key typed on the terminal: the program waits for it, then ends.
file(WRITE "${WORK}/key.txt" "x")
set(keys "${WORK}/key.txt")
run_on_console(usage)
unset(keys)
expect_shown("${usage}" "Usage: vistrelle-cli ")
expect_shown("${usage}" "Press any key to close this window.\n")
if(NOT usage_status STREQUAL "0")
    set(failures "${failures}\nwithout arguments: ended with ${usage_status}, not 0")
endif()
string(FIND "${usage}" "DONE!" built)
if(NOT built EQUAL -1)
    set(failures "${failures}\nwithout arguments: a show was built")
endif()

if(failures)
    message(FATAL_ERROR
        "The console showed:\n${log}\n---\n${message}\n---\n${usage}\n---${failures}")
endif()
