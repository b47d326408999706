/*
 * Answers two questions about a folder's file system, whether one syncfs reaches the disk and
 * whether a rename waits for the data it names, and keeps a list of the files that need a flush of
 * their own. WrittenFiles::Add puts the first question once per folder and records a path only
 * where the answer is no. TakeBelow later hands over the recorded paths under one folder and
 * forgets them. Answers per folder are kept for the life of the process, so a remount is not
 * noticed.
 */
#include "WrittenFiles.h"

#include "util/PathText.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#endif

namespace vistrelle::platform::posix {

namespace {

// Whether a measuring switch in the environment is set to "0".
bool SwitchedOff(const char* name) {
    const char* value = std::getenv(name);
    // Only the exact text "0" counts: an unset variable, an empty one or "00" leaves the flushes
    // on.
    return value != nullptr && std::string_view(value) == "0";
}

} // namespace

bool SyncfsReachesDisk(int fd) {
#ifdef __linux__
    static const bool trustEverywhere = SwitchedOff("VISTRELLE_FLUSH_EACH");
    if (trustEverywhere) {
        return true;
    }
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) {
        return false;
    }
    // The cast matters where f_type is a signed 32-bit word: 0x9123683E has its top bit set and
    // would otherwise be negative and miss its case.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // XFS
    case 0x9123683EUL: // btrfs
    case 0xF2F52010UL: // F2FS
    case 0x01021994UL: // tmpfs: memory only, nothing to reach
        return true;
    default:
        return false;
    }
#else
    (void)fd;
    return false;
#endif
}

namespace {

// Whether the mount of device `device` was given `option` (Linux's mountinfo).
bool MountedWith(dev_t device, const std::string& option) {
    std::ifstream mounts("/proc/self/mountinfo");
    // The third field of a mountinfo line is the device as major:minor, so major 8 and minor 1 are
    // looked up as "8:1".
    const std::string numbers = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id;
        std::string parent;
        std::string which;
        fields >> id >> parent >> which;
        if (which == numbers && ("," + line + ",").find(option) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

bool RenameKeepsDataFirst(const std::string& folder) {
#ifdef __linux__
    static const bool trustEverywhere = SwitchedOff("VISTRELLE_FLUSH_REPLACED");
    if (trustEverywhere) {
        return true;
    }
    static std::mutex mutex;
    static std::unordered_map<std::string, bool> known;
    const std::lock_guard lock(mutex);
    const auto found = known.find(folder);
    if (found != known.end()) {
        return found->second;
    }
    // Stays false when either call fails or the type differs, and that answer is cached too.
    bool keeps = false;
    struct statfs system {};
    struct stat info {};
    if (::statfs(folder.c_str(), &system) == 0 && ::stat(folder.c_str(), &info) == 0 &&
        static_cast<unsigned long>(system.f_type) == 0xEF53UL) {
        keeps = !MountedWith(info.st_dev, "noauto_da_alloc") &&
                !MountedWith(info.st_dev, "data=writeback");
    }
    known.emplace(folder, keeps);
    return keeps;
#else
    (void)folder;
    return false;
#endif
}

void WrittenFiles::Add(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::lock_guard lock(mutex_);
    auto known = folderNeedsEach_.find(folder);
    if (known == folderNeedsEach_.end()) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder that cannot be opened counts as needing each file flushed, the slower but more
        // careful answer.
        const bool needsEach = fd < 0 || !SyncfsReachesDisk(fd);
        if (fd >= 0) {
            ::close(fd);
        }
        known = folderNeedsEach_.emplace(folder, needsEach).first;
    }
    if (known->second) {
        paths_.push_back(path);
    }
}

std::vector<std::string> WrittenFiles::TakeBelow(const std::string& folder) {
    // The closing slash keeps siblings apart: "/out/show" takes "/out/show/a.html" but not
    // "/out/show2/a.html".
    const std::string prefix = std::string(WithoutTrailingSeparators(folder)) + '/';
    const std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    std::vector<std::string> kept;
    for (auto& path : paths_) {
        (path.starts_with(prefix) ? taken : kept).push_back(std::move(path));
    }
    // The loop moved the strings out of paths_, so it must be replaced by the kept ones before the
    // lock is released.
    paths_ = std::move(kept);
    // The list may be asked again for another folder; the folders' answers stay valid.
    return taken;
}

} // namespace vistrelle::platform::posix
