// A copy that replaces a file may replace the only other copy of a picture, and a page that
// replaces a page is part of the show already there: after a power cut the disk must hold the
// old file or the new one whole, never an empty one.

#include "platform/Platform.h"
#include "support/ScratchFileSystem.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vistrelle {
namespace {

TEST(ReplacingTest, ACopyOverAFileIsOnDiskBeforeItTakesItsName) {
    // XFS commits a rename without the data it names: the case the flush is for (without
    // shared blocks, which would put the data on disk at once).
    test::ScratchFileSystem disk(test::ScratchFileSystem::Kind::Xfs, 300 << 20, "-q -m reflink=0");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    std::filesystem::create_directories(disk / "src");
    std::filesystem::create_directories(disk / "out");
    const std::string picture(200000, 'n');
    std::ofstream(disk / "src/a.jpg", std::ios::binary) << picture;
    std::ofstream(disk / "out/a.jpg", std::ios::binary) << "the only other copy";
    ::sync();
    ASSERT_TRUE(platform::CopyFileReplacing(disk / "src/a.jpg", disk / "out/a.jpg"));
    // Anything that forces the journal to disk (here another file's flush) takes the rename
    // with it; the power then goes.
    std::ofstream(disk / "other") << "x";
    const std::string flushOther = "xfs_io -c fsync '" + disk / "other" + "'";
    ASSERT_EQ(std::system(flushOther.c_str()), 0);
    test::TempDir scratch;
    const std::string crash = scratch / "crash.img";
    const std::string seen = scratch / "seen";
    std::filesystem::copy_file(disk.image(), crash);
    std::filesystem::create_directory(seen);
    // The next mount replays the journal, as after the power cut; only this test's paths.
    const std::string mount = "dev=$(losetup -f --show '" + crash + "') && mount -o nouuid,ro " +
                              "$dev '" + seen + "' && cp '" + seen + "/out/a.jpg' '" +
                              scratch / "after" + "'; umount '" + seen + "'; losetup -d $dev";
    ASSERT_EQ(std::system(mount.c_str()), 0);
    const std::string after = test::ReadFile(scratch / "after");
    EXPECT_TRUE(after == picture || after == "the only other copy")
        << after.size() << " bytes survive";
}

TEST(ReplacingTest, APageOverAPageIsOnDiskBeforeItTakesItsName) {
    // A re-run into the folder of an earlier show, cut off by a power cut after some pages.
    test::ScratchFileSystem disk(test::ScratchFileSystem::Kind::Xfs, 300 << 20, "-q -m reflink=0");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    std::filesystem::create_directories(disk / "out");
    const std::string earlier = "the earlier show's page";
    const std::string page(5000, 'p');
    for (const char* name : {"show0.html", "show1.html"}) {
        std::ofstream(disk / (std::string("out/") + name), std::ios::binary) << earlier;
    }
    ::sync();
    platform::WriteFileReplacing(disk / "out/show0.html", {page});
    platform::WriteFileReplacing(disk / "out/show1.html", {page});
    std::ofstream(disk / "other") << "x";
    const std::string flushOther = "xfs_io -c fsync '" + disk / "other" + "'";
    ASSERT_EQ(std::system(flushOther.c_str()), 0);
    for (const char* name : {"out/show0.html", "out/show1.html"}) {
        const auto after = disk.ReadAfterPowerCut(name).value_or("(missing)");
        EXPECT_TRUE(after == page || after == earlier) << name << ": " << after.size() << " bytes";
    }
}

} // namespace
} // namespace vistrelle
