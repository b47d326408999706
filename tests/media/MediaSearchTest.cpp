/*
 * Runs MediaSearch over temporary folders with made-up settings and a log that keeps its lines,
 * then checks the media list, the log and what the search says about files it did not take. A run
 * makes one search per pattern in a fixed order, so files are grouped by pattern first and stand
 * in walk order within a group. Each search announces the folders it goes through, and one count
 * line closes the log. Settings are made before Run, while Unsearched and SubfoldersHoldMedia are
 * asked afterwards on the same object.
 */
#include "media/MediaSearch.h"

#include "support/FakeHost.h"
#include "support/Portability.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vistrelle {
namespace {

using test::FakeSettings;
using test::Joined;
using test::RecordingLog;
using test::TempDir;

// times must not be negative: the cast would turn it into a huge length.
std::vector<std::string> Repeat(const std::string& line, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), line);
}

TEST(MediaSearchTest, PatternOrderDecidesNotTheNames) {
    TempDir dir;
    // By name the order would be a, b, c, d, but the patterns give bmp, gif, jpg, avi, so c.bmp
    // comes first. notes.txt fits no pattern and must be missing from the count as well.
    for (const char* name : {"c.bmp", "b.gif", "a.jpg", "d.avi", "notes.txt"}) {
        dir.Write(std::string("src/") + name);
    }
    FakeSettings settings;
    RecordingLog log;
    const std::string src = dir / "src";
    const MediaList media = MediaSearch(settings, log).Run(src);
    EXPECT_EQ(media, (MediaList{src + Joined("/c.bmp"), src + Joined("/b.gif"),
                                src + Joined("/a.jpg"), src + Joined("/d.avi")}));

    // Ten patterns each search the one folder, which makes ten equal lines whether or not a
    // pattern finds something.
    auto expected = Repeat("Searching files in " + src + " ...", 10);
    expected.push_back("Found 4 files.");
    EXPECT_EQ(log.lines, expected);
}

TEST(MediaSearchTest, EveryExtensionInItsOwnSearch) {
    TempDir dir;
    // Named against the pattern order, so any ordering by name would show.
    const std::vector<std::string> inOrder = {"j.bmp", "i.GIF", "h.jpg", "g.jpeg", "f.jpe",
                                              "e.png", "d.avi", "c.Mov", "b.mpg",  "a.mpeg"};
    for (const auto& name : inOrder) {
        dir.Write("src/" + name);
    }
    FakeSettings settings;
    RecordingLog log;
    const MediaList media = MediaSearch(settings, log).Run(dir / "src");
    MediaList expected;
    for (const auto& name : inOrder) {
        expected.push_back(dir / "src/" + name);
    }
    // This also shows that no file is taken twice. Were "*.jpe" to take g.jpeg as well, the list
    // would have 11 entries.
    EXPECT_EQ(media, expected);
    EXPECT_EQ(log.lines.back(), "Found 10 files.");
}

