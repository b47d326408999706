# A text file as Windows' own tools read it best: CR LF line ends and UTF-8 with a byte order
# mark, which older Notepads need to see UTF-8 at all.
# cmake -DIN=<text> -DOUT=<file> -P WindowsText.cmake

file(READ "${IN}" text)
string(ASCII 239 187 191 bom)
# Whatever the source's line ends and mark were, they are made once.
if(text MATCHES "^${bom}")
    string(LENGTH "${bom}" skip)
    string(SUBSTRING "${text}" ${skip} -1 text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${bom}${text}")
