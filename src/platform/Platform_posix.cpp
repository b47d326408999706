// POSIX implementation of the platform layer (Linux, the BSDs, macOS).

#include "CanonicalPath.h"
#include "CopyData.h"
#include "Leftovers.h"
#include "LongPath.h"
#include "PendingRenames.h"
#include "TemporaryFile.h"
#include "WrittenFiles.h"
#include "platform/Platform.h"
#include "platform/TemporaryNames.h"
#include "util/Failure.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

namespace vistrelle::platform {

namespace {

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

// What a path that is not a regular file is instead, for a message.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe (FIFO)";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

// A link whose target is missing makes mkdir say "exists" and stat say "no such file":
// neither tells the user what is wrong.
[[noreturn]] void ThrowDanglingLink(const std::string& path) {
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    throw Failure(ENOENT,
                  "A link to " + (target.empty() ? std::string("a path") : target) +
                      ", which does not exist",
                  path);
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (posix::StatAnyLength(path, info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

namespace {

FileLook LookFrom(const struct stat& info) {
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return FileLook{
        {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
        static_cast<std::uint64_t>(info.st_size),
        nanoseconds(info.st_mtim),
        nanoseconds(info.st_ctim)};
}

} // namespace

std::optional<FileLook> LookOf(const std::string& path) {
    struct stat info {};
    if (posix::StatAnyLength(path, info) != 0) {
        return std::nullopt;
    }
    return LookFrom(info);
}

bool SameFolder(const std::string& a, const std::string& b) {
    const auto first = IdentityOf(a);
    const auto second = IdentityOf(b);
    if (!first || !second || first == second) {
        return first && second;
    }
    if (first->device != second->device) {
        return false;
    }
    // Only names that could be one in some letter case are looked up in their folders.
    const auto resolved = [](const std::string& path) {
        const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                               &std::free);
        return real ? std::string(real.get()) : path;
    };
    const std::string realA = resolved(a);
    const std::string realB = resolved(b);
    return posix::FoldedName(realA) == posix::FoldedName(realB) &&
           posix::CanonicalPath(realA) == posix::CanonicalPath(realB);
}

std::size_t MaxNameLength(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsSpecialName(std::string_view) {
    return false;
}

void CreateFolders(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) {
        return;
    }
    int error = errno;
    if (error == ENOENT) {
        // Make the parent first; trailing and doubled separators are skipped over.
        const std::string_view parent =
            WithoutTrailingSeparators(FolderPart(WithoutTrailingSeparators(path)));
        if (!parent.empty()) {
            CreateFolders(std::string(parent));
            if (::mkdir(path.c_str(), 0777) == 0) {
                return;
            }
            error = errno;
        }
    }
    if (error == EEXIST) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) {
                return;
            }
            throw Failure::FromErrno(ENOTDIR, path);
        }
        ThrowDanglingLink(path);
    }
    throw Failure::FromErrno(error, path);
}

void RequireFolder(const std::string& path) {
    if (path.empty()) {
        throw Failure(ENOENT, "No folder given (the field is empty)", path);
    }
    Descriptor fd(posix::OpenAnyLength(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() >= 0) {
        return;
    }
    const int error = errno;
    struct stat info {};
    if (error == ENOENT && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        ThrowDanglingLink(path);
    }
    if (error == ENOTDIR && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        throw Failure(ENOTDIR, std::string("Not a directory but ") + KindOf(info.st_mode), path);
    }
    throw Failure::FromErrno(error, path);
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == kSeparator) {
        return path;
    }
    // The shell's own name for the current folder, as the user typed it, when it still leads
    // there; the kernel's has every link resolved.
    const char* shell = std::getenv("PWD");
    if (shell != nullptr && shell[0] == kSeparator) {
        const auto logical = IdentityOf(shell);
        if (logical && logical == IdentityOf(".")) {
            return JoinPath(shell, path);
        }
    }
    std::string current(256, '\0');
    while (::getcwd(current.data(), current.size()) == nullptr) {
        if (errno != ERANGE) {
            throw Failure::FromErrno(errno, ".");
        }
        current.resize(current.size() * 2);
    }
    current.resize(std::char_traits<char>::length(current.c_str()));
    return JoinPath(current, path);
}

std::string AddressPath(const std::string& path) {
    // POSIX lets "//" mean something of its own, and a browser reads "//x" as the host x; on
    // the systems this layer serves it is the root, as "/" is.
    const auto first = path.find_first_not_of(kSeparator);
    if (first == std::string::npos || first < 2) {
        return first == std::string::npos && path.size() > 1 ? std::string(1, kSeparator) : path;
    }
    return path.substr(first - 1);
}

std::string OrdinaryPath(const std::string& path) {
    return path;
}

void RequireTypedPath(const std::string&) {}

bool HeldByAnotherProgram(int) {
    return false;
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

namespace {

// The one way a file is written by replacing: `fill` puts the data into the new file's
// descriptor and returns false to abandon it. A file made ahead for a folder that has since
// moved to another file system cannot be linked there; the data then goes into a new file of
// its own, so `fill` must be able to run again from the start.
// On a file system that runs short of space or inodes, the files made ahead are given back
// and the write is tried once more before it fails.
template <class Fill>
bool WriteReplacing(const std::string& target, mode_t mode,
                    TemporaryFile::WhenReplacing whenReplacing, Fill&& fill) {
    bool ahead = true;
    for (int attempt = 0;; ++attempt) {
        try {
            TemporaryFile file(target, mode, ahead);
            if (!fill(file.fd())) {
                return false;
            }
            file.Commit(whenReplacing);
            posix::WrittenFiles::Instance().Add(target);
            return true;
        } catch (const FolderMoved&) {
            if (!ahead) {
                throw Failure::FromErrno(EXDEV, target);
            }
        } catch (const Failure& failure) {
            const bool short_ = failure.number() == ENOSPC || failure.number() == EDQUOT;
            if (attempt > 0 || !short_ || !posix::ReleaseUnnamedFiles()) {
                throw;
            }
        }
        ahead = false;
    }
}

} // namespace

void WriteFileReplacing(const std::string& path, const std::vector<std::string_view>& parts,
                        bool mayWait) {
    // A page that replaces a page is part of the show already there: a power cut must leave
    // one of the two whole (XFS commits the rename first and shows the page as 0 bytes).
    using When = TemporaryFile::WhenReplacing;
    const When whenReplacing = posix::RenameKeepsDataFirst(FolderOf(path)) ? When::Rename
                               : mayWait                                   ? When::Defer
                                                                           : When::Flush;
    WriteReplacing(path, 0666, whenReplacing, [&](int fd) {
        WriteParts(fd, parts, path);
        return true;
    });
}

void FinishReplacing() {
    posix::PendingRenames::Instance().Complete();
}

bool CopyFileReplacing(const std::string& source, const std::string& target,
                       const CopyProgress& progress) {
    // Without blocking: opening a FIFO for reading would wait for a writer forever.
    Descriptor from(posix::OpenAnyLength(source, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
    if (!S_ISREG(info.st_mode)) {
        throw Failure(EINVAL, std::string("Not a regular file but ") + KindOf(info.st_mode),
                      source);
    }
    // The copy would take the place of what it copies, the only holder of its data.
    if (const auto there = LookOf(target); there && MaybeSameFile(LookFrom(info), *there)) {
        throw Failure(EINVAL, "The copy would take the place of the file it copies", target);
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    return WriteReplacing(
        target, info.st_mode & 0777, TemporaryFile::WhenReplacing::Flush, [&](int fd) {
            if (!posix::CopyData(from.get(), fd, size, progress, source, target)) {
                return false;
            }
            // Truncated, rewritten or grown while it was read: what was copied is no file that
            // ever was, and would pass for the whole one.
            struct stat after {};
            if (::fstat(from.get(), &after) != 0 || after.st_size != info.st_size ||
                after.st_mtim.tv_sec != info.st_mtim.tv_sec ||
                after.st_mtim.tv_nsec != info.st_mtim.tv_nsec ||
                after.st_ctim.tv_sec != info.st_ctim.tv_sec ||
                after.st_ctim.tv_nsec != info.st_ctim.tv_nsec) {
                posix::ThrowFileChanged(source);
            }
            return true;
        });
}

void FlushFileSystem(const std::string& folder) {
    posix::PendingRenames::Instance().Complete();
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw Failure::FromErrno(errno, folder);
    }
    const std::vector<std::string> written = posix::WrittenFiles::Instance().TakeBelow(folder);
#ifdef __linux__
    if (posix::SyncfsReachesDisk(fd.get())) {
        // One call for the whole file system: far cheaper than a flush per file, and it
        // reports a failed write-back of any of them.
        if (::syncfs(fd.get()) != 0) {
            throw Failure::FromErrno(errno, folder);
        }
        return;
    }
#else
    ::sync();
#endif
    // A FUSE driver hears nothing of syncfs or sync, and passes the disk no cache flush; it
    // hears each file's own flush. Files removed since are no one's loss.
    for (const auto& path : written) {
        Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (file.get() >= 0 && ::fsync(file.get()) != 0) {
            throw Failure::FromErrno(errno, path);
        }
    }
    // The folder's entries that name them.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
        throw Failure::FromErrno(errno, folder);
    }
}

FolderClaim::FolderClaim(const std::string& folder) {
    // The lock is on the kernel's file of the folder, and a file system that numbers files by
    // spelling has one such file per spelling: the one the file system itself names is locked.
    const int fd = ::open(posix::CanonicalPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw Failure::FromErrno(errno, folder);
    }
    handle_ = fd;
    // A lock on the open folder: the kernel lets go of it when the process ends, however.
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        handle_ = -1;
        if (error == EWOULDBLOCK) {
            throw Failure(EBUSY,
                          "Another run is writing into this folder; try again when it has ended",
                          folder);
        }
        if (error != ENOLCK && error != EOPNOTSUPP && error != ENOSYS) {
            throw Failure::FromErrno(error, folder);
        }
        // A file system without locks: runs are not kept apart there, and nothing is removed,
        // since a live run's files could not be told from leftovers.
        return;
    }
    posix::RemoveLeftovers(fd);
}

FolderClaim::~FolderClaim() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
}

int PrepareStandardStreams() {
    int outError = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            if (fd == 1) {
                outError = EBADF;
            }
            // The lowest free number is this one.
            if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) {
                std::_Exit(1);
            }
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    return outError;
}

void ReturnFreedBlocksEarly() {
#if defined(__GLIBC__)
    // Setting the threshold also turns off glibc's raising of it (and of the trim threshold).
    static std::once_flag once;
    std::call_once(once, [] { ::mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Where nothing else has set glibc's allocator up (the sanitizers' allocator stands in for
    // it, and their mallopt does nothing), the first trim does, and two workers doing that at
    // once crash in it.
    static std::once_flag once;
    std::call_once(once, [] { ::malloc_trim(0); });
    ::malloc_trim(0);
#endif
}

std::optional<std::uint64_t> AddressSpaceLeft() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    // The first number of /proc/self/statm: the pages the process has mapped.
    std::uint64_t pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "re")) {
        unsigned long long read = 0;
        if (std::fscanf(statm, "%llu", &read) == 1) {
            pages = read;
        }
        std::fclose(statm);
    }
    const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

std::size_t UsableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<std::size_t>(count);
        }
    }
#endif
    const unsigned all = std::thread::hardware_concurrency();
    return all == 0 ? 1 : all;
}

bool IsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

int WriteText(std::FILE* stream, std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

int FlushText(std::FILE* stream) {
    errno = 0;
    if (std::fflush(stream) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

void LetGoOfFilesMadeAhead() {
#ifdef O_TMPFILE
    if (posix::UnnamedFiles::Enabled()) {
        posix::UnnamedFiles::LetGoIfStarted();
    }
#endif
}

DirectoryListing ReadDirectory(const std::string& path, const FileNameFilter& keepFile) {
    DirectoryListing listing;
    // Folders deeper than the system's path limit are read too, never skipped unseen.
    const int opened = posix::OpenAnyLength(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = opened < 0 ? nullptr : ::fdopendir(opened);
    if (folder == nullptr) {
        listing.error = errno;
        if (opened >= 0) {
            ::close(opened);
        }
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
        if (isFile && keepFile && !keepFile(name)) {
            continue;
        }
        if (isFile || isFolder) {
            listing.entries.push_back({name, isFolder});
        }
    }
    ::closedir(folder);
    return listing;
}

} // namespace vistrelle::platform
