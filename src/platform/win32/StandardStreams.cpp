// The Windows side of the command-line program's standard streams.

#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <io.h>
#include <windows.h>

namespace vistrelle::platform {

int PrepareStandardStreams() {
    // A program started without a standard stream has none at all; the C runtime then gives
    // the stream no descriptor. It goes to the null device, so nothing printed lands in a file
    // the program opens. Writing to a pipe whose reader has gone fails with an error here
    // anyway: Windows has no signal that would end the process.
    int outError = 0;
    std::FILE* const streams[] = {stdin, stdout, stderr};
    for (int k = 0; k < 3; ++k) {
        if (_fileno(streams[k]) < 0) {
            if (k == 1) {
                outError = EBADF;
            }
            if (std::freopen("NUL", k == 0 ? "r" : "w", streams[k]) == nullptr) {
                std::_Exit(1);
            }
        }
    }
    return outError;
}

bool IsTerminal(std::FILE* stream) {
    // A console, not merely a character device: the null device is one too.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

} // namespace vistrelle::platform
