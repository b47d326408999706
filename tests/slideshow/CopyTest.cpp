/*
 * Builds whole slideshows with media copying on, in one case switched on midway, and reads the
 * output folder back. Each test lays out source files, through RunFixture or on a mounted scratch
 * disk, runs the build and checks the copies' names and bytes. Where a copy gets another name than
 * its source, the pages, and in one test the log too, must use that new name. Files that are
 * sources of the run may not be replaced, while copies left by an earlier run may.
 */
#include "slideshow/MediaCopier.h"
#include "support/Portability.h"
#include "support/RunFixture.h"
#include "support/ScratchFileSystem.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vistrelle {
namespace {

using test::ReadFile;
using test::RunFixture;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CopyTest, ThePageShowsTheCopyAndTheLogTheSameName) {
    RunFixture run;
    run.dir.Write("src/a.jpg", "picture bytes");
    run.dir.Write("src/clip.avi", "video bytes");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.Run();
    EXPECT_EQ(ReadFile(run.out("a.jpg")), "picture bytes");
    EXPECT_EQ(ReadFile(run.out("clip.avi")), "video bytes");
    EXPECT_TRUE(Contains(ReadFile(run.out("show0.html")), "src=\"" + run.out("a.jpg") + "\""));
    EXPECT_TRUE(Contains(ReadFile(run.out("show1.html")),
                         "<PARAM NAME=\"Filename\" VALUE=\"" + run.out("clip.avi") + "\">"));
    // These indexes are absolute: a log line added or dropped ahead of the search result shifts
    // all three checks.
    EXPECT_EQ(run.log.lines[10], "Found 2 files.");
    EXPECT_EQ(run.log.lines[11], "a.jpg -> show0.html");
    EXPECT_EQ(run.log.lines[12], "clip.avi -> show1.html");
}

TEST(CopyTest, CopiesOfTheSameNameGetFreeNamesSoEverySlideKeepsItsPicture) {
    RunFixture run;
    run.dir.Write("src/a.jpg", "one");
    run.dir.Write("src/sub/a.jpg", "two");
    run.dir.Write("src/sub2/A.JPG", "three");
    run.dir.Write("src/sub2/a (2).jpg", "four"); // a real file with a generated name
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.settings.Set(CheckBox::chkSubdirs, 1);
    run.settings.Set(CheckBox::chkIncludeFilenameInSlide, 1);
    run.Run();

    // Names are compared without regard to case on every disk. The last slide, A.JPG, finds a.jpg
    // and a (2).jpg taken and so becomes A (3).JPG, keeping its own capitals. The file really
    // called a (2).jpg comes after sub/a.jpg has taken that name, so it gets a second number
    // behind the first.
    const struct {
        const char* page;
        const char* copy;
        const char* contents;
    } slides[] = {
        {"show0.html", "a.jpg", "one"},
        {"show1.html", "a (2).jpg", "two"},
        {"show2.html", "a (2) (2).jpg", "four"}, // its own name was taken by then
        {"show3.html", "A (3).JPG", "three"},
    };
    for (const auto& s : slides) {
        const std::string page = ReadFile(run.out(s.page));
        EXPECT_EQ(ReadFile(run.out(s.copy)), s.contents) << s.copy;
        EXPECT_TRUE(Contains(page, "src=\"" + run.out(s.copy) + "\"")) << s.page;
        EXPECT_TRUE(Contains(page, std::string(" - ") + s.copy + "</title>")) << s.page;
        EXPECT_TRUE(Contains(page, std::string("<B>") + s.copy + "</B>")) << s.page;
    }
    // The log ends with two lines that belong to no slide, so the four before them are the slides'
    // lines.
    const std::vector<std::string> slideLines(run.log.lines.end() - 6, run.log.lines.end() - 2);
    EXPECT_EQ(slideLines,
              (std::vector<std::string>{"a.jpg -> show0.html", "a (2).jpg -> show1.html",
                                        "a (2) (2).jpg -> show2.html", "A (3).JPG -> show3.html"}));
}

