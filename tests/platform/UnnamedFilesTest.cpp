// The files made ahead for page writes (POSIX, where the system has unnamed files): they only
// ever save time, whatever happens to the folder they were made for.

#ifdef _WIN32
#include "support/Portability.h"

namespace vistrelle {
namespace {

POSIX_ONLY_TEST(UnnamedFilesTest, FilesMadeAheadAreLetGoOfWhenNobodyWrites,
                "unnamed files (O_TMPFILE), which Windows does not have")
POSIX_ONLY_TEST(UnnamedFilesTest, AForkedChildWritesPagesOfItsOwn,
                "unnamed files (O_TMPFILE), which Windows does not have")
POSIX_ONLY_TEST(UnnamedFilesTest, AFolderNowOnAnotherFileSystemStillGetsItsPage,
                "unnamed files (O_TMPFILE), which Windows does not have")
POSIX_ONLY_TEST(UnnamedFilesTest, ADiskShortOfInodesGetsThemBackFromTheFilesMadeAhead,
                "unnamed files (O_TMPFILE), which Windows does not have")
POSIX_ONLY_TEST(UnnamedFilesTest, ARunLetsGoOfEveryFileMadeAheadAndTheNextMakesThemAgain,
                "unnamed files (O_TMPFILE), which Windows does not have")

} // namespace
} // namespace vistrelle

#else

#include "platform/Platform.h"
#include "support/RunFixture.h"
#include "support/ScratchFileSystem.h"
#include "support/TempDir.h"
#include "util/Failure.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vistrelle {
namespace {

using test::ReadFile;
using test::TempDir;

void WritePages(const std::string& folder, int count, const std::string& stem = "show") {
    for (int k = 0; k < count; ++k) {
        platform::WriteFileReplacing(folder + "/" + stem + std::to_string(k) + ".html",
                                     {"page ", std::to_string(k)});
    }
}

// How many of this process's descriptors are unnamed files in `folder`.
int UnnamedFilesHeldIn(const std::string& folder) {
    int held = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(folder + "/#", 0) == 0) {
            ++held;
        }
    }
    return held;
}

bool SkipWithoutUnnamedFiles(const std::string& folder) {
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
#ifdef VISTRELLE_NO_UNNAMED_AHEAD
        return true; // built without the helper
#else
        return false;
#endif
    }
#endif
    (void)folder;
    return true;
}

// Whether `held(count of files made ahead in folder)` comes true within `limit`, looked at
// every few milliseconds. The helper works on a thread of its own, which a loaded machine may
// leave waiting for a while: the limit is for a helper that never does it, not a speed.
template <typename Condition>
bool HeldComesTo(const std::string& folder, Condition held,
                 std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (held(UnnamedFilesHeldIn(folder))) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool SomeMadeAhead(const std::string& folder) {
    return HeldComesTo(folder, [](int held) { return held > 0; });
}

TEST(UnnamedFilesTest, FilesMadeAheadAreLetGoOfWhenNobodyWrites) {
    TempDir dir;
    const std::string folder = dir.MakeFolder("out");
    if (SkipWithoutUnnamedFiles(folder)) {
        GTEST_SKIP() << "no unnamed files made ahead here";
    }
    WritePages(folder, 40);
    // The helper makes some soon after the first pages; after two idle seconds it lets go.
    EXPECT_TRUE(SomeMadeAhead(folder)) << "the test sees no file made ahead at all";
    EXPECT_TRUE(HeldComesTo(folder, [](int held) { return held == 0; }))
        << "still held after half a minute without a write";
}

TEST(UnnamedFilesTest, ARunLetsGoOfEveryFileMadeAheadAndTheNextMakesThemAgain) {
    test::RunFixture run;
    if (SkipWithoutUnnamedFiles(run.dir.MakeFolder("out"))) {
        GTEST_SKIP() << "no unnamed files made ahead here";
    }
    for (int k = 0; k < 200; ++k) {
        run.dir.Write("src/p" + std::to_string(k) + ".jpg");
    }
    const std::string out = run.dir / "out";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(run.Run().completed);
        // At once, not after the helper's idle time.
        EXPECT_EQ(UnnamedFilesHeldIn(out), 0) << "round " << round;
        // Pages written after the run get files made ahead again.
        WritePages(out, 40, "later" + std::to_string(round));
        EXPECT_TRUE(SomeMadeAhead(out)) << "round " << round;
    }
}

TEST(UnnamedFilesTest, AForkedChildWritesPagesOfItsOwn) {
    TempDir dir;
    const std::string folder = dir.MakeFolder("out");
    WritePages(folder, 20); // the helper is busy in this folder now
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20); // a child waiting on the parent's helper would never end otherwise
        try {
            WritePages(folder, 200, "child");
        } catch (const Failure&) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(folder + "/child199.html"), "page 199");
}

TEST(UnnamedFilesTest, AFolderNowOnAnotherFileSystemStillGetsItsPage) {
    test::ScratchFileSystem disk(test::ScratchFileSystem::Kind::Ext4, 16 << 20, "-q");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    TempDir dir;
    const std::string folder = dir.MakeFolder("out");
    WritePages(folder, 20);
    if (!SkipWithoutUnnamedFiles(folder)) {
        ASSERT_TRUE(SomeMadeAhead(folder));
    }
    // The same path now leads to the scratch file system.
    const std::string bind = "mount --bind '" + disk.path() + "' '" + folder + "'";
    ASSERT_EQ(std::system(bind.c_str()), 0);
    std::string failure;
    try {
        WritePages(folder, 3, "moved");
    } catch (const Failure& error) {
        failure = error.what();
    }
    const bool onScratch = test::Exists(disk / "moved2.html");
    std::system(("umount '" + folder + "' || umount -l '" + folder + "'").c_str());
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(onScratch);
}

TEST(UnnamedFilesTest, ADiskShortOfInodesGetsThemBackFromTheFilesMadeAhead) {
    test::ScratchFileSystem disk(test::ScratchFileSystem::Kind::Ext4, 8 << 20, "-q -N 256");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    const std::string folder = disk / "out";
    std::filesystem::create_directory(folder);
    const std::string filler = disk / "filler";
    std::filesystem::create_directory(filler);
    // A picture whose copy cannot take a file made ahead (its permissions differ).
    const std::string picture = disk / "private.jpg";
    std::ofstream(picture) << "private picture";
    ASSERT_EQ(::chmod(picture.c_str(), 0600), 0);
    // Every inode but a few taken; the pages' helper then holds the rest.
    struct statvfs info {};
    ASSERT_EQ(::statvfs(folder.c_str(), &info), 0);
    for (unsigned long k = 0; info.f_favail > 12; ++k) {
        std::ofstream(filler + "/" + std::to_string(k));
        ASSERT_EQ(::statvfs(folder.c_str(), &info), 0);
    }
    std::string failure;
    try {
        WritePages(folder, 3);
        // Once the helper holds files made ahead, the copy needs an inode one of them holds.
        if (!SkipWithoutUnnamedFiles(folder)) {
            EXPECT_TRUE(SomeMadeAhead(folder));
        }
        platform::CopyFileReplacing(picture, folder + "/private.jpg");
        WritePages(folder, 3, "after");
    } catch (const Failure& error) {
        failure = error.what();
    }
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFile(folder + "/private.jpg"), "private picture");
    EXPECT_EQ(ReadFile(folder + "/after2.html"), "page 2");
}

} // namespace
} // namespace vistrelle

#endif
