// A copy that replaces a file may replace the only other copy of a picture, and a page that
// replaces a page is part of the show already there: after a power cut the disk must hold the
// old file or the new one whole, never an empty one.

#include "platform/Platform.h"
#include "slideshow/BuildRun.h"
#include "support/FakeHost.h"
#include "support/PageFixtures.h"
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

TEST(ReplacingTest, PagesThatWaitToReplacePagesAreOnDiskBeforeTheyTakeTheirNames) {
    test::ScratchFileSystem disk(test::ScratchFileSystem::Kind::Xfs, 300 << 20, "-q -m reflink=0");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    std::filesystem::create_directories(disk / "out");
    const std::string earlier = "the earlier show's page";
    const std::string page(5000, 'p');
    const std::vector<std::string> names = {"show0.html", "show1.html", "show2.html"};
    for (const auto& name : names) {
        std::ofstream(disk / ("out/" + name), std::ios::binary) << earlier;
    }
    ::sync();
    for (const auto& name : names) {
        platform::WriteFileReplacing(disk / ("out/" + name), {page}, true);
    }
    const auto cut = [&](const std::string& when, const std::string& expected) {
        std::ofstream(disk / "other") << when;
        const std::string flushOther = "xfs_io -c fsync '" + disk / "other" + "'";
        ASSERT_EQ(std::system(flushOther.c_str()), 0);
        for (const auto& name : names) {
            const auto after = disk.ReadAfterPowerCut("out/" + name).value_or("(missing)");
            EXPECT_TRUE(after == expected) << when << ", " << name << ": " << after.size();
        }
    };
    // Waiting, the earlier pages are what the disk and the folder show.
    EXPECT_EQ(test::ReadFile(disk / "out/show0.html"), earlier);
    cut("while they wait", earlier);
    platform::FinishReplacing();
    EXPECT_EQ(test::ReadFile(disk / "out/show2.html"), page);
    cut("once they have their names", page);
    // Nothing is left under a temporary name.
    EXPECT_EQ(test::ListFolder(disk / "out"), names);
}

TEST(ReplacingTest, AReRunStoppedHalfWayLeavesItsShowInPlaceAndNothingWaiting) {
    test::ScratchFileSystem disk(test::ScratchFileSystem::Kind::Xfs, 300 << 20, "-q");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    for (int k = 0; k < 5; ++k) {
        std::filesystem::create_directories(disk / "src");
        std::ofstream(disk / ("src/" + std::to_string(k) + ".jpg")) << k;
    }
    test::FakeSettings settings;
    settings.Set(TextField::Text1, disk / "src");
    settings.Set(TextField::Text2, disk / "out");
    test::RecordingLog log;
    test::ScriptedYield yield;
    FileTools files;
    // The classic pages, whose text the test knows.
    ASSERT_TRUE(BuildRun(settings, log, yield, files, PageFormat::Classic).Run().completed);
    settings.Set(CheckBox::chkIncludeFilenameInSlide, 1); // the re-run's pages differ
    test::ScriptedYield stopping;
    stopping.onYield = [](YieldPoint, std::size_t count) { return count != 3; }; // after page 1
    EXPECT_FALSE(BuildRun(settings, log, stopping, files, PageFormat::Classic).Run().completed);
    EXPECT_NE(test::ReadFile(disk / "out/show0.html").find("<B>0.jpg</B>"), std::string::npos);
    EXPECT_NE(test::ReadFile(disk / "out/show1.html").find("<B>1.jpg</B>"), std::string::npos);
    EXPECT_EQ(test::ReadFile(disk / "out/show2.html"), test::kClosingPage);
    // The earlier show's later pages are gone with it.
    EXPECT_EQ(test::ListFolder(disk / "out"),
              (std::vector<std::string>{"show0.html", "show1.html", "show2.html"}));
}

} // namespace
} // namespace vistrelle
