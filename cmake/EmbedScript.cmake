# Joins JavaScript files into one script and writes it as a C++ source that defines
# `std::string_view <FUNCTION>()` in namespace vistrelle, returning that script. Run as
#   cmake -DOUTPUT=out.cpp -DHEADER=slideshow/ShowScript.h -DFUNCTION=ShowScriptText
#         -DINPUTS=a.js|b.js -P EmbedScript.cmake
# The files are joined in the order given, inside one function of their own in strict mode, so
# that what they declare is shared between them and stays out of the page's globals. The
# pages are windows-1252 and read the script as such: a carriage return (which a checkout
# could add) or any byte outside ASCII fails the build rather than reach a page. Comments on
# lines of their own and blank lines are left out of what the pages load (the scripts hold no
# text that spans lines, which their lint makes sure of, so no such line is inside a string).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" inputs "${INPUTS}")
set(script "(function () {\n\"use strict\";\n")
foreach(input IN LISTS inputs)
    file(READ "${input}" text)
    string(REGEX MATCH "[^\t\n -~]" unwanted "${text}")
    if(NOT unwanted STREQUAL "")
        message(FATAL_ERROR "${input}: a carriage return, a control character or a byte outside "
                            "ASCII; the pages read the script as windows-1252, with LF line ends")
    endif()
    string(PREPEND text "\n")
    string(REGEX REPLACE "\n[ ]*//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "\n[ ]*/\\*[^*\n]*\\*/" "\n" text "${text}")
    string(REGEX REPLACE "\n[ ]*\n" "\n" text "${text}")
    string(REGEX REPLACE "\n[ ]*\n" "\n" text "${text}")
    string(REGEX REPLACE "^\n" "" text "${text}")
    string(APPEND script "${text}")
endforeach()
string(APPEND script "}());\n")

set(delimiter "vistrelle_js")
string(FIND "${script}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "the script holds the text that ends its literal: )${delimiter}\"")
endif()

# In pieces of at most 8,000 characters, as some compilers limit one literal's length.
string(LENGTH "${script}" length)
set(literal "")
set(offset 0)
while(offset LESS length)
    string(SUBSTRING "${script}" ${offset} 8000 piece)
    string(APPEND literal "    R\"${delimiter}(${piece})${delimiter}\"\n")
    math(EXPR offset "${offset} + 8000")
endwhile()

# Appended piece by piece: the script's semicolons must not read as a list's.
set(source "// Made by cmake/EmbedScript.cmake from the page scripts; edit those.\n")
string(APPEND source "#include \"${HEADER}\"\n\nnamespace vistrelle {\n\nnamespace {\n")
string(APPEND source "constexpr std::string_view kScript =\n")
string(APPEND source "${literal}")
string(APPEND source ";\n} // namespace\n\nstd::string_view ${FUNCTION}() {\n")
string(APPEND source "    return kScript;\n}\n\n} // namespace vistrelle\n")
# Replaced only when it changes, so that an unchanged script rebuilds nothing.
file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