// Today's formats come after the ten classic patterns, in the same walk order and with the
// same folder lines, and only when the box is ticked (1; 0 and grayed 2 count as off).
TEST(MediaSearchTest, TodaysFormatsOnlyWhenTheBoxIsTicked) {
    TempDir dir;
    // old.mp4.txt has a format's ending in the middle of its name and must not be taken in any
    // pass.
    for (const char* name : {"e.avif", "d.webp", "c.webm", "b.M4V", "a.mp4", "z.jpg", "sub/y.mp4",
                             "sub/x.png", "old.mp4.txt"}) {
        dir.Write(std::string("src/") + name);
    }
    const std::string src = dir / "src";
    // Settings and log are made anew for each value, so the lines of one pass do not add to those
    // of the next.
    for (const int value : {0, 1, 2}) {
        FakeSettings settings;
        settings.Set(CheckBox::chkModernFormats, value);
        settings.Set(CheckBox::chkSubdirs, 1);
        RecordingLog log;
        const MediaList media = MediaSearch(settings, log).Run(src);
        std::vector<std::string> folders;
        // Five more patterns make 15 searches instead of 10. Each announces src and src/sub, so 30
        // or 20 folder lines come before the count.
        for (int k = 0; k < (value == 1 ? 15 : 10); ++k) {
            folders.push_back("Searching files in " + src + " ...");
            folders.push_back("Searching files in " + src + Joined("/sub ..."));
        }
        if (value == 1) {
            // Both classic files come first, even the one in the subfolder. The new formats follow
            // as mp4, m4v, webm, webp, avif, and within mp4 the top folder comes before sub.
            EXPECT_EQ(media, (MediaList{src + Joined("/z.jpg"), src + Joined("/sub/x.png"),
                                        src + Joined("/a.mp4"), src + Joined("/sub/y.mp4"),
                                        src + Joined("/b.M4V"), src + Joined("/c.webm"),
                                        src + Joined("/d.webp"), src + Joined("/e.avif")}));
            folders.push_back("Found 8 files.");
        } else {
            EXPECT_EQ(media, (MediaList{src + Joined("/z.jpg"), src + Joined("/sub/x.png")}))
                << "chkModernFormats = " << value;
            folders.push_back("Found 2 files.");
        }
        EXPECT_EQ(log.lines, folders) << "chkModernFormats = " << value;
    }
}

TEST(MediaSearchTest, SubfoldersOnlyWhenTheBoxIsTicked) {
    TempDir dir;
    dir.Write("src/top.jpg");
    dir.Write("src/sub/low.jpg");
    dir.Write("src/sub/clip.avi");
    const std::string src = dir / "src";
    for (const int value : {0, 1, 2}) {
        FakeSettings settings;
        settings.Set(CheckBox::chkSubdirs, value);
        RecordingLog log;
        const MediaList media = MediaSearch(settings, log).Run(src);
        if (value == 1) {
            // low.jpg stands before clip.avi although both lie in sub, because the jpg search is
            // over before the avi search starts.
            EXPECT_EQ(media, (MediaList{src + Joined("/top.jpg"), src + Joined("/sub/low.jpg"),
                                        src + Joined("/sub/clip.avi")}));
            // Each search announces both folders; the groups follow the pattern order.
            ASSERT_EQ(log.lines.size(), 21u);
            EXPECT_EQ(log.lines[0], "Searching files in " + src + " ...");
            EXPECT_EQ(log.lines[1], "Searching files in " + src + Joined("/sub ..."));
            EXPECT_EQ(log.lines[20], "Found 3 files.");
        } else {
            EXPECT_EQ(media, MediaList{src + Joined("/top.jpg")}) << "chkSubdirs = " << value;
            // Ten searches of src alone, and the count line.
            EXPECT_EQ(log.lines.size(), 11u);
        }
    }
}

TEST(MediaSearchTest, CountLineKeepsThePluralAndCountsZero) {
    TempDir dir;
    dir.Write("one/a.png");
    dir.MakeFolder("none");
    // An empty folder, a missing one and an empty path end in the same count line. One file still
    // reads "1 files", since the text does not change with the number.
    for (const auto& [folder, line] :
         std::vector<std::pair<std::string, std::string>>{{dir / "one", "Found 1 files."},
                                                          {dir / "none", "Found 0 files."},
                                                          {dir / "missing", "Found 0 files."},
                                                          {"", "Found 0 files."}}) {
        FakeSettings settings;
        RecordingLog log;
        MediaSearch(settings, log).Run(folder);
        // back() must not be called on an empty vector, so the test stops here if nothing was
        // logged.
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), line) << folder;
    }
}

TEST(MediaSearchTest, AMissingSourceFolderLogsOnlyTheCount) {
    TempDir dir;
    FakeSettings settings;
    RecordingLog log;
    EXPECT_TRUE(MediaSearch(settings, log).Run(dir / "missing").empty());
    // A folder that is not there is not announced by any of the ten searches, and nothing is said
    // about its being missing.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Found 0 files."});
}

#ifdef _WIN32
POSIX_ONLY_TEST(MediaSearchTest, AnUnreadableSubfolderIsSaidOnceInTheLog,
                "mode bits and another user, which Windows does not have")
