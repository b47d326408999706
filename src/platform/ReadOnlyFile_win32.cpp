/*
 * Opens a path through CreateFileW, turns away links when asked to and whatever is not a disk
 * file, then reads pieces at given offsets. Each refusal in the constructor closes the handle
 * before throwing, because the destructor does not run for an object whose constructor threw.
 * ReadAt passes the position with every call and so does not depend on where an earlier read
 * ended.
 */
#include "SystemError.h"
#include "SystemPath.h"
#include "platform/ReadOnlyFile.h"
#include "util/Failure.h"

#include <algorithm>
#include <windows.h>

namespace vistrelle::platform {

ReadOnlyFile::ReadOnlyFile(const std::string& path, Links links) : path_(path) {
    // With FILE_FLAG_OPEN_REPARSE_POINT a link is opened itself instead of its target, which lets
    // the attribute check below see it.
    const DWORD flags = FILE_FLAG_RANDOM_ACCESS |
                        (links == Links::Refused ? DWORD{FILE_FLAG_OPEN_REPARSE_POINT} : DWORD{0});
    const HANDLE file = ::CreateFileW(win32::SystemPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw win32::SystemFailure(::GetLastError(), path);
    }
    // A failed query is refused as well: nothing then shows that the file is not a link.
    if (links == Links::Refused) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(file, &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            ::CloseHandle(file);
            throw Failure(ERROR_CANT_ACCESS_FILE, "Not a regular file but a link", path);
        }
    }
    // Never waited on: a pipe, a console or a device is no picture.
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        throw Failure(ERROR_INVALID_FUNCTION, "Not a regular file but a device or pipe", path);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    // When the time cannot be read the file still opens, and modified_ stays 0.
    FILETIME written{};
    if (::GetFileTime(file, nullptr, nullptr, &written)) {
        // 100-nanosecond ticks since 1601, to nanoseconds since 1970.
        const std::int64_t ticks = static_cast<std::int64_t>(
            (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime);
        // 10000000 ticks past the 1970 mark are one second: times 100 gives 1000000000.
        modified_ = (ticks - 116444736000000000LL) * 100;
    }
}

ReadOnlyFile::~ReadOnlyFile() {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        // Position 0x100000010 is split into Offset 0x10 and OffsetHigh 1.
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // ReadFile counts in a DWORD; at most 1 MiB per call keeps the cast from cutting a large
        // span short. 2.5 MiB takes three calls.
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1 << 20));
        DWORD got = 0;
        if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), into.data() + done, asked, &got, &at)) {
            const DWORD error = ::GetLastError();
            // With a position given, a read starting at or past the end fails with this code
            // instead of returning 0 bytes, so it counts as the normal end.
            if (error == ERROR_HANDLE_EOF) {
                break;
            }
            throw win32::SystemFailure(error, path_);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

} // namespace vistrelle::platform
