/*
 * Makes a file system in an image file, mounts it for one test and takes it down again, running
 * the system's own tools through a shell. The constructor goes from folder to image, optional
 * write cache, loop device and mount, and stops at the first step that fails with a reason in
 * skipReason_. The members set so far record what exists, and the destructor undoes just that in
 * reverse order. ReadAfterPowerCut leaves the live mount alone and looks at a copy of the image
 * through a loop device of its own. On Windows nothing is made and the reason is set at once.
 */
#include "support/ScratchFileSystem.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vistrelle::test {

#ifndef _WIN32
namespace {

// Runs a shell command (its arguments are this file's own, never outside input); returns its
// first output line, and whether it succeeded.
bool Shell(const std::string& command, std::string* output = nullptr) {
    // Error output is dropped, so a caller learns of a failure only from the returned bool.
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    // Room for 511 characters and the terminator; a longer first line would come back cut. The
    // callers that want output read a loop device's name.
    std::array<char, 512> line{};
    std::string first;
    if (std::fgets(line.data(), line.size(), pipe) != nullptr) {
        first = line.data();
        while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) {
            first.pop_back();
        }
    }
    // Reads the rest so that the command can finish writing; closing the pipe early could end it
    // with SIGPIPE, and a good command would then count as failed.
    while (std::fgets(line.data(), line.size(), pipe) != nullptr) {
    }
    if (output != nullptr) {
        *output = first;
    }
    // pclose gives the command's wait status, which is 0 only for a normal exit with code 0.
    return ::pclose(pipe) == 0;
}

// "command -v" is the shell's own lookup, so nothing is run to find out whether the tool is there.
bool Have(const std::string& tool) {
    return Shell("command -v " + tool);
}

// How each kind is made and mounted.
struct KindTools {
    const char* mkfs;
    const char* mkfsOptions; // before the test's own
    const char* mounter;     // the program that must be installed to mount it
    const char* mount;       // the command, followed by options, device and folder
    const char* options;     // always given to the mount
    // When set, the constructor also requires /dev/fuse to be readable and writable.
    bool fuse;
};

// The tables are static, so the returned reference stays valid for the rest of the program.
const KindTools& ToolsOf(ScratchFileSystem::Kind kind) {
    using Kind = ScratchFileSystem::Kind;
    static const KindTools ext4{"mkfs.ext4", "", "mount", "mount -t ext4", "", false};
    static const KindTools exfat{"mkfs.exfat",       "", "mount.exfat-fuse",
                                 "mount.exfat-fuse", "", true};
    static const KindTools xfs{"mkfs.xfs", "", "mount", "mount -t xfs", "", false};
    static const KindTools fat{"mkfs.fat", "-F 32", "fusefat", "fusefat", "rw+", true};
    static const KindTools ntfs{"mkntfs", "-F -Q", "ntfs-3g", "ntfs-3g", "", true};
    static const KindTools ntfsIgnoreCase{"mkntfs",     "-F -Q",       "lowntfs-3g",
                                          "lowntfs-3g", "ignore_case", true};
    switch (kind) {
    case Kind::Ext4:
        return ext4;
    case Kind::ExFat:
        return exfat;
    case Kind::Xfs:
        return xfs;
    case Kind::Fat:
        return fat;
    case Kind::Ntfs:
        return ntfs;
    case Kind::NtfsIgnoreCase:
        return ntfsIgnoreCase;
    }
    return ext4;
}

} // namespace
#endif

std::string ScratchFileSystem::NameOf(Kind kind) {
    switch (kind) {
    case Kind::Ext4:
        return "Ext4";
    case Kind::ExFat:
        return "ExFat";
    case Kind::Xfs:
        return "Xfs";
    case Kind::Fat:
        return "Fat";
    case Kind::Ntfs:
        return "Ntfs";
    case Kind::NtfsIgnoreCase:
        return "NtfsIgnoreCase";
    }
    return "Other";
}

