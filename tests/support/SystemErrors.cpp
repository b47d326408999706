/*
 * Ties each failure the tests provoke to the number the system reports for it, and turns such a
 * number into the system's own text. One of two branches is compiled, and both define the same
 * names, so a test can compare with a constant and with SystemDescription without asking which
 * platform it runs on.
 */
#include "support/SystemErrors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace vistrelle::test {

#ifdef _WIN32

const int kErrorNotFound = ERROR_FILE_NOT_FOUND;
const int kErrorNotAFolder = ERROR_ALREADY_EXISTS;
const int kErrorFileAbove = ERROR_PATH_NOT_FOUND;
const int kErrorEmptyPath = ERROR_PATH_NOT_FOUND;
const int kErrorBusy = ERROR_BUSY;
const int kErrorNotADirectory = ERROR_DIRECTORY;
const int kErrorIsAFolder = ERROR_ACCESS_DENIED;

std::string SystemDescription(int number) {
    // English texts only through the narrow call are enough for a comparison of ASCII texts;
    // the program's own lookup is the wide one.
    char text[512] = {};
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(number), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                         text, sizeof text, nullptr);
    std::string description(text, length);
    // System messages end with a line break, which is cut off here. A failed lookup has length 0,
    // so the text is empty and the loop does not start.
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r' ||
                                    description.back() == ' ')) {
        description.pop_back();
    }
    return description;
}

#else

const int kErrorNotFound = ENOENT;
// Three names share ENOTDIR on POSIX where Windows has three numbers.
const int kErrorNotAFolder = ENOTDIR;
const int kErrorFileAbove = ENOTDIR;
const int kErrorEmptyPath = ENOENT;
const int kErrorBusy = EBUSY;
const int kErrorNotADirectory = ENOTDIR;
const int kErrorIsAFolder = EISDIR;

std::string SystemDescription(int number) {
    return std::strerror(number);
}

#endif

} // namespace vistrelle::test
