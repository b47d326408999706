#include "Leftovers.h"

#include "platform/TemporaryNames.h"
#include "util/AsciiCase.h"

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

namespace {

struct Entry {
    std::string name;
    off_t size = 0;
};

// Reads up to `size` bytes; fewer only at the end of the file or on an error.
ssize_t ReadSome(int fd, char* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t part = ::read(fd, data + got, size - got);
        if (part < 0 && errno == EINTR) {
            continue;
        }
        if (part <= 0) {
            return part < 0 ? -1 : static_cast<ssize_t>(got);
        }
        got += static_cast<std::size_t>(part);
    }
    return static_cast<ssize_t>(got);
}

// Whether the two files hold the same bytes.
bool SameBytes(int folder, const std::string& a, const std::string& b) {
    const int first = ::openat(folder, a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int second = ::openat(folder, b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    bool same = first >= 0 && second >= 0;
    std::array<char, 65536> left{};
    std::array<char, 65536> right{};
    while (same) {
        const ssize_t l = ReadSome(first, left.data(), left.size());
        const ssize_t r = ReadSome(second, right.data(), right.size());
        same = l >= 0 && l == r &&
               std::string_view(left.data(), static_cast<std::size_t>(l)) ==
                   std::string_view(right.data(), static_cast<std::size_t>(r));
        if (l <= 0) {
            break;
        }
    }
    for (const int fd : {first, second}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return same;
}

// Whether the file starts as a page does (both page formats start with their html element)
// or as the show's script does, which a run writes again.
bool HoldsRunText(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::array<char, 16> start{};
    const ssize_t got = ReadSome(fd, start.data(), start.size());
    ::close(fd);
    if (got <= 0) {
        return false;
    }
    const std::string head =
        FoldedAscii(std::string_view(start.data(), static_cast<std::size_t>(got)));
    return head.starts_with("<html") || head.starts_with("<!doctype html") ||
           head.starts_with("(function () {");
}

bool Expendable(int folder, const Entry& leftover, const std::vector<Entry>& files) {
    if (leftover.size == 0 || HoldsRunText(folder, leftover.name)) {
        return true;
    }
    for (const auto& file : files) {
        if (file.size == leftover.size && SameBytes(folder, leftover.name, file.name)) {
            return true;
        }
    }
    return false;
}

} // namespace

void RemoveLeftovers(int folder) {
    const int listing = ::dup(folder);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return; // nothing can be removed that cannot be listed
    }
    ::rewinddir(entries);
    std::vector<Entry> leftovers;
    std::vector<std::string> others;
    while (const dirent* entry = ::readdir(entries)) {
        if (IsTemporaryName(entry->d_name)) {
            leftovers.push_back({entry->d_name, 0});
        } else {
            others.emplace_back(entry->d_name);
        }
    }
    ::closedir(entries);
    if (leftovers.empty()) {
        return;
    }
    std::vector<Entry> files;
    const auto sizeOf = [&](const std::string& name, off_t& size) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            return false;
        }
        size = info.st_size;
        return true;
    };
    for (const auto& name : others) {
        Entry file{name, 0};
        if (sizeOf(name, file.size)) {
            files.push_back(std::move(file));
        }
    }
    for (auto& leftover : leftovers) {
        if (sizeOf(leftover.name, leftover.size) && Expendable(folder, leftover, files)) {
            ::unlinkat(folder, leftover.name.c_str(), 0);
        }
    }
}

} // namespace vistrelle::platform::posix
