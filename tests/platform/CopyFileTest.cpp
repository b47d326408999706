/*
 * Checks copying a file over a target through platform::CopyFileReplacing, on real files in a
 * temporary folder. The copy reports bytes done and total to an optional callback, which goes on
 * with true and abandons it with false; the function then returns false, while an error is thrown
 * as a Failure naming the path at fault. The tests use that callback to watch the steps, to stop
 * halfway and to change the source in the middle. After a failed or abandoned copy they list the
 * folder, so a temporary file left behind is noticed.
 */
#include "platform/Platform.h"
#include "support/Portability.h"
#include "support/TempDir.h"
#include "util/Failure.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace vistrelle {
namespace {

using test::ReadFile;
using test::TempDir;

#ifdef _WIN32
POSIX_ONLY_TEST(CopyFileTest, ASparseFileKeepsItsHolesAndItsData,
                "holes made with pwrite and counted in st_blocks; Wine keeps no sparse files")
#else
constexpr off_t kGiB = off_t{1} << 30;

// Opens without O_TRUNC, so bytes outside the written range stay. Writing past the end leaves a
// hole in between, which is how the sparse file is made, and also how a file grows during its
// copy.
void WriteAt(const std::string& path, off_t offset, const std::string& data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), offset), static_cast<ssize_t>(data.size()));
    ::close(fd);
}

std::string ReadAt(const std::string& path, off_t offset, std::size_t size) {
    std::string data(size, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY);
    // EXPECT and not ASSERT, which returns without a value and so does not compile in a function
    // that returns a string.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::pread(fd, data.data(), size, offset), static_cast<ssize_t>(size));
    ::close(fd);
    return data;
}

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

TEST(CopyFileTest, ASparseFileKeepsItsHolesAndItsData) {
    TempDir dir;
    const std::string source = dir / "big.avi";
    WriteAt(source, 0, "head");
    WriteAt(source, kGiB, "middle");
    // Ends the file at exactly 4 GiB, or 2 to the power of 32: a size or offset held in 32 bits
    // would wrap to 0 and fail the checks of total and length.
    WriteAt(source, 4 * kGiB - 4, "tail");
    // st_blocks counts units of 512 bytes whatever the file system's block size. Without holes in
    // the source, the check of the copy's blocks below would mean nothing.
    ASSERT_LT(StatOf(source).st_blocks * 512, 1 << 20) << "this file system keeps no holes";
    std::uint64_t lastDone = 0;
    std::size_t calls = 0;
    ASSERT_TRUE(platform::CopyFileReplacing(source, dir / "copy.avi",
                                            [&](std::uint64_t done, std::uint64_t total) {
                                                EXPECT_EQ(total, std::uint64_t(4 * kGiB));
                                                EXPECT_GE(done, lastDone);
                                                lastDone = done;
                                                ++calls;
                                                return true;
                                            }));
    const struct stat copy = StatOf(dir / "copy.avi");
    EXPECT_EQ(copy.st_size, 4 * kGiB);
    // The limit is looser than the source's 1 MiB, leaving room for a copy that fills in a little
    // around the data, yet far below 4 GiB.
    EXPECT_LT(copy.st_blocks * 512, 16 << 20) << "the holes were written out";
    EXPECT_EQ(ReadAt(dir / "copy.avi", 0, 4), "head");
    EXPECT_EQ(ReadAt(dir / "copy.avi", kGiB, 6), "middle");
    EXPECT_EQ(ReadAt(dir / "copy.avi", 4 * kGiB - 4, 4), "tail");
    EXPECT_EQ(ReadAt(dir / "copy.avi", 2 * kGiB, 4), std::string(4, '\0'));
    EXPECT_GE(calls, 1u);
}

