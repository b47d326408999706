#include "PendingRenames.h"

#include "WrittenFiles.h"
#include "util/Failure.h"
#include "util/PathText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace vistrelle::platform::posix {

namespace {

// Enough that the flush costs little per page, few enough that a batch is out of the way
// within a fraction of a second.
constexpr std::size_t kBatch = 256;

// Puts the data of `temporaries` on disk: the whole file system at once where that reaches
// the disk, each file on its own elsewhere (FUSE drivers hear no syncfs).
int FlushFor(const std::string& folder, const std::vector<std::string>& temporaries) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
#ifdef __linux__
    if (SyncfsReachesDisk(fd)) {
        const int result = ::syncfs(fd) == 0 ? 0 : errno;
        ::close(fd);
        return result;
    }
#endif
    ::close(fd);
    for (const auto& path : temporaries) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const int error = errno;
            if (fd >= 0) {
                ::close(fd);
            }
            return error;
        }
        ::close(fd);
    }
    return 0;
}

} // namespace

void PendingRenames::Add(std::string temporary, std::string target) {
    bool full = false;
    {
        const std::lock_guard lock(mutex_);
        waiting_.emplace_back(std::move(temporary), std::move(target));
        full = waiting_.size() >= kBatch;
    }
    if (full) {
        Complete();
    }
}

void PendingRenames::Complete() {
    std::vector<std::pair<std::string, std::string>> batch;
    {
        const std::lock_guard lock(mutex_);
        batch.swap(waiting_);
    }
    if (batch.empty()) {
        return;
    }
    std::set<std::string> folders;
    std::vector<std::string> temporaries;
    for (const auto& [temporary, target] : batch) {
        folders.insert(FolderOf(target));
        temporaries.push_back(temporary);
    }
    for (const auto& folder : folders) {
        if (const int error = FlushFor(folder, temporaries); error != 0) {
            for (const auto& temporary : temporaries) {
                ::unlink(temporary.c_str());
            }
            throw Failure::FromErrno(error, batch.front().second);
        }
    }
    for (std::size_t k = 0; k < batch.size(); ++k) {
        if (::rename(batch[k].first.c_str(), batch[k].second.c_str()) != 0) {
            const int error = errno;
            for (std::size_t rest = k; rest < batch.size(); ++rest) {
                ::unlink(batch[rest].first.c_str());
            }
            throw Failure::FromErrno(error, batch[k].second);
        }
    }
}

} // namespace vistrelle::platform::posix
