#pragma once

// Only for Platform_posix.cpp: a file that takes its name when it is complete.

#include "LongPath.h"
#include "PendingRenames.h"
#include "UnnamedFiles.h"
#include "platform/Platform.h"
#include "platform/TemporaryNames.h"
#include "util/Failure.h"
#include "util/PathText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrelle::platform::posix {

// Closes a descriptor on every path out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int get() const { return fd_; }
    // Closes now and reports the result, since close() can report a failed write.
    int Close() {
        int result = 0;
        if (fd_ >= 0) {
            result = ::close(fd_);
            fd_ = -1;
        }
        return result;
    }

private:
    int fd_;
};

// A folder opened only to name files in it.
#ifdef O_PATH
inline constexpr int kFolderOnly = O_PATH;
#else
inline constexpr int kFolderOnly = O_RDONLY;
#endif

// A temporary file name, new on every call.
inline std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    static const unsigned process = static_cast<unsigned>(::getpid());
    char name[40];
    std::snprintf(name, sizeof name, "%.*s%08x-%08x%.*s", static_cast<int>(kTemporaryPrefix.size()),
                  kTemporaryPrefix.data(), process, counter.fetch_add(1),
                  static_cast<int>(kTemporarySuffix.size()), kTemporarySuffix.data());
    return name;
}

// Creates a temporary file exclusively, so it never clobbers anything, as `prefix` and a new
// name relative to the open folder `folder` (or AT_FDCWD); `name` receives the two. Failures
// name `target`.
inline int CreateTemporary(int folder, const std::string& prefix, const std::string& target,
                           mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + TemporaryName();
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            throw Failure::FromErrno(errno, target);
        }
    }
    throw Failure::FromErrno(EEXIST, target);
}

#ifdef O_TMPFILE
// Gives the unnamed file `fd` the name `name` in the open folder `folder`; false with errno set
// when it cannot. Linking by descriptor alone needs a recent kernel or a privilege; the
// descriptor's entry in /proc does the same everywhere else.
inline bool LinkUnnamed(int fd, int folder, const std::string& name) {
    static std::atomic<bool> byDescriptor{true};
    if (byDescriptor && ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) {
        return true;
    }
    if (byDescriptor && errno != ENOENT && errno != EPERM && errno != EINVAL) {
        return false;
    }
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return false;
    }
    byDescriptor = false;
    return true;
}
#endif

// Gives back the unnamed files made ahead; false when there were none.
inline bool ReleaseUnnamedFiles() {
#ifdef O_TMPFILE
    return UnnamedFiles::Enabled() && UnnamedFiles::Instance().ReleaseAll();
#else
    return false;
#endif
}

// Thrown by a file made ahead for a folder whose path now leads to another file system.
struct FolderMoved {};

// A file that takes the target's name only once it is complete, so a failure never leaves a
// truncated file or destroys the earlier one. Where the system has unnamed files (O_TMPFILE),
// the data goes into one that is linked under the target's name at the end: one change to the
// folder instead of a create and a rename, and nothing is left behind if the program dies.
// Elsewhere, and when the target already exists, a temporary file is renamed over it. A folder
// whose path leaves no room for the temporary name within the system's limit is opened, and
// every name taken relative to it; other paths are used whole, which costs no extra call.
class TemporaryFile {
public:
    // With `ahead`, takes one of the unnamed files made ahead when one is ready and has the
    // permissions `mode` would give.
    TemporaryFile(const std::string& target, mode_t mode, bool ahead = true)
        : target_(target), folder_(std::make_unique<Descriptor>()) {
        if (target.size() + kTemporaryNameLength < kPathLimit) {
            prefix_ = FolderOf(target) + '/';
            at_ = AT_FDCWD;
        } else {
            folder_ = std::make_unique<Descriptor>(
                OpenAnyLength(FolderOf(target), kFolderOnly | O_DIRECTORY | O_CLOEXEC));
            if (folder_->get() < 0) {
                throw Failure::FromErrno(errno, target);
            }
            at_ = folder_->get();
        }
        name_ = prefix_ + std::string(FileNameOf(target));
#ifdef O_TMPFILE
        // Without /proc an unnamed file might not be linkable; then the named way is used.
        static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
        if (linkable && ahead && UnnamedFiles::Enabled() && UnnamedFiles::Fits(mode)) {
            const int fd = UnnamedFiles::Instance().Take(FolderOf(target));
            if (fd >= 0) {
                fd_ = std::make_unique<Descriptor>(fd);
                madeAhead_ = true;
                return;
            }
        }
        if (linkable) {
            // A file system without unnamed files, or any other failure, goes the named way,
            // which reports the failure just the same.
            const int fd =
                ::openat(at_, (prefix_ + ".").c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (fd >= 0) {
                fd_ = std::make_unique<Descriptor>(fd);
                return;
            }
        }
#endif
        fd_ = std::make_unique<Descriptor>(CreateTemporary(at_, prefix_, target, mode, temporary_));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!committed_) {
            fd_->Close();
            if (!temporary_.empty()) {
                ::unlinkat(at_, temporary_.c_str(), 0);
            }
        }
    }

