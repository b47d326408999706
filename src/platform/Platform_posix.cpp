// POSIX implementation of the platform layer (Linux, the BSDs, macOS).

#include "util/Failure.h"
#include "TemporaryFile.h"
#include "platform/Platform.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace vistrelle::platform {

namespace {

constexpr std::size_t kReadBuffer = std::size_t{1} << 20;
#ifdef __linux__
// Asked of copy_file_range at a time; it copies less at the end of the file.
constexpr std::size_t kCopyChunk = std::size_t{1} << 30;
#endif

using posix::Descriptor;
using posix::FolderMoved;
using posix::TemporaryFile;

void WriteAll(int fd, const char* data, std::size_t size, const std::string& subject) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Failure::FromErrno(errno, subject);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void CopyByReading(int from, int to, const std::string& source, const std::string& target) {
    // Not zeroed: it is only ever read into.
    const std::unique_ptr<char[]> buffer(new char[kReadBuffer]);
    for (;;) {
        const ssize_t got = ::read(from, buffer.get(), kReadBuffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Failure::FromErrno(errno, source);
        }
        if (got == 0) {
            return;
        }
        WriteAll(to, buffer.get(), static_cast<std::size_t>(got), target);
    }
}

// The kernel's own copy paths first: a reflink shares the blocks, copy_file_range keeps the
// data out of user space; both go on to the end of the file, however long it has grown since
// it was opened. Either may be unsupported between two file systems, and files of procfs
// report no data to them: then the data is read the plain way.
void CopyContents(int from, int to, const std::string& source, const std::string& target) {
#ifdef __linux__
    if (::ioctl(to, FICLONE, from) == 0) {
        return;
    }
    bool copiedSome = false;
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kCopyChunk, 0);
        if (copied > 0) {
            copiedSome = true;
            continue;
        }
        if (copied == 0) {
            if (copiedSome) {
                return;
            }
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        if (!copiedSome && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                            errno == EOPNOTSUPP || errno == EPERM)) {
            break;
        }
        throw Failure::FromErrno(errno, source);
    }
#endif
    CopyByReading(from, to, source, target);
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

void CreateFolders(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) {
        return;
    }
    int error = errno;
    if (error == ENOENT) {
        // Make the parent first; trailing and doubled separators are skipped over.
        const auto end = path.find_last_not_of(kSeparator);
        const auto slash = end == std::string::npos ? end : path.find_last_of(kSeparator, end);
        const auto parentEnd =
            slash == std::string::npos ? slash : path.find_last_not_of(kSeparator, slash);
        if (parentEnd != std::string::npos) {
            CreateFolders(path.substr(0, parentEnd + 1));
            if (::mkdir(path.c_str(), 0777) == 0) {
                return;
            }
            error = errno;
        }
    }
    if (error == EEXIST) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            return;
        }
        throw Failure::FromErrno(ENOTDIR, path);
    }
    throw Failure::FromErrno(error, path);
}

namespace {

void WriteParts(int fd, const std::vector<std::string_view>& parts, const std::string& path) {
    std::vector<iovec> vectors;
    std::size_t total = 0;
    for (const auto part : parts) {
        vectors.push_back({const_cast<char*>(part.data()), part.size()});
        total += part.size();
    }
    const ssize_t written = ::writev(fd, vectors.data(), static_cast<int>(vectors.size()));
    if (written >= 0 && static_cast<std::size_t>(written) == total) {
        return;
    }
    // A short or failed writev: finish the rest one part at a time.
    if (written < 0 && errno != EINTR) {
        throw Failure::FromErrno(errno, path);
    }
    std::size_t skip = written < 0 ? 0 : static_cast<std::size_t>(written);
    for (const auto part : parts) {
        if (skip >= part.size()) {
            skip -= part.size();
            continue;
        }
        WriteAll(fd, part.data() + skip, part.size() - skip, path);
        skip = 0;
    }
}

} // namespace

void WriteFileReplacing(const std::string& path, const std::vector<std::string_view>& parts) {
    try {
        TemporaryFile file(path, 0666);
        WriteParts(file.fd(), parts, path);
        file.Commit();
    } catch (const FolderMoved&) {
        TemporaryFile file(path, 0666, false);
        WriteParts(file.fd(), parts, path);
        file.Commit();
    }
}

void CopyFileReplacing(const std::string& source, const std::string& target) {
    Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) {
        throw Failure::FromErrno(errno, source);
    }
    struct stat info {};
    if (::fstat(from.get(), &info) != 0) {
        throw Failure::FromErrno(errno, source);
    }
    if (S_ISDIR(info.st_mode)) {
        throw Failure::FromErrno(EISDIR, source);
    }
    const mode_t mode = info.st_mode & 0777;
    try {
        TemporaryFile file(target, mode);
        CopyContents(from.get(), file.fd(), source, target);
        file.Commit();
    } catch (const FolderMoved&) {
        if (::lseek(from.get(), 0, SEEK_SET) != 0) {
            throw Failure::FromErrno(errno, source);
        }
        TemporaryFile file(target, mode, false);
        CopyContents(from.get(), file.fd(), source, target);
        file.Commit();
    }
}

DirectoryListing ReadDirectory(const std::string& path) {
    DirectoryListing listing;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) {
        return listing;
    }
    const int fd = ::dirfd(folder);
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        listing.identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                        static_cast<std::uint64_t>(info.st_ino)};
    }
    listing.readable = true;
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        bool isFile = false;
        bool isFolder = false;
#ifdef _DIRENT_HAVE_D_TYPE
        if (entry->d_type == DT_REG) {
            isFile = true;
        } else if (entry->d_type == DT_DIR) {
            isFolder = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
#endif
        {
            struct stat target {};
            if (::fstatat(fd, name, &target, 0) == 0) {
                isFile = S_ISREG(target.st_mode);
                isFolder = S_ISDIR(target.st_mode);
            }
        }
        if (isFile || isFolder) {
            listing.entries.push_back({name, isFolder});
        }
    }
    ::closedir(folder);
    return listing;
}

} // namespace vistrelle::platform
