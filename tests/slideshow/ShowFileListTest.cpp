// A re-run into a folder replaces the show there whole: what the earlier run listed and this
// one does not write again goes, and nothing else.

#include "slideshow/ShowFileList.h"

#include "slideshow/ShowFiles.h"
#include "support/PageFixtures.h"
#include "support/Portability.h"
#include "support/RunFixture.h"
#include "util/PathText.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vistrelle {
namespace {

using test::ReadFile;
using test::RunFixture;

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Makes the source folder hold exactly count pictures, 0.jpg up to count - 1. The old folder goes
// first, or a smaller second run would still find the first run's pictures; it is made again at
// once because with a count of 0 no write would follow to create it.
void WriteSources(RunFixture& run, int count) {
    std::filesystem::remove_all(run.src());
    run.dir.MakeFolder("src");
    for (int k = 0; k < count; ++k) {
        run.dir.Write("src/" + std::to_string(k) + ".jpg");
    }
}

// Files no run writes, with names near those it does.
const std::vector<std::string> kUsersFiles = {"notes.txt",     "show.html", "show1.htm",
                                              "showcase.html", "index.htm", "a.jpg"};

// Each case runs twice into one folder that also holds the user's files. Comparing the whole
// listing catches both a page left behind and a file wrongly removed.
TEST(ShowFileListTest, AReRunReplacesTheEarlierShowWhole) {
    const struct {
        const char* how;
        int first;
        int second;
        std::function<void(RunFixture&)> between; // the second run's settings
        std::vector<std::string> left;            // the second show's files
        // The number counts only files the second run does not write again. Ten slides need pages
        // 0 to 10, whose numbers take two digits, so show00.html to show10.html all go: 11 files,
        // none sharing a name with show0.html to show2.html. Three slides and then none keep only
        // show0.html, so show1.html to show3.html go.
        const char* removed;                      // the log line, or "" for none
    } cases[] = {
        {"ten then two",
         10,
         2,
         [](RunFixture&) {},
         {"show0.html", "show1.html", "show2.html"},
         "Removed 11 files of the earlier slideshow."},
        {"three then none",
         3,
         0,
         [](RunFixture&) {},
         {"show0.html"},
         "Removed 3 files of the earlier slideshow."},
        {"the same again",
         3,
         3,
         [](RunFixture&) {},
         {"show0.html", "show1.html", "show2.html", "show3.html"},
         ""},
        {"today's pages with an overview, then classic ones without",
         12,
         2,
         [](RunFixture& run) {
             // Twelve slides made 13 pages, show00.html to show12.html, and with index.html,
             // slides0.js and slideshow.js that is 16 files. The classic run writes none of these
             // names, so all 16 go.
             run.format = PageFormat::Classic;
             run.settings.Set(CheckBox::chkOverview, 0);
         },
         {"show0.html", "show1.html", "show2.html"},
         "Removed 16 files of the earlier slideshow."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RunFixture run;
        for (const auto& name : kUsersFiles) {
            run.dir.Write("out/" + name, "the user's");
        }
        // The word in the case's title selects the first run's settings, so rewording a title can
        // change what its case tests.
        if (std::string(c.how).find("overview") != std::string::npos) {
            run.format = PageFormat::Today;
            run.settings.Set(CheckBox::chkOverview, 1);
        }
        WriteSources(run, c.first);
        ASSERT_TRUE(run.Run().completed);
        WriteSources(run, c.second);
        // The settings may change only here, after the first run has written its show and before
        // the second; the log is emptied too, so that a line found below is the second run's.
        c.between(run);
        run.log.lines.clear();
        ASSERT_TRUE(run.Run().completed);
        std::vector<std::string> expected = c.left;
        expected.insert(expected.end(), kUsersFiles.begin(), kUsersFiles.end());
        if (run.format == PageFormat::Today && c.second > 0) {
            expected.push_back("slides0.js");
        }
        if (run.format == PageFormat::Today) {
            expected.push_back("slideshow.js");
        }
        EXPECT_EQ(test::ListFolder(run.out()), Sorted(expected));
        for (const auto& name : kUsersFiles) {
            EXPECT_EQ(ReadFile(run.out(name)), "the user's") << name;
        }
        const bool logged =
            std::find(run.log.lines.begin(), run.log.lines.end(), c.removed) != run.log.lines.end();
        EXPECT_EQ(logged, *c.removed != '\0') << c.removed;
    }
}

// Without a list the run cannot tell whose the pages are, so it only writes over the ones it
// needs: two slides take show0.html to show2.html, while show3.html and index.html keep their
// bytes.
TEST(ShowFileListTest, AFolderWithoutAListKeepsItsOlderPagesAndSaysSo) {
    RunFixture run;
    for (const char* name :
         {"show0.html", "show1.html", "show2.html", "show3.html", "index.html"}) {
        run.dir.Write(std::string("out/") + name, "an earlier slideshow's");
    }
    WriteSources(run, 2);
    ASSERT_TRUE(run.Run().completed);
    const std::string said = "The output folder has pages of an earlier slideshow but no list of "
                             "them: those this run does not write again stay.";
    EXPECT_NE(std::find(run.log.lines.begin(), run.log.lines.end(), said), run.log.lines.end());
    EXPECT_EQ(ReadFile(run.out("show3.html")), "an earlier slideshow's");
    EXPECT_EQ(ReadFile(run.out("index.html")), "an earlier slideshow's");
    // The next run knows this run's pages, and still nothing of the unlisted show.
    WriteSources(run, 1);
    run.log.lines.clear();
    ASSERT_TRUE(run.Run().completed);
    // The first run left a list, so the folder no longer counts as one without. That list names
    // show2.html, which one slide does not need, so it goes; show3.html was never listed and
    // stays.
    EXPECT_EQ(std::find(run.log.lines.begin(), run.log.lines.end(), said), run.log.lines.end());
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"index.html", "show0.html", "show1.html", "show3.html"}));
    EXPECT_EQ(ReadFile(run.out("show1.html")), test::kClosingPage);
    EXPECT_EQ(ReadFile(run.out("show3.html")), "an earlier slideshow's");
}

