#pragma once

// The one string a Windows program is started with, built from its arguments so that the
// program's own parser (CommandLineToArgvW, and the C runtime's, which agrees on every string
// this makes) hands each argument back exactly: spaces, quotes, backslashes before a quote,
// "&", "%", "^" and any other character stay part of the argument. The string goes to
// CreateProcessW, never through cmd.exe, so "&", "%" and "^" mean nothing there. Pure text
// work, so it is tested on every system.

#include <string>
#include <string_view>
#include <vector>

namespace vistrelle::platform {

// One argument as it stands in a command line: as it is when nothing in it needs quotes,
// otherwise in double quotes with quotes and the backslashes before them escaped.
std::string QuoteWindowsArgument(std::string_view argument);

// The whole command line: the program's name first (in plain quotes, since the parsers read the
// first word by simpler rules), then the other arguments quoted by QuoteWindowsArgument, with
// one space between. Throws Failure (EINVAL) for a name holding a quote and for any argument
// holding a NUL, which no command line can carry.
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

} // namespace vistrelle::platform
