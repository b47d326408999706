// Disks that find a name in any letter case and, through FUSE, give every spelling of a path
// its own inode number (exFAT, FAT): the run must still know its own files there.

#include "slideshow/BuildRun.h"
#include "support/FakeHost.h"
#include "support/ScratchFileSystem.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using Kind = test::ScratchFileSystem::Kind;

class CaseBlindTest : public testing::TestWithParam<Kind> {};

RunResult RunInto(const std::string& source, const std::string& output) {
    test::FakeSettings settings;
    settings.Set(TextField::Text1, source);
    settings.Set(TextField::Text2, output);
    settings.Set(CheckBox::chkSubdirs, 1);
    settings.Set(CheckBox::chkCopyImages, 1);
    test::RecordingLog log;
    test::ScriptedYield yield;
    FileTools files;
    return BuildRun(settings, log, yield, files).Run();
}

TEST_P(CaseBlindTest, ThePhotoSurvivesWhenTheOutputIsTheSourceTypedInAnotherCase) {
    test::ScratchFileSystem disk(GetParam(), 64 << 20);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    if (const std::string reason = disk.CannotReplaceByRename(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    std::filesystem::create_directories(disk / "Pics");
    std::ofstream(disk / "Pics/a.jpg", std::ios::binary) << "the user's photo";
    // An old photo: a copy over it would be of today.
    const auto taken = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    std::filesystem::last_write_time(disk / "Pics/a.jpg", taken);
    const auto untouched = std::filesystem::last_write_time(disk / "Pics/a.jpg");
    // The same folder, and a folder inside it whose earlier copies the next run finds.
    for (const char* output : {"pics", "pics", "PICS/show", "pics/Show"}) {
        SCOPED_TRACE(output);
        ASSERT_TRUE(RunInto(disk / "Pics", disk / output).completed);
        EXPECT_EQ(test::ReadFile(disk / "Pics/a.jpg"), "the user's photo");
        EXPECT_TRUE(std::filesystem::last_write_time(disk / "Pics/a.jpg") == untouched)
            << "the photo was written over";
    }
    EXPECT_EQ(test::ReadFile(disk / "Pics/show/a.jpg"), "the user's photo");
    // The second run into "show" found the first run's copy there, as a picture of its own.
    EXPECT_EQ(test::ReadFile(disk / "Pics/show/a (2).jpg"), "the user's photo");
    const auto names = test::ListFolder(disk / "Pics");
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "show", "show0.html", "show1.html",
                                               "slides0.js", "slideshow.js"}));
}

TEST(LongNameTest, ANameLongerInBytesThanTheTargetTakesIsCopiedShortened) {
    // exFAT counts 255 UTF-16 units, ext4 255 bytes: 200 letters of two bytes fit the one and
    // not the other.
    test::ScratchFileSystem disk(Kind::ExFat, 64 << 20);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    if (const std::string reason = disk.CannotReplaceByRename(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    std::string stem;
    for (int k = 0; k < 200; ++k) {
        stem += "\xC3\xA9";
    }
    std::filesystem::create_directories(disk / "src");
    std::ofstream(disk / ("src/" + stem + ".jpg"), std::ios::binary) << "a long name";
    test::TempDir out;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(RunInto(disk / "src", out / "show").completed) << round;
    }
    const std::string kept = stem.substr(0, 250) + ".jpg"; // 125 letters, whole
    EXPECT_EQ(test::ReadFile(out / ("show/" + kept)), "a long name");
    EXPECT_EQ(
        test::ListFolder(out / "show"),
        (std::vector<std::string>{"show0.html", "show1.html", "slides0.js", "slideshow.js", kept}));
}

INSTANTIATE_TEST_SUITE_P(FuseDisks, CaseBlindTest, testing::Values(Kind::ExFat, Kind::Fat),
                         [](const auto& info) {
                             return test::ScratchFileSystem::NameOf(info.param);
                         });

} // namespace
} // namespace vistrelle
