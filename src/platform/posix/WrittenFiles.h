#pragma once

// Only for Platform_posix.cpp: the files written into folders whose file system a flush of the
// whole file system may not put on disk, so that such a flush can put each of them there.

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vistrelle::platform::posix {

// Whether syncfs() on the file system that holds the open folder `fd` is known to put its data
// on the disk itself, the disk's own write cache included: the kernel's own disk file systems
// flush the disk's cache when they commit. FUSE drivers (exFAT, NTFS, FAT) get no call through
// it, and file systems not listed are not trusted to.
// VISTRELLE_FLUSH_EACH=0 in the environment trusts syncfs everywhere again, as runs did before
// they flushed each file; only for measuring what that costs (bench/flush.sh).
bool SyncfsReachesDisk(int fd);

// Whether a file renamed over another in `folder` reaches the disk before the rename does
// without a flush of its own: ext4 with auto_da_alloc (its default) writes such a file's data
// before it commits the rename. Asked once per folder. VISTRELLE_FLUSH_REPLACED=0 in the
// environment says yes everywhere, only for measuring what the flush costs (bench/flush.sh).
bool RenameKeepsDataFirst(const std::string& folder);

class WrittenFiles {
public:
    static WrittenFiles& Instance() {
        static WrittenFiles instance;
        return instance;
    }

    // Keeps `path` for a later flush when its folder is on a file system that needs each
    // file flushed (asked once per folder).
    void Add(const std::string& path);

    // The files kept below `folder`, taken out of the list.
    std::vector<std::string> TakeBelow(const std::string& folder);

private:
    std::mutex mutex_;
    std::unordered_map<std::string, bool> folderNeedsEach_;
    std::vector<std::string> paths_;
};

} // namespace vistrelle::platform::posix