ScratchFileSystem::ScratchFileSystem(Kind kind, std::uint64_t bytes, const std::string& mkfsOptions,
                                     const std::string& mountOptions, bool behindWriteCache)
    : kind_(kind) {
#ifdef _WIN32
    (void)kind;
    (void)bytes;
    (void)mkfsOptions;
    (void)mountOptions;
    (void)behindWriteCache;
    skipReason_ = "file-system images are mounted through Linux loop devices";
#else
    if (::geteuid() != 0) {
        skipReason_ = "mounting a file-system image needs root";
        return;
    }
    // Tools and device are checked before anything is created, so these early returns leave
    // nothing to clean up.
    const KindTools& tools = ToolsOf(kind);
    for (const std::string tool : {tools.mkfs, tools.mounter, "losetup", "mount"}) {
        if (!Have(tool)) {
            skipReason_ = tool + " is not installed (scripts/install-deps.sh installs it)";
            return;
        }
    }
    if (tools.fuse && ::access("/dev/fuse", R_OK | W_OK) != 0) {
        skipReason_ = "no /dev/fuse here, so no FUSE file system can be mounted";
        return;
    }
    const std::string mkfs = std::string(tools.mkfs) + " " + tools.mkfsOptions;
    // mkdtemp replaces the six X characters in place, so `pattern` holds the real name afterwards.
    // folder_ is set only once that worked; until then it is empty and the destructor removes
    // nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrelle-fs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        skipReason_ = "no temporary folder for the image";
        return;
    }
    folder_ = pattern;
    image_ = folder_ + "/image";
    mountPoint_ = folder_ + "/mnt";
    std::filesystem::create_directory(mountPoint_);
    // truncate gives the image its full size as a hole, so disk space is used only for what gets
    // written. mkfs works on the image file directly, before any write cache is put in front of
    // it.
    if (!Shell("truncate -s " + std::to_string(bytes) + " '" + image_ + "'") ||
        !Shell(mkfs + " " + mkfsOptions + " '" + image_ + "' >/dev/null 2>&1")) {
        skipReason_ = mkfs + " could not make the image";
        return;
    }
    std::string device = image_;
    if (behindWriteCache) {
#ifdef VISTRELLE_CACHE_DISK
        // Set before the mount because the command needs it, and cleared again on failure so that
        // the destructor does not unmount something that was never mounted.
        cacheMount_ = folder_ + "/cache";
        std::filesystem::create_directory(cacheMount_);
        if (!Shell(std::string("'") + VISTRELLE_CACHE_DISK + "' '" + image_ + "' '" + cacheMount_ +
                   "'")) {
            skipReason_ = "the write-cache disk could not be mounted";
            cacheMount_.clear();
            return;
        }
        // From here on the loop device sits on the cache's disk instead of the image, so the file
        // system's writes pass through the cache.
        device = cacheMount_ + "/disk";
#else
        skipReason_ =
            "the write-cache disk needs libfuse3-dev (scripts/install-deps.sh installs it)";
        return;
#endif
    }
    // losetup picks the first free device and prints its name, such as /dev/loop0. On failure
    // loop_ is emptied, which tells the destructor there is nothing to detach.
    if (!Shell("losetup -f --show '" + device + "'", &loop_) || loop_.empty()) {
        skipReason_ = "no loop device can be had here";
        loop_.clear();
        return;
    }
    const std::string mount = std::string(tools.mount) + " ";
    // The kind's own options come first, then the test's, with a comma only between two non-empty
    // parts: "rw+" and "x" give "-o rw+,x ", and two empty parts give no -o at all.
    std::string optionList = tools.options;
    if (!mountOptions.empty()) {
        optionList += (optionList.empty() ? "" : ",") + mountOptions;
    }
    const std::string options = optionList.empty() ? "" : "-o " + optionList + " ";
    // A failure here leaves loop_ set and mounted_ false, so the destructor skips the unmount but
    // still detaches the device.
    if (!Shell(mount + options + loop_ + " '" + mountPoint_ + "' >/dev/null")) {
        skipReason_ = "this kernel cannot mount the image (" + mkfs + " " + mkfsOptions + ")";
        return;
    }
    mounted_ = true;
#endif
}

// Goes from the top layer down: the mount uses the loop device, and the loop device keeps the
// cache's disk file open, so the cache could not be unmounted cleanly before it is detached.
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
    if (!cacheMount_.empty() && !Shell("umount '" + cacheMount_ + "'")) {
        Shell("umount -l '" + cacheMount_ + "'");
    }
#endif
    if (!folder_.empty()) {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string ScratchFileSystem::CannotReplaceByRename() const {
    const std::string from = *this / "replace-probe-new";
    const std::string to = *this / "replace-probe-old";
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // written and closed before the rename.
    std::ofstream(from) << "new";
    std::ofstream(to) << "old";
    const bool replaced = std::rename(from.c_str(), to.c_str()) == 0;
    // Saved at once, since the two removals below can overwrite errno. After a successful rename
    // the first of them finds nothing, which does no harm.
    const int error = errno;
    std::remove(from.c_str());
    std::remove(to.c_str());
    if (replaced) {
        return {};
    }
    return NameOf(kind_) + " here cannot rename a file over another (" + std::strerror(error) +
           "), which a run does when it replaces a file it wrote before";
}

std::optional<std::string> ScratchFileSystem::ReadAfterPowerCut(const std::string& relative) const {
#ifdef _WIN32
    (void)relative;
    return std::nullopt;
#else
    // The copy is taken from image_ and not from the cache's disk, so data the cache still holds
    // back is missing from it, as it would be after a power cut. These paths lie in folder_ and go
    // with it.
    const std::string crash = folder_ + "/crash.img";
    const std::string seen = folder_ + "/seen";
    const std::string copy = folder_ + "/read";
    std::error_code ignored;
    // Only the image's data: its holes stay holes, so a large image copies in no time.
    Shell("cp --sparse=always '" + image_ + "' '" + crash + "'");
    std::filesystem::create_directory(seen, ignored);
    // A file left by an earlier call would otherwise be returned as this call's result when
    // `relative` is gone.
    std::filesystem::remove(copy, ignored);
    // The kernel's file systems replay their journal on a read-only mount, as the next mount
    // after the power cut would; XFS needs to be told that the copy has the original's UUID.
    const KindTools& tools = ToolsOf(kind_);
    // Stands in place of the options the live mount was given: neither the kind's own nor the
    // test's are repeated here.
    const std::string options = kind_ == Kind::Xfs ? "ro,nouuid" : "ro";
    std::string loop;
    if (!Shell("losetup -f --show '" + crash + "'", &loop) || loop.empty()) {
        return std::nullopt;
    }
    if (Shell(std::string(tools.mount) + " -o " + options + " " + loop + " '" + seen +
              "' >/dev/null")) {
        Shell("cp '" + seen + "/" + relative + "' '" + copy + "'");
        Shell("umount '" + seen + "'");
    }
    // Detached whether or not the mount worked, since no member remembers this device for the
    // destructor.
    Shell("losetup -d " + loop);
    // A failed mount and a missing file both end here without a copy, so the caller cannot tell
    // them apart.
    if (!std::filesystem::exists(copy)) {
        return std::nullopt;
    }
    // Binary mode and a read to the end keep zero bytes, such as XFS shows for unflushed data. An
    // empty file gives an empty string, not nullopt.
    std::ifstream in(copy, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
#endif
}

} // namespace vistrelle::test