#else
TEST(MediaSearchTest, AnUnreadableSubfolderIsSaidOnceInTheLog) {
    TempDir dir;
    dir.Write("src/locked/secret.jpg");
    dir.Write("src/open.jpg");
    // The folder is locked after the tree is opened, so the opening cannot lift the lock again.
    test::OpenToEveryone(dir.path());
    ::chmod((dir / "src/locked").c_str(), 0);
    const int result = test::RunUnprivileged([&] {
        FakeSettings settings;
        settings.Set(CheckBox::chkSubdirs, 1);
        RecordingLog log;
        // The one file is open.jpg. secret.jpg must not be counted.
        const bool one = MediaSearch(settings, log).Run(dir / "src").size() == 1;
        const std::string said = "Cannot read " + dir / "src/locked" +
                                 " (Error 13: Permission denied); its files are left out";
        // Right after the folder's first announcement, and only then.
        const auto at = std::find(log.lines.begin(), log.lines.end(), said);
        // Ten searches announce the locked folder, but the message must be there a single time.
        const bool once = std::count(log.lines.begin(), log.lines.end(), said) == 1;
        // Both ends are ruled out before the line in front is read. At begin() there is no such
        // line, and at end() the line in front would be the last of the log and have nothing to do
        // with the message.
        const bool placed = at != log.lines.begin() && at != log.lines.end() &&
                            *(at - 1) == "Searching files in " + dir / "src/locked" + " ...";
        return one && once && placed ? 1 : 2;
    });
    EXPECT_EQ(result, 1);
}
#endif

TEST(MediaSearchTest, EachRunStartsFromAnEmptyList) {
    TempDir dir;
    dir.Write("src/a.jpg");
    FakeSettings settings;
    RecordingLog log;
    // One object is used for both runs. If the first list were kept, the second run would return 2
    // files.
    MediaSearch search(settings, log);
    EXPECT_EQ(search.Run(dir / "src").size(), 1u);
    EXPECT_EQ(search.Run(dir / "src").size(), 1u);
}

TEST(MediaSearchTest, ReadsOnlyTheSubfolderAndFormatSettings) {
    TempDir dir;
    FakeSettings settings;
    RecordingLog log;
    // The folder is empty, as the reads do not depend on what is found. The comparison covers
    // their order and number too: three settings, each read once.
    MediaSearch(settings, log).Run(dir.path());
    EXPECT_EQ(settings.reads,
              (std::vector<std::string>{"chkSubdirs", "chkModernFormats", "chkWebReady"}));
}

// What no search takes is counted from the same walk: by extension in any case, in the
// folders the run searches, today's formats only while they are not searched.
TEST(MediaSearchTest, CountsWhatNoSearchTakes) {
    TempDir dir;
    // The file named "heic" has no extension and must not count as one. f.txt is of no counted
    // format, and e.jpg is taken by a search, so neither shows up in any row.
    for (const char* name : {"a.HEIC", "b.heic", "c.mkv", "d.mp4", "e.jpg", "f.txt", "heic",
                             "sub/g.tiff", "sub/h.MP4"}) {
        dir.Write(std::string("src/") + name);
    }
    struct Case {
        int subdirs;
        int modern;
        std::vector<std::pair<std::string, std::size_t>> counted;
    };
    // The first row sees the top folder alone: d.mp4, the two heic files and c.mkv. With
    // subfolders h.MP4 makes 2 mp4 files and g.tiff is added. Once the modern formats are searched
    // mp4 drops out. The order of the formats is compared too, and it is not that of the files.
    const Case cases[] = {
        {0, 0, {{"mp4", 1}, {"heic", 2}, {"mkv", 1}}},
        {1, 0, {{"mp4", 2}, {"heic", 2}, {"tiff", 1}, {"mkv", 1}}},
        {1, 1, {{"heic", 2}, {"tiff", 1}, {"mkv", 1}}},
    };
    for (const Case& c : cases) {
        FakeSettings settings;
        settings.Set(CheckBox::chkSubdirs, c.subdirs);
        settings.Set(CheckBox::chkModernFormats, c.modern);
        RecordingLog log;
        // Kept in a variable because the counts are asked of the object after its run.
        MediaSearch search(settings, log);
        search.Run(dir / "src");
        std::vector<std::pair<std::string, std::size_t>> counted;
        for (const auto& files : search.Unsearched()) {
            counted.emplace_back(std::string(files.format->extension), files.count);
        }
        EXPECT_EQ(counted, c.counted) << c.subdirs << c.modern;
    }
}

