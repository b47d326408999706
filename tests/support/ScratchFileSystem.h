#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vistrelle::test {

// A small file system of a given kind in an image file, mounted through a loop device for
// one test and unmounted (image and all) afterwards. Needs root and the kind's tools; where
// either is missing, `skipReason` says so and the test skips.
class ScratchFileSystem {
public:
    enum class Kind {
        Ext4,           // the kernel's ext4
        ExFat,          // exFAT through FUSE (exfat-fuse): names compared without regard to case
        Xfs,            // the kernel's XFS, which shows unflushed data after a power cut as 0 bytes
        Fat,            // FAT32 through FUSE (fusefat): a new inode number for every spelling
        Ntfs,           // NTFS through FUSE (ntfs-3g): names compared with regard to case
        NtfsIgnoreCase, // NTFS through FUSE (lowntfs-3g -o ignore_case)
    };
    // The kind's name, for the tests made for several kinds.
    static std::string NameOf(Kind kind);

    // With `behindWriteCache`, the image sits behind a disk cache that keeps written data
    // in memory until it is told to flush (tests/support/CacheDisk.cpp), as many USB disks do.
    ScratchFileSystem(Kind kind, std::uint64_t bytes, const std::string& mkfsOptions = "",
                      const std::string& mountOptions = "", bool behindWriteCache = false);
    ~ScratchFileSystem();
    ScratchFileSystem(const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }
    // The mounted folder.
    const std::string& path() const { return mountPoint_; }
    std::string operator/(const std::string& relative) const {
        return mountPoint_ + "/" + relative;
    }
    // Empty where a file can be renamed over another here, else why not. fusefat 0.3
    // (Debian 13) refuses that with EEXIST, where 0.1 (Debian 12) replaces the file, and a run
    // does it whenever it replaces a file it wrote before (the show's script, a page).
    std::string CannotReplaceByRename() const;
    // The image's bytes as the disk holds them now (what survives a power cut).
    const std::string& image() const { return image_; }
    // `relative` as the disk would show it after a power cut now (the file system mounted
    // from a copy of the image, its journal replayed); nothing when it is not there.
    std::optional<std::string> ReadAfterPowerCut(const std::string& relative) const;

private:
    std::string folder_;
    std::string image_;
    std::string mountPoint_;
    std::string loop_;
    std::string cacheMount_; // where the write cache serves its disk, when there is one
    Kind kind_;
    bool mounted_ = false;
    std::string skipReason_;
};

} // namespace vistrelle::test
