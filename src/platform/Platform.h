#pragma once

// The few file-system operations that differ between operating systems. Everything above
// this layer joins paths with kSeparator and never calls the system directly.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle::platform {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// Identifies a file or folder independently of the path that reached it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const {
        return std::hash<std::uint64_t>()(id.inode * 1000003u ^ id.device);
    }
};

// Follows links; nothing when the path does not exist.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Creates the folder and any missing parents; an existing folder is no error. Throws Failure.
void CreateFolders(const std::string& path);

// Writes `parts` one after the other to `path`. The text goes to a temporary file in the same
// folder that is renamed over `path` only when complete, so a failure never leaves a truncated
// file or destroys the earlier one. Throws Failure.
void WriteFileReplacing(const std::string& path, const std::vector<std::string_view>& parts);

// Copies `source` to `target` the same way (temporary file, then rename). Throws Failure.
void CopyFileReplacing(const std::string& source, const std::string& target);

struct DirectoryEntry {
    std::string name;
    bool isFolder = false; // else a regular file (links resolved)
};

struct DirectoryListing {
    bool readable = false;
    std::optional<FileIdentity> identity;
    std::vector<DirectoryEntry> entries; // regular files and folders only, unordered
};

// Lists one folder. Broken links, devices, sockets and the like are left out.
DirectoryListing ReadDirectory(const std::string& path);

} // namespace vistrelle::platform