    int fd() const {
        return fd_->get();
    }

    // Gives the file the target's name. With `whenReplacing` Flush, a file that replaces an
    // existing one has its data on disk first: a rename can reach the disk before the data
    // it names, and a power cut then leaves neither the old file nor the new. With Defer,
    // such a file waits under its temporary name for PendingRenames to flush it with others
    // and rename it (a path near the system's limit is flushed at once instead).
    enum class WhenReplacing { Rename, Flush, Defer };
    void Commit(WhenReplacing whenReplacing = WhenReplacing::Rename) {
        flush_ = whenReplacing == WhenReplacing::Flush ||
                 (whenReplacing == WhenReplacing::Defer && at_ != AT_FDCWD);
        defer_ = whenReplacing == WhenReplacing::Defer && at_ == AT_FDCWD;
        if (temporary_.empty()) {
            if (LinkUnderTarget()) {
                return;
            }
        } else {
            struct stat existing {};
            const bool replacing = (flush_ || defer_) && ::fstatat(at_, name_.c_str(), &existing,
                                                                   AT_SYMLINK_NOFOLLOW) == 0;
            if (replacing && flush_) {
                Flush();
            }
            defer_ = defer_ && replacing;
            if (fd_->Close() != 0) {
                throw Failure::FromErrno(errno, target_);
            }
        }
        if (defer_) {
            committed_ = true; // the temporary file is PendingRenames' now
            PendingRenames::Instance().Add(temporary_, name_);
            return;
        }
        if (::renameat(at_, temporary_.c_str(), at_, name_.c_str()) != 0) {
            throw Failure::FromErrno(errno, target_);
        }
        committed_ = true;
    }

private:
    // Links the unnamed file under the target's name and returns true; when that name is
    // taken, links it under a temporary name instead, for Commit to rename over the target.
    bool LinkUnderTarget() {
#ifdef O_TMPFILE
        if (LinkUnnamed(fd_->get(), at_, name_)) {
            if (fd_->Close() != 0) {
                // The name did not exist before: take it away again rather than leave a page
                // whose writing went wrong.
                const int error = errno;
                ::unlinkat(at_, name_.c_str(), 0);
                throw Failure::FromErrno(error, target_);
            }
            committed_ = true;
            return true;
        }
        if (errno == EXDEV && madeAhead_) {
            throw FolderMoved{};
        }
        if (errno == EEXIST && flush_) {
            Flush();
            errno = EEXIST;
        }
        for (int attempt = 0; attempt < 100 && errno == EEXIST; ++attempt) {
            std::string name = prefix_ + TemporaryName();
            if (LinkUnnamed(fd_->get(), at_, name)) {
                temporary_ = std::move(name);
                if (fd_->Close() != 0) {
                    throw Failure::FromErrno(errno, target_);
                }
                return false;
            }
        }
        throw Failure::FromErrno(errno, target_);
#else
        return false;
#endif
    }

    void Flush() {
        if (::fdatasync(fd_->get()) != 0) {
            throw Failure::FromErrno(errno, target_);
        }
    }

    std::string target_;
    std::unique_ptr<Descriptor> folder_; // open only for a path near the system's limit
    int at_ = AT_FDCWD;                  // what names are relative to
    std::string prefix_;                 // the folder's path and a separator, or nothing
    std::string name_;                   // the target's, relative to at_
    std::string temporary_;              // the temporary name likewise, empty while it has none
    bool flush_ = false;
    bool defer_ = false;
    std::unique_ptr<Descriptor> fd_;
    bool madeAhead_ = false;
    bool committed_ = false;
};

} // namespace vistrelle::platform::posix
