# The man page of vistrelle-cli documents exactly the options that `vistrelle-cli --help`
# lists, carries the version that `--version` prints, and renders without groff warnings.
#
#   cmake -DCLI=<vistrelle-cli> -DPAGE=<vistrelle-cli.1> [-DGROFF=<groff>] [-DRUN=<wine>]
#         -P ManPageMatchesHelp.cmake
# RUN runs a program built for another system (the Windows build under Wine).

cmake_minimum_required(VERSION 3.25)

foreach(input CLI PAGE)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "${input} is not set")
    endif()
endforeach()

function(options_in text out)
    string(REGEX MATCHALL "--[a-z][-a-z0-9]*" found "${text}")
    list(REMOVE_DUPLICATES found)
    list(SORT found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${RUN} ${CLI} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "vistrelle-cli --help ended with ${status}")
endif()
options_in("${help}" help_options)
list(LENGTH help_options count)
if(count LESS 10)
    message(FATAL_ERROR "found only ${count} options in --help: ${help_options}")
endif()

file(READ ${PAGE} page)
# roff writes a literal minus as \-.
string(REPLACE "\\-" "-" page_text "${page}")
options_in("${page_text}" page_options)

set(missing ${help_options})
list(REMOVE_ITEM missing ${page_options})
set(unknown ${page_options})
list(REMOVE_ITEM unknown ${help_options})
if(missing OR unknown)
    message(FATAL_ERROR "man page and --help disagree\n"
        "  in --help, not in the man page: ${missing}\n"
        "  in the man page, not in --help: ${unknown}")
endif()

execute_process(COMMAND ${RUN} ${CLI} --version
    OUTPUT_VARIABLE version_line RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version_line MATCHES "^vistrelle-cli ([0-9][^\n]*)\n$")
    message(FATAL_ERROR "unexpected --version output: '${version_line}'")
endif()
set(version ${CMAKE_MATCH_1})
if(NOT page MATCHES "^\\.TH VISTRELLE-CLI 1 \"[^\"]+\" \"Vistrelle ([^\"]+)\"")
    message(FATAL_ERROR "the man page has no .TH line with the version")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "man page version ${CMAKE_MATCH_1}, --version ${version}")
endif()

if(GROFF)
    execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
        RESULT_VARIABLE status ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "groff reports on the man page:\n${warnings}")
    endif()
endif()
