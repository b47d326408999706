#include "support/ScratchFileSystem.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vistrelle::test {

#ifndef _WIN32
namespace {

// Runs a shell command (its arguments are this file's own, never outside input); returns its
// first output line, and whether it succeeded.
bool Shell(const std::string& command, std::string* output = nullptr) {
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    std::array<char, 512> line{};
    std::string first;
    if (std::fgets(line.data(), line.size(), pipe) != nullptr) {
        first = line.data();
        while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) {
            first.pop_back();
        }
    }
    while (std::fgets(line.data(), line.size(), pipe) != nullptr) {
    }
    if (output != nullptr) {
        *output = first;
    }
    return ::pclose(pipe) == 0;
}

bool Have(const std::string& tool) {
    return Shell("command -v " + tool);
}

} // namespace
#endif

ScratchFileSystem::ScratchFileSystem(Kind kind, std::uint64_t bytes, const std::string& mkfsOptions,
                                     const std::string& mountOptions) {
#ifdef _WIN32
    (void)kind;
    (void)bytes;
    (void)mkfsOptions;
    (void)mountOptions;
    skipReason_ = "file-system images are mounted through Linux loop devices";
#else
    if (::geteuid() != 0) {
        skipReason_ = "mounting a file-system image needs root";
        return;
    }
    const std::string mkfs = kind == Kind::Ext4  ? "mkfs.ext4"
                             : kind == Kind::Xfs ? "mkfs.xfs"
                                                 : "mkfs.exfat";
    for (const std::string& tool : {mkfs, std::string("losetup"), std::string("mount")}) {
        if (!Have(tool)) {
            skipReason_ = tool + " is not installed (scripts/install-deps.sh installs it)";
            return;
        }
    }
    if (kind == Kind::ExFat && !Have("mount.exfat-fuse")) {
        skipReason_ = "mount.exfat-fuse is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrelle-fs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        skipReason_ = "no temporary folder for the image";
        return;
    }
    folder_ = pattern;
    image_ = folder_ + "/image";
    mountPoint_ = folder_ + "/mnt";
    std::filesystem::create_directory(mountPoint_);
    if (!Shell("truncate -s " + std::to_string(bytes) + " '" + image_ + "'") ||
        !Shell(mkfs + " " + mkfsOptions + " '" + image_ + "' >/dev/null")) {
        skipReason_ = mkfs + " could not make the image";
        return;
    }
    if (!Shell("losetup -f --show '" + image_ + "'", &loop_) || loop_.empty()) {
        skipReason_ = "no loop device can be had here";
        loop_.clear();
        return;
    }
    const std::string mount = kind == Kind::Ext4  ? "mount -t ext4 "
                              : kind == Kind::Xfs ? "mount -t xfs "
                                                  : "mount.exfat-fuse ";
    const std::string options = mountOptions.empty() ? "" : "-o " + mountOptions + " ";
    if (!Shell(mount + options + loop_ + " '" + mountPoint_ + "'")) {
        skipReason_ = "this kernel cannot mount the image (" + mkfs + " " + mkfsOptions + ")";
        return;
    }
    mounted_ = true;
#endif
}

ScratchFileSystem::~ScratchFileSystem() {
#ifndef _WIN32
    if (mounted_ && !Shell("umount '" + mountPoint_ + "'")) {
        // Still busy (a file the program keeps open there, such as a file made ahead that is
        // let go of only after two idle seconds): detached now, freed when the last one closes.
        Shell("umount -l '" + mountPoint_ + "'");
    }
    if (!loop_.empty()) {
        Shell("losetup -d " + loop_);
    }
#endif
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

} // namespace vistrelle::test
