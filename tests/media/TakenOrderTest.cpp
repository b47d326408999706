#include "media/TakenOrder.h"

#include "headers/HeaderBytes.h"
#include "support/RunFixture.h"
#include "support/TempDir.h"
#include "util/PathText.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using namespace test;

std::string Jpeg(const std::string& date, const std::string& offset = "",
                 const std::string& fraction = "") {
    return JpegWithExif(ExifTiff({date, offset, fraction, 0, true}), 8, 8);
}

// Sets the file's modification time to `seconds` after 1970 (UTC).
void Touch(const std::string& path, std::int64_t seconds) {
    const auto when =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
    std::filesystem::last_write_time(NativePath(path), when);
}

// 2024-03-01 00:00:00 UTC.
constexpr std::int64_t kDay = 1709251200;

std::vector<std::string> Names(const MediaList& list) {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < list.size(); ++k) {
        names.emplace_back(list.Name(k));
    }
    return names;
}

// Across patterns and folders: EXIF dates by their offset, a camera's clock by the zone
// given, files without a date by their time on disk, a burst by its fractions, ties by name.
TEST(TakenOrderTest, SlidesFollowTheTimeTheyWereTaken) {
    TempDir dir;
    MediaList list;
    auto add = [&](const std::string& relative, const std::string& bytes) {
        list.push_back(dir.Write(relative, bytes));
    };
    add("b.bmp", "BM no date");                               // on disk 05:00
    add("a.jpg", Jpeg("2024:03:01 10:00:00", "+09:00"));      // 01:00
    add("c.jpg", Jpeg("2024:03:01 09:30:00"));                // the clock read as 07:30
    add("burst2.jpg", Jpeg("2024:03:01 12:00:00", "", "5"));  // 10:00.5
    add("burst1.jpg", Jpeg("2024:03:01 12:00:00", "", "25")); // 10:00.25
    add("sub/a.jpg", Jpeg("2024:03:01 10:00:00", "+09:00"));  // 01:00, tie: folder
    add("sub/0.jpg", Jpeg("2024:03:01 10:00:00", "+09:00"));  // 01:00, tie: name
    add("z.png", "no date either");                           // on disk 00:30
    add("zero.jpg", Jpeg("0000:00:00 00:00:00", "+01:00"));   // no date: on disk 06:00
    Touch(dir / "b.bmp", kDay + 5 * 3600);
    Touch(dir / "z.png", kDay + 1800);
    Touch(dir / "zero.jpg", kDay + 6 * 3600);
    // This machine's zone is not the test's: the camera's clock is two hours ahead of UTC.
    const auto twoHoursAhead = [](std::int64_t clock) { return clock - 2 * 3600; };
    std::vector<std::size_t> seen;
    OrderByTaken(
        list, [&](std::size_t k, const MediaInfo&) { seen.push_back(k); }, twoHoursAhead);
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"z.png", "0.jpg", "a.jpg", "a.jpg", "b.bmp", "zero.jpg",
                                        "c.jpg", "burst1.jpg", "burst2.jpg"}));
    EXPECT_EQ(list.Folder(2), WithSeparator(dir.path()));
    EXPECT_EQ(list.Folder(3), WithSeparator(dir / "sub"));
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// A long list is read on several threads: every file once, the order the same.
TEST(TakenOrderTest, ALongListReadOnSeveralThreadsKeepsTheOrder) {
    TempDir dir;
    MediaList list;
    constexpr int kFiles = 2000;
    for (int k = 0; k < kFiles; ++k) {
        // Named so that name order is the reverse of the time taken.
        const int minute = kFiles - 1 - k;
        char date[32];
        std::snprintf(date, sizeof date, "2024:03:%02d %02d:%02d:00", 1 + minute / 1440,
                      minute / 60 % 24, minute % 60);
        char name[32];
        std::snprintf(name, sizeof name, "f%04d.jpg", k);
        list.push_back(dir.Write(name, Jpeg(date, "+00:00")));
    }
    std::vector<int> seen(kFiles, 0);
    OrderByTaken(list, [&](std::size_t k, const MediaInfo& info) {
        ++seen[k];
        EXPECT_TRUE(info.taken.has_value());
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kFiles);
    for (int k = 0; k < kFiles; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "f%04d.jpg", kFiles - 1 - k);
        ASSERT_EQ(list.Name(static_cast<std::size_t>(k)), name);
    }
}

TEST(TakenOrderTest, ACameraClockIsReadInTheMachinesZone) {
    const auto key = [](const TakenTime& taken) {
        MediaInfo info;
        info.taken = taken;
        return TakenKeyOf("", info, [](std::int64_t clock) { return clock + 3600; });
    };
    EXPECT_EQ(key({kDay, 7, false}), (TakenKey{kDay + 3600, 7}));
    EXPECT_EQ(key({kDay, 7, true}), (TakenKey{kDay, 7})); // already UTC
    // A file that is gone has no time: it comes last.
    EXPECT_EQ(TakenKeyOf("/nonexistent/x.jpg", MediaInfo{}).seconds,
              std::numeric_limits<std::int64_t>::max());
}

TEST(TakenOrderTest, TheRunSortsByDateAndShuffleStillWins) {
    RunFixture run;
    run.dir.Write("src/late.jpg", Jpeg("2024:03:02 10:00:00", "+00:00"));
    run.dir.Write("src/early.png", "no date");
    Touch(run.src("early.png"), kDay);
    run.settings.Set(CheckBox::chkDateOrder, 1);
    ASSERT_TRUE(run.Run().completed);
    const auto& lines = run.log.lines;
    const auto sorting = std::find(lines.begin(), lines.end(), "Sorting by date taken...");
    ASSERT_NE(sorting, lines.end());
    EXPECT_EQ(*(sorting - 1), "Found 2 files.");
    EXPECT_EQ(*(sorting + 1), "early.png -> show0.html");
    EXPECT_EQ(*(sorting + 2), "late.jpg -> show1.html");

    // With shuffle on, the drawn order stands (the pinned draw keeps the search's order) and
    // no date is read.
    run.log.lines.clear();
    run.settings.reads.clear();
    run.settings.Set(CheckBox::chkShuffle, 1);
    ASSERT_TRUE(run.Run().completed);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sorting by date taken..."), 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "late.jpg -> show0.html"), lines.end());
    EXPECT_EQ(std::count(run.settings.reads.begin(), run.settings.reads.end(), "chkDateOrder"), 0);
}

} // namespace
} // namespace vistrelle
