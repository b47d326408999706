// A disk with a volatile write cache, for the tests: a FUSE file system holding one file,
// "disk", whose reads and writes go to an image file, except that written data stays in
// memory until the disk is told to flush its cache (an fsync of "disk", which is what a
// flush of a loop device over it becomes). Until then the image holds what a power cut
// would leave on the disk.
//
//   vistrelle-cache-disk IMAGE MOUNTPOINT
//
// It serves until the mount point is unmounted.

#define FUSE_USE_VERSION 31

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fuse.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr off_t kBlock = 4096;
constexpr const char* kDiskPath = "/disk";

struct Disk {
    int image = -1;
    off_t size = 0;
    std::map<off_t, std::vector<char>> cached; // written blocks not yet on the image
};

Disk& TheDisk() {
    static Disk disk;
    return disk;
}

// The block at `number`, as the disk's cache sees it, for writing into.
std::vector<char>& CachedBlock(off_t number) {
    Disk& disk = TheDisk();
    auto found = disk.cached.find(number);
    if (found != disk.cached.end()) {
        return found->second;
    }
    std::vector<char> block(kBlock, '\0');
    const ssize_t got = ::pread(disk.image, block.data(), kBlock, number * kBlock);
    (void)got; // past the end of the image, the block is zeros
    return disk.cached.emplace(number, std::move(block)).first->second;
}

int GetAttributes(const char* path, struct stat* info, fuse_file_info*) {
    std::memset(info, 0, sizeof *info);
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, kDiskPath) != 0) {
        return -ENOENT;
    }
    info->st_mode = S_IFREG | 0600;
    info->st_nlink = 1;
    info->st_size = TheDisk().size;
    return 0;
}

int ReadDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) {
        return -ENOENT;
    }
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, kDiskPath + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int Open(const char* path, fuse_file_info* file) {
    if (std::strcmp(path, kDiskPath) != 0) {
        return -ENOENT;
    }
    // Past the kernel's page cache, so that every write reaches the disk's own cache.
    file->direct_io = 1;
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    Disk& disk = TheDisk();
    if (offset >= disk.size) {
        return 0;
    }
    size = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(size), disk.size - offset));
    size_t done = 0;
    while (done < size) {
        const off_t at = offset + static_cast<off_t>(done);
        const off_t number = at / kBlock;
        const off_t within = at % kBlock;
        const size_t part =
            static_cast<size_t>(std::min<off_t>(kBlock - within, static_cast<off_t>(size - done)));
        const auto found = disk.cached.find(number);
        if (found != disk.cached.end()) {
            std::memcpy(buffer + done, found->second.data() + within, part);
        } else if (::pread(disk.image, buffer + done, part, at) != static_cast<ssize_t>(part)) {
            std::memset(buffer + done, 0, part);
        }
        done += part;
    }
    return static_cast<int>(size);
}

int Write(const char*, const char* data, size_t size, off_t offset, fuse_file_info*) {
    if (offset + static_cast<off_t>(size) > TheDisk().size) {
        return -ENOSPC;
    }
    size_t done = 0;
    while (done < size) {
        const off_t at = offset + static_cast<off_t>(done);
        const off_t within = at % kBlock;
        const size_t part =
            static_cast<size_t>(std::min<off_t>(kBlock - within, static_cast<off_t>(size - done)));
        std::memcpy(CachedBlock(at / kBlock).data() + within, data + done, part);
        done += part;
    }
    return static_cast<int>(size);
}

// The disk's cache flush: what was written reaches the image.
int Flush(const char*, int, fuse_file_info*) {
    Disk& disk = TheDisk();
    for (const auto& [number, block] : disk.cached) {
        if (::pwrite(disk.image, block.data(), kBlock, number * kBlock) != kBlock) {
            return -EIO;
        }
    }
    disk.cached.clear();
    return ::fsync(disk.image) == 0 ? 0 : -EIO;
}

int Truncate(const char*, off_t, fuse_file_info*) {
    return 0; // a disk keeps its size
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IMAGE MOUNTPOINT\n", argv[0]);
        return 2;
    }
    Disk& disk = TheDisk();
    disk.image = ::open(argv[1], O_RDWR | O_CLOEXEC);
    struct stat info {};
    if (disk.image < 0 || ::fstat(disk.image, &info) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    disk.size = info.st_size;
    fuse_operations operations{};
    operations.getattr = GetAttributes;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.fsync = Flush;
    operations.readdir = ReadDirectory;
    operations.truncate = Truncate;
    // One thread: the blocks need no lock.
    std::string program = argv[0];
    std::string single = "-s";
    std::string mountPoint = argv[2];
    std::vector<char*> arguments = {program.data(), single.data(), mountPoint.data()};
    return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
