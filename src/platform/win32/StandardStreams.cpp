// The Windows side of the command-line program's standard streams.

#include "WideText.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <io.h>
#include <windows.h>

namespace vistrelle::platform {

namespace {

// Whether the process was given a handle for the stream: the C runtime gives the stream its
// descriptor whether or not there is one behind it, so only the handle tells.
bool HasHandle(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::SetLastError(NO_ERROR);
    return ::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
}

HANDLE HandleOf(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// Whether a handle the process was given takes writes. A stream that a shell closed (">&-")
// still has a handle under Wine, one that every write fails on; a write of nothing tells, at
// no cost. Pipes are left out: a reader on Windows can take a write of nothing for the end of
// the stream, and a pipe's failures are the log's to report as they come.
bool TakesWrites(HANDLE handle) {
    const DWORD type = ::GetFileType(handle);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_CHAR) {
        return true;
    }
    DWORD written = 0;
    return ::WriteFile(handle, "", 0, &written, nullptr) != 0;
}

// The error of the write that just failed. A pipe whose reader has gone reports "the pipe is
// being closed" (Wine: "no process is on the other end"), which the C runtime turns into
// EINVAL; every other system says EPIPE.
int WriteError() {
    const DWORD error = ::GetLastError();
    if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) {
        return EPIPE;
    }
    return errno != 0 ? errno : EIO;
}

} // namespace

int PrepareStandardStreams() {
    // A stream the program was started without, or with a handle that leads nowhere or takes
    // no writes, goes to the null device, so nothing printed lands in a file the program opens.
    // A stream that the C runtime gave no descriptor at all stays as it is: writing to it
    // fails, and no file can take its place. Writing to a pipe whose reader has gone fails with an
    // error here anyway: Windows has no signal that would end the process.
    int outError = 0;
    const DWORD handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    std::FILE* const streams[] = {stdin, stdout, stderr};
    for (int k = 0; k < 3; ++k) {
        if (HasHandle(handles[k]) && _fileno(streams[k]) >= 0 &&
            (k == 0 || TakesWrites(::GetStdHandle(handles[k])))) {
            continue;
        }
        if (k == 1) {
            outError = EBADF;
        }
        if (_fileno(streams[k]) >= 0 &&
            std::freopen("NUL", k == 0 ? "r" : "w", streams[k]) == nullptr) {
            std::_Exit(1);
        }
    }
    return outError;
}

bool IsTerminal(std::FILE* stream) {
    // A console, not merely a character device: the null device is one too.
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

int WriteText(std::FILE* stream, std::string_view text) {
    ::SetLastError(NO_ERROR);
    errno = 0;
    if (IsTerminal(stream)) {
        // A console takes characters, whatever its code page, and shows them in one piece.
        if (std::fflush(stream) != 0) {
            return WriteError();
        }
        const std::wstring wide = win32::Wide(text);
        DWORD written = 0;
        if (!::WriteConsoleW(HandleOf(stream), wide.data(), static_cast<DWORD>(wide.size()),
                             &written, nullptr)) {
            return WriteError();
        }
        return 0;
    }
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
        return WriteError();
    }
    return 0;
}

int FlushText(std::FILE* stream) {
    ::SetLastError(NO_ERROR);
    errno = 0;
    if (std::fflush(stream) != 0) {
        return WriteError();
    }
    return 0;
}

} // namespace vistrelle::platform
