// Copies onto the disks people plug in, whose file systems refuse names that the source's
// took (`a:b.jpg` from ext4 onto FAT, exFAT or NTFS as Windows writes it).

#include "slideshow/BuildRun.h"
#include "slideshow/MediaCopier.h"
#include "support/FakeHost.h"
#include "support/ScratchFileSystem.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using Kind = test::ScratchFileSystem::Kind;

class RefusedNamesDiskTest : public testing::TestWithParam<Kind> {};

TEST_P(RefusedNamesDiskTest, ANameTheDiskRefusesIsCopiedUnderOneItTakes) {
    // NTFS refuses these names only as Windows writes it, which is how desktops mount it.
    test::ScratchFileSystem disk(GetParam(), 64 << 20, "",
                                 GetParam() == Kind::Ntfs ? "windows_names" : "");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    if (const std::string reason = disk.CannotReplaceByRename(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    test::TempDir dir;
    dir.Write("src/a:b.jpg", "with a colon");
    dir.Write("src/a_b.jpg", "its takeable name is taken");
    dir.Write("src/plain.jpg", "plain");
    test::FakeSettings settings;
    settings.Set(TextField::Text1, dir / "src");
    settings.Set(TextField::Text2, disk / "show");
    settings.Set(CheckBox::chkCopyImages, 1);
    test::RecordingLog log;
    test::ScriptedYield yield;
    FileTools files;
    ASSERT_TRUE(BuildRun(settings, log, yield, files).Run().completed);
    // "a:b.jpg" comes first, so the name it takes is free then.
    EXPECT_EQ(test::ReadFile(disk / "show/a_b.jpg"), "with a colon");
    EXPECT_EQ(test::ReadFile(disk / "show/a_b (2).jpg"), "its takeable name is taken");
    EXPECT_EQ(test::ReadFile(disk / "show/plain.jpg"), "plain");
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "a:b.jpg is copied as a_b.jpg: the output folder's disk does not take "
                        "that name"),
              log.lines.end());
    EXPECT_NE(test::ReadFile(disk / "show/show0.html").find("a_b.jpg"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(FuseDisks, RefusedNamesDiskTest,
                         testing::Values(Kind::ExFat, Kind::Fat, Kind::Ntfs), [](const auto& info) {
                             return test::ScratchFileSystem::NameOf(info.param);
                         });

} // namespace
} // namespace vistrelle