TEST(CopyFileTest, ASourceThatChangesDuringItsCopyFailsAndLeavesNothing) {
    TempDir dir;
    const std::string source = dir / "clip.avi";
    const std::string target = dir / "out.avi";
    const struct {
        const char* how;
        std::function<void()> change;
    } cases[] = {
        {"truncated", [&] { ASSERT_EQ(::truncate(source.c_str(), 1 << 20), 0); }},
        {"grown", [&] { WriteAt(source, 24 << 20, "more"); }},
        {"rewritten in place", [&] { WriteAt(source, 0, "new start"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::remove(target.c_str());
        WriteAt(source, 0, std::string(24 << 20, 'v'));
        // WriteAt does not shorten a file, so the source that the row "grown" made longer has to
        // be cut back to 24 MiB before the next row.
        ASSERT_EQ(::truncate(source.c_str(), 24 << 20), 0);
        bool changed = false;
        try {
            platform::CopyFileReplacing(source, target, [&](std::uint64_t, std::uint64_t) {
                // The first report comes while the copy is under way, which makes it the moment to
                // change the source. Once is enough.
                if (!changed) {
                    changed = true;
                    c.change();
                }
                return true;
            });
            ADD_FAILURE() << "the copy passed for the whole file";
        } catch (const Failure& failure) {
            EXPECT_NE(failure.description().find("changed while it was copied"), std::string::npos)
                << failure.description();
            EXPECT_EQ(failure.subject(), source);
        }
        // Neither the target nor a temporary file may remain beside the source.
        EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"clip.avi"});
    }
}

TEST(CopyFileTest, ACopyHasTheSourcesLengthWhateverItsEndHolds) {
    TempDir dir;
    const std::string head(8192, 'h');
    const struct {
        const char* name;
        std::string data; // at the start
        off_t length;     // made by a hole or by space set aside after the data
        bool setAside;
    } cases[] = {
        {"hole after data", head, 1 << 20, false},
        {"all hole", "", 1 << 20, false},
        {"set aside after data", head, 2 << 20, true},
        {"all set aside", "", 2 << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir / "source.jpg";
        const std::string copy = dir / "copy.jpg";
        std::remove(source.c_str());
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.data.data(), c.data.size()), static_cast<ssize_t>(c.data.size()));
        if (!c.setAside) {
            // Extends the file without writing, so the rest is a hole. The other branch reserves
            // real blocks that hold no data yet; both read as zeros, and a copy that stops at the
            // last data would come out too short.
            ASSERT_EQ(::ftruncate(fd, c.length), 0);
        } else if (::fallocate(fd, 0, static_cast<off_t>(c.data.size()),
                               c.length - static_cast<off_t>(c.data.size())) != 0) {
            ::close(fd);
            continue; // a file system that sets no space aside
        }
        ::close(fd);
        ASSERT_TRUE(platform::CopyFileReplacing(source, copy));
        EXPECT_EQ(StatOf(copy).st_size, c.length);
        // Compared inside EXPECT_TRUE so that a mismatch does not print up to 2 MiB of both files.
        EXPECT_TRUE(ReadFile(copy) == ReadFile(source));
    }
}

#endif

TEST(CopyFileTest, ADenseFileGoesInChunksAndItsCopyIsExact) {
    TempDir dir;
    std::string data(std::size_t{20} << 20, '\0');
    for (std::size_t k = 0; k < data.size(); ++k) {
        // k * 7 alone repeats every 256 bytes; k / 4096 adds one more with each 4 KiB block. Byte
        // 0 is 0 and byte 4096 is 1, so a block written in its neighbour's place shows.
        data[k] = static_cast<char>(k * 7 + k / 4096);
    }
    const std::string source = dir.Write("in/clip.mpg", data);
    std::vector<std::uint64_t> steps;
    ASSERT_TRUE(platform::CopyFileReplacing(source, dir / "clip.mpg",
                                            [&](std::uint64_t done, std::uint64_t) {
                                                steps.push_back(done);
                                                return true;
                                            }));
    EXPECT_EQ(ReadFile(dir / "clip.mpg"), data);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), data.size());
    // Either shared at once (a reflink) or in several bounded steps.
    if (steps.size() > 1) {
        // At most 10 MiB of the 20 may pass before the first report, or a caller could not stop a
        // large copy early.
        EXPECT_LE(steps.front(), data.size() / 2);
    }
}