TEST(ShowFileListTest, AStoppedReRunStillReplacesTheEarlierShow) {
    RunFixture run;
    run.format = PageFormat::Today;
    WriteSources(run, 12);
    ASSERT_TRUE(run.Run().completed);
    WriteSources(run, 11);
    run.yield = {};
    // Stopped after its second page: its chain ends there, and at the closing page that
    // every page names as its last; the earlier show's other pages are gone.
    run.yield.onYield = [](YieldPoint point, std::size_t count) {
        // The first call comes before any page, so count 3 is the one after the second page,
        // show01.html.
        return point != YieldPoint::AfterPage || count < 3;
    };
    EXPECT_FALSE(run.Run().completed);
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"show00.html", "show01.html", "show02.html", "show11.html",
                                        "slides0.js", "slideshow.js"}));
    EXPECT_EQ(ReadFile(run.out("show02.html")), test::TodayClosingPage("02", "00", "01"));
    EXPECT_EQ(ReadFile(run.out("show11.html")), test::TodayClosingPage("11", "00", "01"));
}

// Files are deleted on the strength of the list, so a line counts only if it names something a run
// could have written. The files named here must keep their bytes.
TEST(ShowFileListTest, AListNamingWhatNoRunWritesRemovesNothingOfIt) {
    RunFixture run;
    run.dir.Write("outside.txt", "not the show's");
    run.dir.Write("out/notes.txt", "the user's");
    run.dir.Write("out/web-ready/.vistrelle-web-ready", "the record");
    run.dir.Write("elsewhere/x.jpg", "behind a link");
    std::error_code linked;
    std::filesystem::create_directory_symlink(run.dir / "elsewhere", run.out("web-ready/linked"),
                                              linked);
    // The lines try, in turn, a step up, a user's file, an absolute path, a step up from within
    // web-ready, the record there, a path through a link and the folder itself. The page lines
    // then claim a hundred pages, 0 to 99, and zeros for the first number and the time.
    run.dir.Write("out/" + std::string(ShowFileList::kFileName),
                  "vistrelle show files 1\n"
                  "file ../outside.txt\n"
                  "file notes.txt\n"
                  "file " +
                      run.dir / "outside.txt" +
                      "\n"
                      "file web-ready/../notes.txt\n"
                      "file web-ready/.vistrelle-web-ready\n"
                      "file web-ready/linked/x.jpg\n"
                      "file web-ready\n"
                      "pages 1 0 99\n"
                      "pages 0 0 0\n"
                      "planned-pages 0 1 0 0\n");
    WriteSources(run, 1);
    ASSERT_TRUE(run.Run().completed);
    EXPECT_EQ(ReadFile(run.dir / "outside.txt"), "not the show's");
    EXPECT_EQ(ReadFile(run.out("notes.txt")), "the user's");
    EXPECT_EQ(ReadFile(run.out("web-ready/.vistrelle-web-ready")), "the record");
    EXPECT_EQ(ReadFile(run.dir / "elsewhere/x.jpg"), "behind a link");
}

