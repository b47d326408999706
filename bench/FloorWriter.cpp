// The file system's floor for a build: creates the same number of page files of the same sizes
// as a build wrote, with nothing but open, write and close, then flushes the file system once,
// as a build does before it says "DONE!". A build cannot be faster than this.
//
//   vistrelle-bench-floor SIZES OUTDIR
//
// SIZES holds one "NAME BYTES" line per page (as `find -printf '%f %s\n'` lists them); OUTDIR
// is created if missing.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "vistrelle-bench-floor: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

struct Page {
    std::string name;
    std::size_t size = 0;
};

std::vector<Page> ReadSizes(const char* path) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        Fail(path);
    }
    std::vector<Page> pages;
    char name[4096];
    unsigned long long size = 0;
    while (std::fscanf(in, "%4095s %llu", name, &size) == 2) {
        pages.push_back({name, static_cast<std::size_t>(size)});
    }
    std::fclose(in);
    return pages;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vistrelle-bench-floor SIZES OUTDIR\n");
        return 2;
    }
    const std::vector<Page> pages = ReadSizes(argv[1]);
    const std::string folder = argv[2];
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        Fail(folder);
    }
    std::size_t largest = 0;
    for (const auto& page : pages) {
        largest = std::max(largest, page.size);
    }
    const std::vector<char> text(largest, 'x');
    for (const auto& page : pages) {
        const std::string path = folder + "/" + page.name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            Fail(path);
        }
        if (::write(fd, text.data(), page.size) != static_cast<ssize_t>(page.size)) {
            Fail(path);
        }
        if (::close(fd) != 0) {
            Fail(path);
        }
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::syncfs(folderFd) != 0) {
        Fail(folder);
    }
    ::close(folderFd);
    return 0;
}