// A run that finds nothing says when ticking Subdirectories would find something: only then,
// and only for what that run would search.
TEST(MediaSearchTest, SaysWhenOnlyTheSubfoldersHoldMedia) {
    // hold is the expected answer for the given files and boxes. A path in files that ends in a
    // slash stands for an empty folder.
    struct Case {
        const char* name;
        std::vector<const char*> files;
        int subdirs;
        int webReady;
        bool hold;
    };
    // The last two rows have the same file and differ in webReady alone: sub/a.heic is worth a
    // hint only when the run would search for heic. Media at the top or subfolders already
    // searched give no hint, whatever lies below.
    const Case cases[] = {
        {"a picture two folders down", {"2024/May/a.JPG", "notes.txt"}, 0, 0, true},
        {"a clip one folder down", {"trip/b.mpg"}, 0, 0, true},
        {"media at the top is found anyway", {"top.png", "sub/a.jpg"}, 0, 0, false},
        {"sub-folders already searched", {"empty/"}, 1, 0, false},
        {"nothing anywhere", {"sub/notes.txt", "sub/deeper/"}, 0, 0, false},
        {"only what this run would not search", {"sub/a.heic"}, 0, 0, false},
        {"what this run would search", {"sub/a.heic"}, 0, 1, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.MakeFolder("src");
        for (const char* name : c.files) {
            const std::string relative = std::string("src/") + name;
            // The text starts with "src/", so there is a last character to look at.
            if (relative.back() == '/') {
                dir.MakeFolder(relative);
            } else {
                dir.Write(relative);
            }
        }
        FakeSettings settings;
        settings.Set(CheckBox::chkSubdirs, c.subdirs);
        settings.Set(CheckBox::chkWebReady, c.webReady);
        RecordingLog log;
        MediaSearch search(settings, log);
        search.Run(dir / "src");
        EXPECT_EQ(search.SubfoldersHoldMedia(), c.hold) << c.name;
    }
}

// The look below stops after a thousand folders, so a source holding a whole disk without
// media is not walked whole for a hint.
TEST(MediaSearchTest, TheLookIntoTheSubfoldersIsBounded) {
    TempDir dir;
    // One folder more than the look will read, so the limit is reached within the first level.
    for (int k = 0; k < 1001; ++k) {
        dir.MakeFolder("src/f" + std::to_string(k));
    }
    // The look goes level by level, so deeper would have its turn after all 1001 folders above it.
    // The picture is there but is not reached, and the answer is no.
    dir.Write("src/f500/deeper/a.jpg");
    // The subfolder box is left alone, so the run itself finds nothing and the question about the
    // subfolders arises.
    FakeSettings settings;
    RecordingLog log;
    MediaSearch search(settings, log);
    search.Run(dir / "src");
    EXPECT_FALSE(search.SubfoldersHoldMedia());

    TempDir near;
    // Exactly a thousand folders fit within the limit, so f500 is read whatever order the folders
    // come in.
    for (int k = 0; k < 1000; ++k) {
        near.MakeFolder("src/f" + std::to_string(k));
    }
    near.Write("src/f500/a.jpg");
    // A second object with the same settings, so its answer rests on its own run and not on the
    // one above.
    MediaSearch nearer(settings, log);
    nearer.Run(near / "src");
    EXPECT_TRUE(nearer.SubfoldersHoldMedia()) << "a folder one level down is read first";
}

} // namespace
} // namespace vistrelle
