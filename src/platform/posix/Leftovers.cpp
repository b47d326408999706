/*
 * Deletes files relative to an already open folder, so the folder's own path is not looked up
 * again. One routine sweeps the folder's direct entries for temporary names and ignores failures;
 * the other walks down to a single named file and reports how its removal went. Both leave the
 * caller's descriptor open.
 */
#include "Leftovers.h"

#include "platform/Platform.h"
#include "platform/TemporaryNames.h"

#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vistrelle::platform::posix {

namespace {} // namespace

void RemoveLeftovers(int folder) {
    // closedir also closes the descriptor given to fdopendir, so the listing gets a duplicate and
    // `folder` stays usable for the calls below.
    const int listing = ::dup(folder);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return; // nothing can be removed that cannot be listed
    }
    ::rewinddir(entries);
    // Names are collected first because deleting entries during a readdir scan leaves it
    // unspecified what the scan still returns.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(entries)) {
        if (IsTemporaryName(entry->d_name)) {
            leftovers.emplace_back(entry->d_name);
        }
    }
    ::closedir(entries);
    for (const auto& name : leftovers) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

} // namespace vistrelle::platform::posix

namespace vistrelle::platform {

FolderClaim::Removal FolderClaim::RemoveFile(std::string_view name) const {
    if (handle_ < 0 || name.empty()) {
        return Removal::Refused;
    }
    // Each folder on the way is opened without following a link, so that no name leads the
    // removal out of the held folder.
    int at = static_cast<int>(handle_);
    int result = 0;
    // For "a/b/c", this opens a, then b inside it, and leaves "c" in `name` for the unlink.
    for (auto slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/')) {
        const std::string part(name.substr(0, slash));
        const int below =
            ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (at != handle_) {
            ::close(at);
        }
        if (below < 0) {
            return errno == ENOENT ? Removal::NotThere : Removal::Refused;
        }
        at = below;
        name.remove_prefix(slash + 1);
    }
    result = ::unlinkat(at, std::string(name).c_str(), 0);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (at != handle_) {
        ::close(at);
    }
    return result == 0 ? Removal::Removed : error == ENOENT ? Removal::NotThere : Removal::Refused;
}

} // namespace vistrelle::platform