TEST(CopyTest, ASourceInTheOutputFolderIsShownInPlaceAndNeverOverwritten) {
    // The output folder is the source folder; shuffled so the sub-folder's a.jpg comes first
    // and would land on top of the original.
    RunFixture run;
    run.dir.Write("out/a.jpg", "original");
    run.dir.Write("out/sub/a.jpg", "from the sub-folder");
    run.settings.Set(TextField::Text1, run.dir / "out");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.settings.Set(CheckBox::chkSubdirs, 1);
    run.settings.Set(CheckBox::chkShuffle, 1);
    // Pins the shuffle to one order, sub/a.jpg before a.jpg, which the page checks below rely on.
    // The generator goes in through FileTools, so BuildRun is put together here instead of calling
    // run.Run().
    test::PinnedRandom upper(test::PinnedRandom::Mode::Upper);
    FileTools files(upper);
    BuildRun(run.settings, run.log, run.yield, files).Run();

    // The name a.jpg counts as taken from the start, although its slide comes second, because the
    // file is itself a source of this run. The sub-folder's picture therefore moves on to a
    // (2).jpg.
    EXPECT_EQ(ReadFile(run.out("a.jpg")), "original");
    EXPECT_EQ(ReadFile(run.out("a (2).jpg")), "from the sub-folder");
    // Today's pages name what lies in the output folder relatively, the next picture too.
    const std::string first = ReadFile(run.out("show0.html"));
    EXPECT_TRUE(Contains(first, "<img src=\"a (2).jpg\"")) << first;
    EXPECT_TRUE(Contains(first, "<link rel=\"prefetch\" href=\"a.jpg\" as=\"image\">")) << first;
    EXPECT_TRUE(Contains(ReadFile(run.out("show1.html")), "<img src=\"a.jpg\""));
    // The full listing also shows that a.jpg got no copy of itself. Two pictures make pages 0 and
    // 1, and show2.html closes the show.
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"a (2).jpg", "a.jpg", "show0.html", "show1.html",
                                        "show2.html", "slides0.js", "slideshow.js", "sub"}));
}

TEST(CopyTest, CopyingIsDecidedPerSlide) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.Write("src/b.jpg");
    run.yield.onYield = [&](YieldPoint point, std::size_t) {
        // This point comes once show0.html is written, so a.jpg's slide was made with copying off
        // and b.jpg's is the first to see it on.
        if (point == YieldPoint::AfterPage) {
            run.settings.Set(CheckBox::chkCopyImages, 1);
        }
        return true;
    };
    run.Run();
    EXPECT_TRUE(Contains(ReadFile(run.out("show0.html")), "src=\"" + run.src("a.jpg") + "\""));
    EXPECT_TRUE(Contains(ReadFile(run.out("show1.html")), "src=\"" + run.out("b.jpg") + "\""));
    EXPECT_FALSE(test::Exists(run.out("a.jpg")));
}

TEST(CopyTest, AnOlderCopyIsReplaced) {
    RunFixture run;
    run.dir.Write("src/a.jpg", "new");
    // The old copy is longer than the new one, so writing over it without cutting it would leave a
    // tail of old bytes. Unlike a source lying in the output folder, it may be replaced under its
    // own name.
    run.dir.Write("out/a.jpg", "an older copy, longer than the new one");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.Run();
    EXPECT_EQ(ReadFile(run.out("a.jpg")), "new");
}

} // namespace
} // namespace vistrelle

namespace vistrelle {
namespace {

#ifdef _WIN32
POSIX_ONLY_TEST(CopyTest, PagesAndCopiesGetTheUsualPermissions,
                "mode bits and the umask, which Windows does not have")
#else
mode_t ModeOf(const std::string& path) {
    // Starts zeroed, so a file that stat cannot find reads as mode 0, which none of the checks
    // below expects.
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type bits and keeps the permissions with the setuid, setgid and sticky bits,
    // so a stray special bit would show too.
    return info.st_mode & 07777;
}

// The umask belongs to the whole process, so it is put back at the end. The checks are EXPECTs,
// which let a failing test still reach that line; an ASSERT would return before it.
TEST(CopyTest, PagesAndCopiesGetTheUsualPermissions) {
    // Readable by others as any new file would be (not private like a temporary file), and a
    // copy keeps its source's permissions, both less the umask.
    const mode_t previous = ::umask(022);
    for (int round = 0; round < 2; ++round) { // a new name, then replacing it
        test::RunFixture run;
        const std::string picture = run.dir.Write("src/a.jpg");
        ::chmod(picture.c_str(), 0640);
        run.dir.Write("src/b.png");
        ::chmod(run.src("b.png").c_str(), 0777);
        run.settings.Set(CheckBox::chkCopyImages, 1);
        run.Run();
        // Each round has a fresh fixture: round 0 looks at files written once, round 1 at the same
        // files after a second run has replaced them.
        if (round == 1) {
            run.Run();
        }
        // With umask 022 a new page is 0666 less 022, which is 0644. The copies start from their
        // sources: 0640 loses nothing and 0777 becomes 0755. show2.html is the closing page.
        EXPECT_EQ(ModeOf(run.out("show0.html")), 0644u);
        EXPECT_EQ(ModeOf(run.out("show2.html")), 0644u);
        EXPECT_EQ(ModeOf(run.out("a.jpg")), 0640u);
        EXPECT_EQ(ModeOf(run.out("b.png")), 0755u);
    }
    ::umask(previous);
}
#endif

} // namespace
} // namespace vistrelle