TEST(CopyFileTest, AnAbandonedCopyLeavesNothingAndTheOlderFileWhole) {
    TempDir dir;
    const std::string source = dir.Write("in/clip.mpg", std::string(std::size_t{30} << 20, 'c'));
    dir.MakeFolder("out");
    for (const bool older : {false, true}) {
        if (older) {
            dir.Write("out/clip.mpg", "older");
        }
        // The callback has to be asked at least once before the new file takes its place, even
        // where the data is shared in one step. Being stopped is no error: the result is false and
        // nothing is thrown.
        EXPECT_FALSE(platform::CopyFileReplacing(
            source, dir / "out/clip.mpg", [](std::uint64_t, std::uint64_t) { return false; }));
        EXPECT_EQ(test::ListFolder(dir / "out"),
                  older ? std::vector<std::string>{"clip.mpg"} : std::vector<std::string>{});
        if (older) {
            EXPECT_EQ(ReadFile(dir / "out/clip.mpg"), "older");
        }
    }
}

TEST(CopyFileTest, ACopyNeverTakesThePlaceOfItsOwnSource) {
    // Its temporary file would then hold the only copy of the picture, and a run killed before
    // the rename would leave it only there.
    TempDir dir;
    const std::string source = dir.Write("pics/a.jpg", "the only photo");
    std::error_code linked;
    std::filesystem::create_hard_link(source, dir / "pics/b.jpg", linked);
    // Three names for one file: the same text, a path with a dot in it, and a hard link. Comparing
    // the paths as text would catch just the first, and resolving them would still miss the link.
    for (const std::string& target : {source, dir / "pics/./a.jpg", dir / "pics/b.jpg"}) {
        if (linked && target.ends_with("b.jpg")) {
            continue; // no hard links here
        }
        try {
            platform::CopyFileReplacing(source, target);
            ADD_FAILURE() << target << " was replaced by its own copy";
        } catch (const Failure& failure) {
            // The failure names the target here, not the source as in the test of a changing
            // source.
            EXPECT_EQ(failure.subject(), target);
        }
        EXPECT_EQ(ReadFile(source), "the only photo") << target;
    }
    EXPECT_EQ(test::ListFolder(dir / "pics").size(), linked ? 1u : 2u);
}

#ifdef _WIN32
POSIX_ONLY_TEST(CopyFileTest, ASourceThatIsNoRegularFileFailsAtOnceSayingWhatItIs,
                "FIFOs, sockets and /dev/null, which Windows does not have as files")
#else
TEST(CopyFileTest, ASourceThatIsNoRegularFileFailsAtOnceSayingWhatItIs) {
    TempDir dir;
    const std::string fifo = dir / "pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = dir / "socket.jpg";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array, and the strict comparison keeps a byte for the closing
    // zero.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path;
        int number;
        const char* says;
    } cases[] = {
        {fifo, EINVAL, "FIFO"},
        {"/dev/null", EINVAL, "device"},
        {dir.MakeFolder("folder.jpg"), EISDIR, "directory"},
        {socketPath, ENXIO, ""}, // a socket cannot even be opened
    };
    // Opening a FIFO could wait for a writer forever: the alarm ends the test instead.
    ::alarm(20);
    for (const auto& c : cases) {
        try {
            platform::CopyFileReplacing(c.path, dir / "copy.jpg");
            ADD_FAILURE() << "no failure for " << c.path;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), c.number) << c.path;
            EXPECT_NE(failure.description().find(c.says), std::string::npos)
                << failure.description();
            EXPECT_EQ(failure.subject(), c.path);
        }
    }
    ::alarm(0);
    ::close(sock);
    EXPECT_FALSE(test::Exists(dir / "copy.jpg"));
}
#endif

} // namespace
} // namespace vistrelle
