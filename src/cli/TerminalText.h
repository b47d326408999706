#pragma once

#include <string>
#include <string_view>

namespace vistrelle {

// `line` as it can be shown on a terminal without driving it: control characters (C0, DEL,
// and C1 whether UTF-8 encoded or raw), bytes that are no part of valid UTF-8, and the
// backslash itself are written as escapes, as `ls` does ("\n", "\r", "\t", "\e" as "\033",
// "\\", every other byte in octal); everything else is kept. On Windows, where the backslash
// is the folder separator and a console shows it as it is, the backslash stays as it is. Log
// lines written to a pipe or a file keep their exact bytes instead.
std::string EscapeForTerminal(std::string_view line);

} // namespace vistrelle