namespace vistrelle {
namespace {

// The names of a case-folding file system, where "Été.jpg" and "été.jpg" are one file.
TEST(CopyTest, OnACaseFoldingFileSystemNoCopyLandsOnAnotherFile) {
    test::ScratchFileSystem disk(test::ScratchFileSystem::Kind::ExFat, 64 << 20);
    // Not every machine can mount such a disk; there the test is skipped with the disk's own
    // reason instead of failing.
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    // An ofstream creates no folders, so the parents are made first. The stream is a temporary and
    // closes at the end of its statement, so the bytes are written out before a run reads them.
    const auto write = [&](const std::string& relative, const std::string& contents) {
        std::filesystem::create_directories(std::filesystem::path(disk / relative).parent_path());
        std::ofstream(disk / relative, std::ios::binary) << contents;
    };
    // The output folder is the source folder: the sub-folder's picture must not replace the
    // user's own photo that has the same name but for its case.
    write("photos/\xC3\x89t\xC3\xA9.jpg", "the user's photo");
    write("photos/2019/\xC3\xA9t\xC3\xA9.jpg", "from 2019");
    // Two copies from different folders whose names differ only in case.
    write("album/a/\xC3\x89t\xC3\xA9.jpg", "summer");
    write("album/b/\xC3\xA9t\xC3\xA9.jpg", "winter");
    // É is C3 89 and é is C3 A9 in UTF-8, so folding only the letters A to Z would take these
    // names for different ones and let one file land on the other.
    for (const auto& [source, output] :
         {std::pair<std::string, std::string>{"photos", "photos"}, {"album", "show"}}) {
        test::FakeSettings settings;
        settings.Set(TextField::Text1, disk / source);
        settings.Set(TextField::Text2, disk / output);
        settings.Set(CheckBox::chkSubdirs, 1);
        settings.Set(CheckBox::chkCopyImages, 1);
        test::RecordingLog log;
        test::ScriptedYield yield;
        FileTools files;
        ASSERT_TRUE(BuildRun(settings, log, yield, files).Run().completed);
    }
    EXPECT_EQ(ReadFile(disk / "photos/\xC3\x89t\xC3\xA9.jpg"), "the user's photo");
    EXPECT_EQ(ReadFile(disk / "photos/\xC3\xA9t\xC3\xA9 (2).jpg"), "from 2019");
    // Pages are windows-1252: "\xE9" is the page's "é".
    EXPECT_TRUE(Contains(ReadFile(disk / "photos/show1.html"), "src=\"\xE9t\xE9 (2).jpg\""));
    EXPECT_EQ(ReadFile(disk / "show/\xC3\x89t\xC3\xA9.jpg"), "summer");
    EXPECT_EQ(ReadFile(disk / "show/\xC3\xA9t\xC3\xA9 (2).jpg"), "winter");
}

} // namespace
} // namespace vistrelle

namespace vistrelle {
namespace {

TEST(CopyTest, LongNamesCopyAgainAndTheirFreeNamesFit) {
    test::RunFixture run;
    const std::string longest = std::string(251, 'x') + ".jpg"; // 255 bytes, the usual limit
    run.dir.Write("src/" + longest, "first");
    run.dir.Write("src/sub/" + longest, "second");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.settings.Set(CheckBox::chkSubdirs, 1);
    // In the second round both names already exist in the output folder, but as earlier copies and
    // not as sources, so they are used again and no (3) appears.
    for (int round = 0; round < 2; ++round) { // the second replaces the first's copies
        ASSERT_TRUE(run.Run().completed) << round;
        EXPECT_EQ(ReadFile(run.out(longest)), "first");
        // The number is made to fit by shortening the stem: 247 letters, 4 bytes of " (2)" and 4
        // of ".jpg" make 255. With the stem uncut the name would need 259.
        EXPECT_EQ(ReadFile(run.out(std::string(247, 'x') + " (2).jpg")), "second");
    }
}

} // namespace
} // namespace vistrelle
