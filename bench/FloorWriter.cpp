// The file system's floor for a build: creates the same number of page files of the same sizes
// as a build wrote, with nothing but open, write and close, then flushes the file system once,
// as a build does before it says "DONE!". A build cannot be faster than this.
//
//   vistrelle-bench-floor [--way WAY] SIZES OUTDIR
//
// SIZES holds one "NAME BYTES" line per page (as `find -printf '%f %s\n'` lists them); OUTDIR
// is created if missing. WAY says how the pages are written:
//
//   floor        open, write and close per page, one system call each (the default);
//   today        the program's own writer (an unnamed file filled and linked under its name
//                when whole, made ahead by a helper thread), without building any page;
//   uring-floor  the floor's three steps per page batched through io_uring, 64 pages a call;
//   uring        as the program must: each page whole before it has its name, batched through
//                io_uring: unnamed files opened 64 at a time, then each filled, linked under
//                its name and closed, the three steps of 64 pages in one call;
//   uring-rename the same with a named temporary file per page, renamed when whole.
//
// The io_uring ways are there only where the build found liburing; a build without it says so.

#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef VISTRELLE_BENCH_URING
#include <liburing.h>
#endif

namespace {

[[noreturn]] void Fail(const std::string& what, int error = errno) {
    std::fprintf(stderr, "vistrelle-bench-floor: %s: %s\n", what.c_str(), std::strerror(error));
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

void WriteFloor(const std::vector<Page>& pages, const std::string& folder, const char* text) {
    for (const auto& page : pages) {
        const std::string path = folder + "/" + page.name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            Fail(path);
        }
        if (::write(fd, text, page.size) != static_cast<ssize_t>(page.size)) {
            Fail(path);
        }
        if (::close(fd) != 0) {
            Fail(path);
        }
    }
}

void WriteToday(const std::vector<Page>& pages, const std::string& folder, const char* text) {
    try {
        for (const auto& page : pages) {
            vistrelle::platform::WriteFileReplacing(folder + "/" + page.name,
                                                    {std::string_view(text, page.size)}, true);
        }
        vistrelle::platform::FinishReplacing();
        vistrelle::platform::LetGoOfFilesMadeAhead();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vistrelle-bench-floor: %s\n", failure.what());
        std::exit(1);
    }
}

#ifdef VISTRELLE_BENCH_URING

constexpr unsigned kBatch = 64;

class Ring {
public:
    explicit Ring(unsigned entries) {
        const int error = io_uring_queue_init(entries, &ring_, 0);
        if (error < 0) {
            Fail("io_uring_queue_init", -error);
        }
    }
    ~Ring() { io_uring_queue_exit(&ring_); }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    io_uring_sqe* Next() {
        io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
        if (sqe == nullptr) {
            Fail("io_uring: no room in the queue", EBUSY);
        }
        return sqe;
    }
    // Submits what is queued and waits for `count` completions, each handed to `each`
    // (user data, result).
    template <typename Each> void Complete(unsigned count, Each&& each) {
        const int submitted = io_uring_submit_and_wait(&ring_, count);
        if (submitted < 0) {
            Fail("io_uring_submit_and_wait", -submitted);
        }
        for (unsigned done = 0; done < count;) {
            io_uring_cqe* cqe = nullptr;
            const int error = io_uring_wait_cqe(&ring_, &cqe);
            if (error < 0) {
                Fail("io_uring_wait_cqe", -error);
            }
            each(cqe->user_data, cqe->res);
            io_uring_cqe_seen(&ring_, cqe);
            ++done;
        }
    }
    io_uring* get() { return &ring_; }

private:
    io_uring ring_{};
};

void Check(const std::string& what, int result) {
    if (result < 0) {
        Fail(what, -result);
    }
}

// The floor's open, write and close of each page, linked, 64 pages a submission; the files
// are opened into the ring's own table, so no descriptor comes back to the program.
void WriteUringFloor(const std::vector<Page>& pages, const std::string& folder, const char* text) {
    Ring ring(4 * kBatch);
    Check("io_uring_register_files_sparse", io_uring_register_files_sparse(ring.get(), kBatch));
    std::vector<std::string> paths(kBatch);
    for (std::size_t first = 0; first < pages.size(); first += kBatch) {
        const unsigned count =
            static_cast<unsigned>(std::min<std::size_t>(kBatch, pages.size() - first));
        for (unsigned k = 0; k < count; ++k) {
            const Page& page = pages[first + k];
            paths[k] = folder + "/" + page.name;
            io_uring_sqe* open = ring.Next();
            io_uring_prep_openat_direct(open, AT_FDCWD, paths[k].c_str(),
                                        O_WRONLY | O_CREAT | O_TRUNC, 0666, k);
            open->flags |= IOSQE_IO_LINK;
            open->user_data = first + k;
            io_uring_sqe* write = ring.Next();
            io_uring_prep_write(write, static_cast<int>(k), text, static_cast<unsigned>(page.size),
                                0);
            write->flags |= IOSQE_FIXED_FILE | IOSQE_IO_LINK;
            write->user_data = first + k;
            io_uring_sqe* close = ring.Next();
            io_uring_prep_close_direct(close, k);
            close->user_data = first + k;
        }
        ring.Complete(3 * count,
                      [&](std::uint64_t page, int result) { Check(pages[page].name, result); });
    }
}

// Each page whole before it has its name: 64 unnamed files are opened in one submission, and
// the next submission fills each, links it under its name and closes it (linked steps) while
// the next 64 are opened.
void WriteUring(const std::vector<Page>& pages, const std::string& folder, const char* text) {
    Ring ring(8 * kBatch);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        Fail(folder);
    }
    constexpr std::uint64_t kOpen = std::uint64_t{1} << 62;
    std::vector<int> ready(2 * kBatch, -1); // the unnamed files of this batch and the next
    const auto queueOpens = [&](std::size_t first, unsigned half) {
        const std::size_t count = std::min<std::size_t>(kBatch, pages.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            io_uring_sqe* open = ring.Next();
            io_uring_prep_openat(open, folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            open->user_data = kOpen | (half * kBatch + k);
        }
        return static_cast<unsigned>(count);
    };
    const auto took = [&](std::uint64_t data, int result) {
        if ((data & kOpen) != 0) {
            Check(folder, result);
            ready[data & ~kOpen] = result;
        } else {
            Check(pages[data].name, result);
        }
    };
    unsigned half = 0;
    ring.Complete(queueOpens(0, half), took);
    for (std::size_t first = 0; first < pages.size(); first += kBatch) {
        const unsigned count =
            static_cast<unsigned>(std::min<std::size_t>(kBatch, pages.size() - first));
        for (unsigned k = 0; k < count; ++k) {
            const Page& page = pages[first + k];
            const int fd = ready[half * kBatch + k];
            io_uring_sqe* write = ring.Next();
            io_uring_prep_write(write, fd, text, static_cast<unsigned>(page.size), 0);
            write->flags |= IOSQE_IO_LINK;
            write->user_data = first + k;
            io_uring_sqe* link = ring.Next();
            io_uring_prep_linkat(link, fd, "", folderFd, page.name.c_str(), AT_EMPTY_PATH);
            link->flags |= IOSQE_IO_LINK;
            link->user_data = first + k;
            io_uring_sqe* close = ring.Next();
            io_uring_prep_close(close, fd);
            close->user_data = first + k;
        }
        const std::size_t next = first + kBatch;
        const unsigned opens = next < pages.size() ? queueOpens(next, 1 - half) : 0;
        ring.Complete(3 * count + opens, took);
        half = 1 - half;
    }
    ::close(folderFd);
}

// Each page whole before it has its name, by a named temporary file: created, filled, closed
// and renamed, linked, 64 pages a submission.
void WriteUringRename(const std::vector<Page>& pages, const std::string& folder, const char* text) {
    Ring ring(5 * kBatch);
    Check("io_uring_register_files_sparse", io_uring_register_files_sparse(ring.get(), kBatch));
    std::vector<std::string> temporaries(kBatch);
    std::vector<std::string> paths(kBatch);
    for (std::size_t first = 0; first < pages.size(); first += kBatch) {
        const unsigned count =
            static_cast<unsigned>(std::min<std::size_t>(kBatch, pages.size() - first));
        for (unsigned k = 0; k < count; ++k) {
            const Page& page = pages[first + k];
            paths[k] = folder + "/" + page.name;
            temporaries[k] = folder + "/.bench-" + std::to_string(first + k) + ".tmp";
            io_uring_sqe* open = ring.Next();
            io_uring_prep_openat_direct(open, AT_FDCWD, temporaries[k].c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL, 0666, k);
            open->flags |= IOSQE_IO_LINK;
            io_uring_sqe* write = ring.Next();
            io_uring_prep_write(write, static_cast<int>(k), text, static_cast<unsigned>(page.size),
                                0);
            write->flags |= IOSQE_FIXED_FILE | IOSQE_IO_LINK;
            io_uring_sqe* close = ring.Next();
            io_uring_prep_close_direct(close, k);
            close->flags |= IOSQE_IO_LINK;
            io_uring_sqe* rename = ring.Next();
            io_uring_prep_renameat(rename, AT_FDCWD, temporaries[k].c_str(), AT_FDCWD,
                                   paths[k].c_str(), 0);
            for (io_uring_sqe* sqe : {open, write, close, rename}) {
                sqe->user_data = first + k;
            }
        }
        ring.Complete(4 * count,
                      [&](std::uint64_t page, int result) { Check(pages[page].name, result); });
    }
}

#endif

int Usage() {
    std::fprintf(stderr, "usage: vistrelle-bench-floor [--way floor|today|uring-floor|uring|"
                         "uring-rename] SIZES OUTDIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string way = "floor";
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--way") == 0) {
        way = argv[2];
        first = 3;
    }
    if (argc - first != 2) {
        return Usage();
    }
    const std::vector<Page> pages = ReadSizes(argv[first]);
    const std::string folder = argv[first + 1];
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        Fail(folder);
    }
    std::size_t largest = 0;
    for (const auto& page : pages) {
        largest = std::max(largest, page.size);
    }
    const std::vector<char> text(largest, 'x');
    if (way == "floor") {
        WriteFloor(pages, folder, text.data());
    } else if (way == "today") {
        WriteToday(pages, folder, text.data());
#ifdef VISTRELLE_BENCH_URING
    } else if (way == "uring-floor") {
        WriteUringFloor(pages, folder, text.data());
    } else if (way == "uring") {
        WriteUring(pages, folder, text.data());
    } else if (way == "uring-rename") {
        WriteUringRename(pages, folder, text.data());
#else
    } else if (way.starts_with("uring")) {
        std::fprintf(stderr, "vistrelle-bench-floor: built without liburing, so no io_uring "
                             "(scripts/install-deps.sh installs liburing-dev)\n");
        return 3;
#endif
    } else {
        return Usage();
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::syncfs(folderFd) != 0) {
        Fail(folder);
    }
    ::close(folderFd);
    return 0;
}
