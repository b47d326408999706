/*
 * Opens a path without blocking, accepts it only when the descriptor proves to be a regular file,
 * and then serves reads at given offsets. The constructor either ends holding a descriptor, size
 * and time, or closes what it opened and throws, so ReadAt and the destructor rely on a valid
 * handle_. Each pread names its own offset, so calls depend on no shared file position.
 */
#include "LongPath.h"
#include "platform/ReadOnlyFile.h"
#include "util/Failure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrelle::platform {

namespace {

const char* WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "Not a regular file but a folder";
    }
    if (S_ISFIFO(mode)) {
        return "Not a regular file but a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "Not a regular file but a socket";
    }
    return "Not a regular file but a device";
}

} // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path, Links links) : path_(path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer. A regular file reads the same
    // with it, so it stays (one call less per file of a million).
    const int fd = posix::OpenAnyLength(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                                                  (links == Links::Refused ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (errno == ELOOP && links == Links::Refused) {
            throw Failure(ELOOP, "Not a regular file but a link", path);
        }
        throw Failure::FromErrno(errno, path);
    }
    struct stat info {};
    // Asking the descriptor and not the path describes the very file that will be read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        // close may change errno, so the cause is kept first.
        const int error = errno;
        ::close(fd);
        throw Failure::FromErrno(error, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw Failure(EINVAL, WhatItIs(info.st_mode), path);
    }
    handle_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    modified_ = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

ReadOnlyFile::~ReadOnlyFile() {
    ::close(static_cast<int>(handle_));
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    // pread may deliver less than asked, so reading goes on behind what is there until the span is
    // full or 0 marks the end: 100 bytes asked at 950 of a 1000-byte file give 50.
    while (done < into.size()) {
        const ssize_t got = ::pread(static_cast<int>(handle_), into.data() + done,
                                    into.size() - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Failure::FromErrno(errno, path_);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace vistrelle::platform
