#include "slideshow/BuildRun.h"
#include "support/FakeHost.h"
#include "support/ScratchFileSystem.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace vistrelle {
namespace {

// Reads `file` (a path inside the file system) from a copy of the disk image taken now, as a
// power cut would leave it: the journal is replayed by e2fsck, as the next mount would.
std::string ReadAfterPowerCut(const test::ScratchFileSystem& disk, const test::TempDir& scratch,
                              const std::string& file) {
    const std::string crash = scratch / "crash.img";
    const std::string output = scratch / "read";
    std::filesystem::copy_file(disk.image(), crash,
                               std::filesystem::copy_options::overwrite_existing);
    // Only this test's own paths reach the shell.
    const std::string command = "e2fsck -fy '" + crash + "' >/dev/null 2>&1; debugfs -R 'dump " +
                                file + " " + output + "' '" + crash + "' >/dev/null 2>&1";
    std::remove(output.c_str());
    if (std::system(command.c_str()) != 0 || !test::Exists(output)) {
        return "(missing)";
    }
    return test::ReadFile(output);
}

TEST(PowerCutTest, WhatARunCallsDoneIsOnDisk) {
    // Write-back held back for ten minutes, so only the run's own flush can put the files on
    // the disk before the image is taken.
    test::ScratchFileSystem disk(test::ScratchFileSystem::Kind::Ext4, 64 << 20, "-q", "commit=600");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    if (std::system("command -v e2fsck >/dev/null && command -v debugfs >/dev/null") != 0) {
        GTEST_SKIP() << "e2fsck and debugfs (e2fsprogs) are needed to read the image";
    }
    std::filesystem::create_directories(disk / "src");
    std::ofstream(disk / "src/a.jpg", std::ios::binary) << "first picture";
    std::ofstream(disk / "src/b.jpg", std::ios::binary) << "second picture";
    test::FakeSettings settings;
    settings.Set(TextField::Text1, disk / "src");
    settings.Set(TextField::Text2, disk / "out");
    settings.Set(CheckBox::chkCopyImages, 1);
    test::RecordingLog log;
    test::ScriptedYield yield;
    FileTools files;
    ASSERT_TRUE(BuildRun(settings, log, yield, files).Run().completed);
    ASSERT_EQ(log.lines.back(), "DONE!");

    test::TempDir scratch;
    for (const char* name : {"show0.html", "show1.html", "show2.html", "a.jpg", "b.jpg"}) {
        EXPECT_EQ(ReadAfterPowerCut(disk, scratch, std::string("/out/") + name),
                  test::ReadFile(disk / (std::string("out/") + name)))
            << name;
    }
}

// Disks through FUSE behind a volatile write cache: a flush of the whole file system sends no
// cache flush to the disk there, and only each file's own flush does.
class WriteCacheTest : public testing::TestWithParam<test::ScratchFileSystem::Kind> {};

TEST_P(WriteCacheTest, WhatARunCallsDoneSurvivesAPowerCut) {
    test::ScratchFileSystem disk(GetParam(), 32 << 20, "", "", true);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    std::filesystem::create_directories(disk / "src");
    std::ofstream(disk / "src/a.jpg", std::ios::binary) << std::string(70000, 'a') << "end";
    std::ofstream(disk / "src/b.jpg", std::ios::binary) << "second picture";
    test::FakeSettings settings;
    settings.Set(TextField::Text1, disk / "src");
    settings.Set(TextField::Text2, disk / "out");
    settings.Set(CheckBox::chkCopyImages, 1);
    test::RecordingLog log;
    test::ScriptedYield yield;
    FileTools files;
    ASSERT_TRUE(BuildRun(settings, log, yield, files).Run().completed);
    ASSERT_EQ(log.lines.back(), "DONE!");
    for (const char* name : {"show0.html", "show1.html", "show2.html", "a.jpg", "b.jpg"}) {
        const auto after = disk.ReadAfterPowerCut(std::string("out/") + name);
        EXPECT_TRUE(after == test::ReadFile(disk / (std::string("out/") + name)))
            << name << ": " << (after ? std::to_string(after->size()) + " bytes" : "missing");
    }
}

INSTANTIATE_TEST_SUITE_P(FuseDisks, WriteCacheTest,
                         testing::Values(test::ScratchFileSystem::Kind::ExFat,
                                         test::ScratchFileSystem::Kind::Ntfs),
                         [](const auto& info) {
                             return test::ScratchFileSystem::NameOf(info.param);
                         });

} // namespace
} // namespace vistrelle
