#include "CopyData.h"

#include "util/Failure.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace vistrelle::platform::posix {

namespace {

// Small enough that a stop asked for between two chunks is seen within a tenth of a second
// even on a slow disk, large enough that the calls cost nothing beside the data.
constexpr std::uint64_t kKernelChunk = std::uint64_t{8} << 20;
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

class Copier {
public:
    Copier(int from, int to, std::uint64_t size, const CopyProgress& progress,
           const std::string& source, const std::string& target)
        : from_(from), to_(to), size_(size), progress_(progress), source_(source), target_(target) {
    }

    bool Run() {
#ifdef __linux__
        // A reflink shares the blocks (holes included) at once.
        if (::ioctl(to_, FICLONE, from_) == 0) {
            return !progress_ || progress_(size_, size_);
        }
#endif
        std::uint64_t position = 0;
        while (position < size_) {
            off_t data = ::lseek(from_, static_cast<off_t>(position), SEEK_DATA);
            off_t hole = -1;
            if (data < 0) {
                if (errno == ENXIO) {
                    break; // a hole up to the end
                }
                data = static_cast<off_t>(position); // no hole reporting: all of it is data
            } else {
                hole = ::lseek(from_, data, SEEK_HOLE);
            }
            const std::uint64_t end =
                hole < 0 ? size_ : std::min(size_, static_cast<std::uint64_t>(hole));
            if (!CopyRange(static_cast<std::uint64_t>(data), end)) {
                return false;
            }
            if (shrank_) {
                ThrowFileChanged(source_);
            }
            position = std::max(end, static_cast<std::uint64_t>(data) + 1);
        }
        // A source that ends in a hole or in space set aside has no data there to copy: the
        // copy gets its length all the same, as a hole where the file system keeps holes.
        // Some refuse to grow a file that way (fusefat: EPERM); there the zeros are written.
        if (size_ != written_ && ::ftruncate(to_, static_cast<off_t>(size_)) != 0) {
            const int error = errno;
            if (error != EPERM && error != EINVAL && error != EOPNOTSUPP && error != ENOSYS) {
                throw Failure::FromErrno(error, target_);
            }
            return WriteZeros();
        }
        return true;
    }

private:
    // Copies bytes [begin, end) at the same offsets; false when asked to stop.
    bool CopyRange(std::uint64_t begin, std::uint64_t end) {
        std::uint64_t at = begin;
        while (at < end) {
            const std::uint64_t got = kernel_ ? KernelChunk(at, end) : ReadChunk(at, end - at);
            if (got == 0) {
                shrank_ = true;
                return true;
            }
            at += got;
            if (progress_ && !progress_(std::min(at, size_), size_)) {
                return false;
            }
        }
        return true;
    }

    // copy_file_range keeps the data out of user space. It may be unsupported between two
    // file systems; then the data is read the plain way.
    std::uint64_t KernelChunk(std::uint64_t at, std::uint64_t end) {
#ifdef __linux__
        for (;;) {
            loff_t in = static_cast<loff_t>(at);
            loff_t out = static_cast<loff_t>(at);
            const std::size_t length = static_cast<std::size_t>(std::min(kKernelChunk, end - at));
            const ssize_t copied = ::copy_file_range(from_, &in, to_, &out, length, 0);
            if (copied > 0) {
                copiedByKernel_ = true;
                written_ = std::max(written_, at + static_cast<std::uint64_t>(copied));
                return static_cast<std::uint64_t>(copied);
            }
            if (copied == 0 && copiedByKernel_) {
                return 0;
            }
            if (copied < 0 && errno == EINTR) {
                continue;
            }
            if (copied < 0 && copiedByKernel_) {
                throw Failure::FromErrno(errno, source_);
            }
            if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL &&
                errno != EOPNOTSUPP && errno != EPERM) {
                throw Failure::FromErrno(errno, source_);
            }
            // Unsupported here, or the file reports no data to the kernel's copy.
            kernel_ = false;
            return ReadChunk(at, end - at);
        }
#else
        kernel_ = false;
        return ReadChunk(at, end - at);
#endif
    }

    // Writes zeros from the end of the data to the end of the copy; false when asked to stop.
    bool WriteZeros() {
        buffer_.reset(new char[kReadChunk]());
        while (written_ < size_) {
            const auto length =
                static_cast<std::size_t>(std::min<std::uint64_t>(size_ - written_, kReadChunk));
            const ssize_t put = ::pwrite(to_, buffer_.get(), length, static_cast<off_t>(written_));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                throw Failure::FromErrno(put < 0 ? errno : EIO, target_);
            }
            written_ += static_cast<std::uint64_t>(put);
            if (progress_ && !progress_(size_, size_)) {
                return false;
            }
        }
        return true;
    }

    // Reads at most `limit` bytes at `at` and writes them at the same offset; 0 at the end.
    std::uint64_t ReadChunk(std::uint64_t at, std::uint64_t limit = kReadChunk) {
        if (!buffer_) {
            // Not zeroed: it is only ever read into.
            buffer_.reset(new char[kReadChunk]);
        }
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(limit, kReadChunk));
        ssize_t got = -1;
        do {
            got = ::pread(from_, buffer_.get(), length, static_cast<off_t>(at));
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            throw Failure::FromErrno(errno, source_);
        }
        const char* data = buffer_.get();
        std::size_t left = static_cast<std::size_t>(got);
        std::uint64_t offset = at;
        while (left > 0) {
            const ssize_t put = ::pwrite(to_, data, left, static_cast<off_t>(offset));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw Failure::FromErrno(errno, target_);
            }
            data += put;
            left -= static_cast<std::size_t>(put);
            offset += static_cast<std::uint64_t>(put);
        }
        if (got > 0) {
            written_ = std::max(written_, offset);
        }
        return static_cast<std::uint64_t>(got);
    }

    int from_;
    int to_;
    std::uint64_t size_;
    const CopyProgress& progress_;
    const std::string& source_;
    const std::string& target_;
    bool kernel_ = true;
    bool copiedByKernel_ = false;
    bool shrank_ = false;
    std::uint64_t written_ = 0; // the end of the data written so far
    std::unique_ptr<char[]> buffer_;
};

} // namespace

void ThrowFileChanged(const std::string& source) {
    throw Failure(EIO, "The file changed while it was copied, so the copy was not kept", source);
}

bool CopyData(int from, int to, std::uint64_t size, const CopyProgress& progress,
              const std::string& source, const std::string& target) {
    return Copier(from, to, size, progress, source, target).Run();
}

} // namespace vistrelle::platform::posix
