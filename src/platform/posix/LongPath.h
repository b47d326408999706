#pragma once

// Only for the POSIX platform layer: paths longer than the system's limit (PATH_MAX, 4096
// bytes on Linux). A folder tree can be deeper than that; its files are reached by opening
// the folders on the way one stretch of the path at a time.

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrelle::platform::posix {

#ifdef PATH_MAX
inline constexpr std::size_t kPathLimit = PATH_MAX;
#else
inline constexpr std::size_t kPathLimit = 4096;
#endif

// Opens the folder that holds the end of `path`, leaving in `rest` the part of `path` below
// it (short enough for one call); returns AT_FDCWD (nothing opened) when `path` is short
// already, -1 with errno set on failure. The caller closes what is returned otherwise.
inline int OpenStretches(const std::string& path, std::string& rest) {
    if (path.size() < kPathLimit) {
        rest = path;
        return AT_FDCWD;
    }
    int folder = AT_FDCWD;
    std::size_t at = 0;
    while (path.size() - at >= kPathLimit) {
        // The longest stretch that ends at a separator and fits.
        std::size_t end = path.rfind('/', at + kPathLimit - 2);
        if (end == std::string::npos || end <= at) {
            if (folder != AT_FDCWD) {
                ::close(folder);
            }
            errno = ENAMETOOLONG; // one name alone is longer than the limit
            return -1;
        }
        const std::string stretch = end == 0 ? "/" : path.substr(at, end - at);
        const int next = ::openat(folder, stretch.empty() ? "/" : stretch.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (folder != AT_FDCWD) {
            ::close(folder);
        }
        if (next < 0) {
            errno = error;
            return -1;
        }
        folder = next;
        at = end + 1;
        while (at < path.size() && path[at] == '/') {
            ++at;
        }
    }
    rest = path.substr(at);
    if (rest.empty()) {
        rest = ".";
    }
    return folder;
}

// open() for a path of any length.
inline int OpenAnyLength(const std::string& path, int flags, mode_t mode = 0) {
    std::string rest;
    const int folder = OpenStretches(path, rest);
    if (folder == -1) {
        return -1;
    }
    const int fd = ::openat(folder, rest.c_str(), flags, mode);
    if (folder != AT_FDCWD) {
        const int error = errno;
        ::close(folder);
        errno = error;
    }
    return fd;
}

// stat() (following links) for a path of any length; 0 or -1 with errno set.
inline int StatAnyLength(const std::string& path, struct stat& info) {
    std::string rest;
    const int folder = OpenStretches(path, rest);
    if (folder == -1) {
        return -1;
    }
    const int result = ::fstatat(folder, rest.c_str(), &info, 0);
    if (folder != AT_FDCWD) {
        const int error = errno;
        ::close(folder);
        errno = error;
    }
    return result;
}

} // namespace vistrelle::platform::posix