TEST(ShowFilesTest, TheListReadsBackAsItWasWritten) {
    ShowFiles files;
    files.AddPages(3, 0, 640);
    files.AddPages(3, 641, 641); // continues the run of pages
    files.AddPages(3, 999, 999);
    files.AddPages(2, 0, 12, 1700000000000000000);
    files.AddName("slideshow.js");
    files.AddName("index07.html", 1700000000000000000);
    // A list has one entry to a line, so a line ending inside a name must be escaped, to %0a, and
    // so must the percent sign itself, to %25, or reading back could not tell the two apart. The
    // UTF-8 bytes of the next name stay as they are.
    files.AddName("web-ready/100%\nnew.jpg");
    files.AddName("web-ready/thumbnails/M\xc3\xbcnchen.jpg");
    EXPECT_EQ(files.Text(), "vistrelle show files 1\n"
                            "pages 3 0 641\n"
                            "pages 3 999 999\n"
                            "planned-pages 1700000000000000000 2 0 12\n"
                            "file slideshow.js\n"
                            "planned-file 1700000000000000000 index07.html\n"
                            "file web-ready/100%25%0anew.jpg\n"
                            "file web-ready/thumbnails/M\xc3\xbcnchen.jpg\n");
    const ShowFiles read = ShowFiles::FromText(files.Text());
    EXPECT_EQ(read.Text(), files.Text());
    EXPECT_TRUE(read.HoldsPage(3, 641));
    EXPECT_FALSE(read.HoldsPage(3, 642));
    // Page 13 under 2 is not held, although the range 0 to 641 under 3 spans it: the first number
    // is part of what identifies a page.
    EXPECT_FALSE(read.HoldsPage(2, 13));
    EXPECT_TRUE(read.HoldsName("WEB-READY/100%\nNEW.jpg"));
    // Lines cut short or of another kind are left out; a list of another version is none.
    EXPECT_EQ(ShowFiles::FromText("vistrelle show files 1\npages 3 0\nfile a b\nfile slideshow.js")
                  .Text(),
              "vistrelle show files 1\n");
    EXPECT_TRUE(ShowFiles::FromText("vistrelle show files 2\nfile slideshow.js\n").empty());
}

// Listable admits known shapes and refuses the rest: fixed names, a number in its one decimal
// spelling, or a single plain name directly in web-ready or its thumbnails. A new kind of output
// file has to be admitted there before a later run can remove it.
TEST(ShowFilesTest, OnlyTheNamesARunWritesCanBeListed) {
    const struct {
        const char* name;
        bool listable;
    } cases[] = {
        {"slideshow.js", true},
        {"index.html", true},
        {"index12.html", true},
        {"web-ready/a.jpg", true},
        {"web-ready/thumbnails/a.jpg", true},
        {"slides0.js", true},
        {"slides1000.js", true},
        {"show1.html", false}, // pages are listed by number
        {"index1a.html", false},
        {"slides.js", false},
        {"slides01.js", false}, // never written with a leading zero
        {"slides1a.js", false},
        {"notes.txt", false},
        {"a.jpg", false},
        {"web-ready", false},
        {"web-ready/", false},
        {"web-ready/.vistrelle-web-ready", false},
        {"web-ready/../a.jpg", false},
        {"web-ready/./a.jpg", false},
        {"web-ready//a.jpg", false},
        // Windows reads these as more than a name; elsewhere they are names like any other.
        {"web-ready/a\\..\\..\\b.jpg", kSeparator != '\\'},
        {"web-ready/C:a.jpg", kSeparator != '\\'},
        {"/web-ready/a.jpg", false},
        {"../web-ready/a.jpg", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowFiles::Listable(c.name), c.listable) << c.name;
    }
}

#ifdef _WIN32
POSIX_ONLY_TEST(ShowFileListTest, ARunThatDiedLeavesWhatItWroteKnownToTheNext,
                "fork, which Windows does not have")
#else
TEST(ShowFileListTest, ARunThatDiedLeavesWhatItWroteKnownToTheNext) {
    RunFixture run;
    WriteSources(run, 10);
    // A page of the name the dying run meant to write, there from before it began: not its.
    run.dir.Write("out/show7.html", "the user's own page");
    std::filesystem::last_write_time(run.out("show7.html"),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(1));
    // The child gets its own copy of run, so the hook it sets stays out of the parent; only the
    // files on disk are shared. Its _exit runs no destructors, so it ends as a killed process
    // would, with nothing tidied up.
    const pid_t child = ::fork();
    if (child == 0) {
        run.yield.onYield = [](YieldPoint point, std::size_t count) {
            // Count 1 is the call before the first slide, so count 5 follows the fourth page.
            if (point == YieldPoint::AfterPage && count == 5) {
                ::_exit(0); // killed after its fourth page
            }
            return true;
        };
        run.Run();
        ::_exit(1);
    }
    // Status 0 means the child ended at the hook; 1 would mean its run came back without reaching
    // it, and the checks below would prove nothing.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    WriteSources(run, 1);
    ASSERT_TRUE(run.Run().completed);
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"show0.html", "show1.html", "show7.html"}));
    EXPECT_EQ(ReadFile(run.out("show7.html")), "the user's own page");
}
#endif

} // namespace
} // namespace vistrelle
