#include "platform/WindowsCommandLine.h"

#include "util/Failure.h"

#include <cerrno>

namespace vistrelle::platform {

std::string QuoteWindowsArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them: then each stands for half of
        // what the parser reads, and one more makes the quote a literal one.
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows them too.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string WindowsCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        if (argument.find('\0') != std::string::npos) {
            throw Failure(EINVAL, "An argument of a program holds a NUL character", arguments[0]);
        }
        if (k == 0) {
            // The first word ends at the next quote, whatever comes before it.
            if (argument.find('"') != std::string::npos) {
                throw Failure(EINVAL, "A program's name holds a quote", argument);
            }
            line += '"' + argument + '"';
        } else {
            line += ' ';
            line += QuoteWindowsArgument(argument);
        }
    }
    return line;
}

} // namespace vistrelle::platform
