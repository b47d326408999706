// The disks people plug in (FAT, exFAT and NTFS through FUSE), each with quirks of its own:
// a run onto one goes through to "DONE!" and leaves nothing of its own behind.

#include "platform/TemporaryNames.h"
#include "slideshow/BuildRun.h"
#include "support/FakeHost.h"
#include "support/ScratchFileSystem.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace vistrelle {
namespace {

using Kind = test::ScratchFileSystem::Kind;

class PluggedDiskTest : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        // NTFS refuses the names FAT refuses only as Windows writes it, which is how desktops
        // mount it.
        disk_.emplace(GetParam(), 64 << 20, "", GetParam() == Kind::Ntfs ? "windows_names" : "");
        if (!disk_->mounted()) {
            GTEST_SKIP() << disk_->skipReason();
        }
        if (const std::string reason = disk_->CannotReplaceByRename(); !reason.empty()) {
            GTEST_SKIP() << reason;
        }
        settings.Set(TextField::Text1, dir / "src");
        settings.Set(TextField::Text2, *disk_ / "show");
        settings.Set(CheckBox::chkCopyImages, 1);
    }

    RunResult Run() { return BuildRun(settings, log, yield, files).Run(); }
    const test::ScratchFileSystem& disk() const { return *disk_; }

    test::TempDir dir;
    test::FakeSettings settings;
    test::RecordingLog log;
    test::ScriptedYield yield;
    FileTools files;

private:
    std::optional<test::ScratchFileSystem> disk_;
};

TEST_P(PluggedDiskTest, FilesEndingInAHoleAreCopiedWhole) {
    // FAT keeps no holes, and fusefat will not grow a file over one: the zeros are written.
    const std::string ending = dir.Write("src/ending.jpg", "data before a hole");
    std::filesystem::resize_file(ending, 3 << 20);
    const std::string between = dir.Write("src/between.jpg", "data, a hole, ");
    {
        const int fd = ::open(between.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "data, a hole", 12, 2 << 20), 12);
        ::close(fd);
    }
    std::filesystem::resize_file(between, 5 << 20);
    ASSERT_TRUE(Run().completed);
    for (const char* name : {"ending.jpg", "between.jpg"}) {
        EXPECT_TRUE(test::ReadFile(disk() / ("show/" + std::string(name))) ==
                    test::ReadFile(dir / ("src/" + std::string(name))))
            << name;
    }
}

TEST_P(PluggedDiskTest, ANameThatIsNoUtf8IsCopiedUnderAReadableOne) {
    // A name from an old Latin-1 disk: these disks keep UTF-16 names and refuse it.
    const std::string name = "M\xFCnchen.jpg";
    dir.Write("src/" + name, "a picture");
    dir.Write("src/plain.jpg", "plain");
    ASSERT_TRUE(Run().completed);
    EXPECT_EQ(test::ReadFile(disk() / "show/M_nchen.jpg"), "a picture");
    EXPECT_EQ(test::ReadFile(disk() / "show/plain.jpg"), "plain");
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         name + " is copied as M_nchen.jpg: the output folder's disk does not take "
                                "that name"),
              1);
    EXPECT_NE(test::ReadFile(disk() / "show/show0.html").find("M_nchen.jpg"), std::string::npos);
}

TEST_P(PluggedDiskTest, ACopyKilledHalfWayIsRemovedByTheNextRun) {
    std::string video(24 << 20, '\0');
    for (std::size_t k = 0; k < video.size(); k += 4096) {
        video[k] = static_cast<char>(k >> 12);
    }
    dir.Write("src/long.mpg", video);
    const pid_t child = ::fork();
    if (child == 0) {
        yield.onProgress = [](const RunProgress& progress) {
            if (progress.copiedBytes > 0 && progress.copiedBytes < progress.copyBytes) {
                ::_exit(0); // killed in the middle of the copy
            }
            return true;
        };
        Run();
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy was not cut short";
    const auto temporaries = [&] {
        std::vector<std::string> found;
        for (const auto& name : test::ListFolder(disk() / "show")) {
            if (platform::IsTemporaryName(name)) {
                found.push_back(name);
            }
        }
        return found;
    };
    ASSERT_EQ(temporaries().size(), 1u) << "the killed copy left no temporary";
    // The next run, without copies, still clears it away.
    settings.Set(CheckBox::chkCopyImages, 0);
    ASSERT_TRUE(Run().completed);
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(test::ReadFile(dir / "src/long.mpg"), video);
}

INSTANTIATE_TEST_SUITE_P(FuseDisks, PluggedDiskTest,
                         testing::Values(Kind::ExFat, Kind::Fat, Kind::Ntfs), [](const auto& info) {
                             return test::ScratchFileSystem::NameOf(info.param);
                         });

} // namespace
} // namespace vistrelle
