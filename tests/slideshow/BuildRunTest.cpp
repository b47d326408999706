/*
 * Builds whole slideshows on disk and checks what a run leaves behind: page text, output files,
 * log lines, the returned RunResult, and the order of setting reads and yield points. Each test
 * prepares a RunFixture's source folder, changes settings where needed, starts the run and then
 * reads the results. The yield callback is how a test steps in while a run is under way, to change
 * settings or to stop it. Many checks compare exact text or whole lists, so a new log line, output
 * file or setting read must be entered here too.
 */
#include "support/PageFixtures.h"
#include "support/RunFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using test::kHead;
using test::ReadFile;
using test::RunFixture;

// The log repeats the same search line ten times for one folder, so "Found ..." stands at index
// 10. The parentheses matter: they pick the vector constructor that takes a count and a value.
std::vector<std::string> SearchLines(const std::string& folder) {
    return std::vector<std::string>(10, "Searching files in " + folder + " ...");
}

// Slides do not come in name order: party.avi is slide 3 and b.mov slide 4. File names count from
// 0 and titles from 1, so beach.jpg is show1.html but "Slide 2 of 5".
TEST(BuildRunTest, TheWorkedExampleWithThisPlatformsPaths) {
    RunFixture run;
    for (const char* name : {"a.gif", "beach.jpg", "party.avi", "b.mov", "c.mpg"}) {
        run.dir.Write(std::string("src/") + name);
    }
    run.settings.Set(CheckBox::chkFitHoriz, 1);
    run.settings.Set(CheckBox::chkFitVertic, 0);
    run.settings.Set(CheckBox::chkIncludeFilenameInSlide, 1);
    // The literal page texts below are those of the Classic format, down to the spacing and the
    // \r\n line ends.
    run.format = PageFormat::Classic;

    const RunResult result = run.Run();
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.firstPagePath, run.out("show0.html"));

    const std::string trans = "<meta http-equiv=\"Page-Enter\" "
                              "content=\"revealTrans(Duration=3.0,Transition=23)\">";
    const std::string beach = run.src("beach.jpg");
    const std::string party = run.src("party.avi");
    // A picture's page moves on by itself through the REFRESH tag, here after 12 seconds, and its
    // link leads to the same next page.
    EXPECT_EQ(ReadFile(run.out("show1.html")),
              kHead + "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"12; URL=show2.html\">" + trans +
                  "<title>Slide 2 of 5 - beach.jpg</title></head>\r\n"
                  "<body bgcolor=FFFFFF><p><a href=\"show2.html\"><img alt=\"beach.jpg\" border=0 "
                  "src=\"" +
                  beach +
                  "\"  width=100%></a><BR><CENTER><B>beach.jpg</B></CENTER>"
                  "</p></body></html>\r\n");
    // A clip's page has no REFRESH, which could cut the clip short: its script goes to show3.html
    // when the stream ends.
    EXPECT_EQ(
        ReadFile(run.out("show2.html")),
        kHead + trans +
            "<title>Slide 3 of 5 - party.avi</title></head>\r\n"
            "<body bgcolor=FFFFFF><SCRIPT LANGUAGE=\"VBScript\">\r\n<!--\r\n"
            "Sub MediaPlayer1_EndOfStream(Result)\r\nWindow.location.href = \"show3.html\"\r\n"
            "End Sub\r\n-->\r\n</SCRIPT><p>" +
            test::PlayerBlock("0", party) +
            "<BR><CENTER><B>party.avi</B></CENTER></p></body></html>\r\n");
    // Five slides take the numbers 0 to 4, so the closing page is number 5.
    EXPECT_EQ(ReadFile(run.out("show5.html")), test::kClosingPage);
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"show0.html", "show1.html", "show2.html", "show3.html",
                                        "show4.html", "show5.html"}));

    // run.src() without a name has one character at its end that the log's folder name lacks, so
    // it is cut off.
    auto expected = SearchLines(run.src().substr(0, run.src().size() - 1));
    for (const char* line : {"Found 5 files.", "a.gif -> show0.html", "beach.jpg -> show1.html",
                             "party.avi -> show2.html", "b.mov -> show3.html",
                             "c.mpg -> show4.html", "Adding last slide...",
                             // The clips hold no clip at all, and the check says so.
                             "3 clips will not play in Chromium or Firefox: 1 AVI (unknown), "
                             "1 MOV (unknown), 1 MPG (unknown).",
                             "DONE!"}) {
        expected.emplace_back(line);
    }
    // The whole log is compared, so an extra, missing or moved line fails the test.
    EXPECT_EQ(run.log.lines, expected);
}

// The closing page takes the count itself as its number, so the count sets the width: 9 files need
// one digit, while 10 files end in show10.html and turn the first page into show00.html.
TEST(BuildRunTest, PageNamesArePaddedToTheDigitsOfTheCount) {
    const struct {
        int files;
        std::vector<std::string> pages;
        std::string lastLink; // where the last slide leads
    } cases[] = {
        {0, {"show0.html"}, ""},
        {1, {"show0.html", "show1.html"}, "show1.html"},
        {9,
         {"show0.html", "show1.html", "show2.html", "show3.html", "show4.html", "show5.html",
          "show6.html", "show7.html", "show8.html", "show9.html"},
         "show9.html"},
        {10,
         {"show00.html", "show01.html", "show02.html", "show03.html", "show04.html", "show05.html",
          "show06.html", "show07.html", "show08.html", "show09.html", "show10.html"},
         "show10.html"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps the pages of one count out of the next one's listing.
        RunFixture run;
        run.dir.MakeFolder("src");
        for (int k = 0; k < c.files; ++k) {
            run.dir.Write("src/p" + std::to_string(k) + ".png");
        }
        const RunResult result = run.Run();
        EXPECT_EQ(test::ListFolder(run.out()), c.pages) << c.files;
        EXPECT_EQ(ReadFile(run.out(c.pages.back())), test::kClosingPage) << c.files;
        // Without media the only page is the closing one, which is not reported as a first page.
        // The checks below need a slide: with a single page, size() - 2 would wrap round to a huge
        // index.
        if (c.files == 0) {
            EXPECT_EQ(result.firstPagePath, "");
            continue;
        }
        EXPECT_EQ(result.firstPagePath, run.out(c.pages.front()));
        // The last slide is the page before the closing one: for 10 files, index 9 of 11,
        // show09.html.
        const std::string last = ReadFile(run.out(c.pages[c.pages.size() - 2]));
        EXPECT_NE(last.find("<a href=\"" + c.lastLink + "\">"), std::string::npos) << c.files;
        EXPECT_NE(last.find("URL=" + c.lastLink + "\""), std::string::npos) << c.files;
        EXPECT_NE(last.find("Slide " + std::to_string(c.files) + " of " + std::to_string(c.files)),
                  std::string::npos);
    }
}

TEST(BuildRunTest, NoMediaStillWritesTheClosingPage) {
    RunFixture run;
    run.dir.MakeFolder("src");
    run.settings.Set(CheckBox::chkShuffle, 1);
    const RunResult result = run.Run();
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.firstPagePath, "");
    // Counted from the end, so the search lines before these four do not matter.
    const std::vector<std::string> tail(run.log.lines.end() - 4, run.log.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Found 0 files.", "Shuffling...",
                                              "Adding last slide...", "DONE!"}));
    EXPECT_EQ(test::ListFolder(run.out()), std::vector<std::string>{"show0.html"});
    // Shuffling an empty list is logged but must not draw a random number.
    EXPECT_TRUE(run.random.calls.empty());
}

TEST(BuildRunTest, FolderFieldsLoseOnlyTheirSurroundingSpaces) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.settings.Set(TextField::Text1, "  " + run.dir / "src" + " ");
    // The slash belongs to the folder text and stays; the spaces around it go.
    run.settings.Set(TextField::Text2, " " + run.dir / "out/" + "  ");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    const RunResult result = run.Run();
    // A folder text ending in a separator gives a doubled one, written as joined.
    EXPECT_EQ(result.firstPagePath, run.dir / "out//show0.html");
    const std::string page = ReadFile(run.out("show0.html"));
    EXPECT_NE(page.find("src=\"" + run.dir / "out//a.jpg" + "\""), std::string::npos) << page;
    EXPECT_EQ(run.log.lines[0], "Searching files in " + run.dir / "src" + " ...");
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"a.jpg", "show0.html", "show1.html"}));
}

TEST(BuildRunTest, ShuffleComesAfterTheCountAndSetsTheSlideOrder) {
    RunFixture run;
    for (const char* name : {"a.bmp", "b.gif", "c.jpg"}) {
        run.dir.Write(std::string("src/") + name);
    }
    run.settings.Set(CheckBox::chkShuffle, 1);
    test::PinnedRandom upper(test::PinnedRandom::Mode::Upper);
    FileTools files(upper);
    // The run is put together by hand so that the shuffle draws from `upper`, not from the
    // fixture's own random source. Settings, log and yield are still the fixture's, so run.log can
    // be checked as usual.
    BuildRun(run.settings, run.log, run.yield, files).Run();
    // Skips the ten search lines.
    const std::vector<std::string> tail(run.log.lines.begin() + 10, run.log.lines.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"Found 3 files.", "Shuffling...", "c.jpg -> show0.html",
                                        "b.gif -> show1.html", "a.bmp -> show2.html",
                                        "Adding last slide...", "DONE!"}));
}

TEST(BuildRunTest, YieldsBeforeTheSlidesAfterEachPageAndAfterTheClosingPage) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.Write("src/b.png");
    run.Run();
    // Two slides give two AfterPage points. The closing page has a point of its own and is not
    // counted among them.
    EXPECT_EQ(run.yield.points,
              (std::vector<YieldPoint>{YieldPoint::BeforeFirstSlide, YieldPoint::AfterPage,
                                       YieldPoint::AfterPage, YieldPoint::AfterClosingPage}));
}

TEST(BuildRunTest, ASettingChangedBetweenPagesShowsOnlyInLaterPages) {
    RunFixture run;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        run.dir.Write(std::string("src/") + name);
    }
    // Called between show0.html and show1.html, so the first page has the old values and the
    // second is the earliest that can show the new ones.
    run.yield.onYield = [&](YieldPoint point, std::size_t count) {
        if (point == YieldPoint::AfterPage && count == 2) { // after the first page
            run.settings.Set(CheckBox::chkIncludeFilenameInSlide, 1);
            run.settings.Set(TextField::txtBGColor, "000000");
            run.settings.Set(CheckBox::chkFitHoriz, 1); // fixed for the run by now
        }
        return true;
    };
    run.Run();
    const std::string first = ReadFile(run.out("show0.html"));
    const std::string second = ReadFile(run.out("show1.html"));
    EXPECT_EQ(first.find("<CENTER>"), std::string::npos);
    EXPECT_NE(first.find("bgcolor=FFFFFF"), std::string::npos);
    EXPECT_NE(second.find("<BR><CENTER><B>b.jpg</B></CENTER>"), std::string::npos);
    EXPECT_NE(second.find("bgcolor=000000"), std::string::npos);
    // The name and colour are read anew for the second slide, but the width setting was read
    // before the first, so changing it has no effect.
    EXPECT_EQ(second.find("width=100%"), std::string::npos);
}

TEST(BuildRunTest, ReadsRunSettingsOnceAndSlideSettingsPerSlide) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.Run();
    // Order and number of reads both count. chkWebReady is expected twice, and with one slide the
    // settings read per slide, such as txtBGColor, appear once.
    EXPECT_EQ(
        run.settings.reads,
        (std::vector<std::string>{"Text1", "Text2", "chkWebReady", "chkSubdirs", "chkModernFormats",
                                  "chkWebReady", "chkShuffle", "chkDateOrder", "chkFitHoriz",
                                  "chkFitVertic", "chkOverview", "chkCopyImages", "chkAutoMove",
                                  "txtRotationDuration", "chkUseTrans", "txtTransitionDuration",
                                  "txtBGColor", "txtBorderSize", "chkIncludeFilenameInSlide"}));
}

TEST(BuildRunTest, StopsAtAPageBoundaryWhenAsked) {
    RunFixture run;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        run.dir.Write(std::string("src/") + name);
    }
    // Refuses only after a page, so the run gets past BeforeFirstSlide and stops once a.jpg has
    // its slide.
    run.yield.onYield = [](YieldPoint point, std::size_t) {
        return point != YieldPoint::AfterPage;
    };
    const RunResult result = run.Run();
    EXPECT_FALSE(result.completed);
    // The slide written stays, and the page it leads to closes the show.
    EXPECT_EQ(test::ListFolder(run.out()), (std::vector<std::string>{"show0.html", "show1.html"}));
    // In a full run show1.html would be the slide of b.jpg. Here it closes the show, so the link
    // in show0.html still leads somewhere.
    EXPECT_EQ(ReadFile(run.out("show1.html")), test::kClosingPage);
    // A stopped run logs neither "Adding last slide..." nor "DONE!".
    EXPECT_EQ(run.log.lines.back(), "a.jpg -> show0.html");
}

TEST(BuildRunTest, ASecondRunReplacesTheEarlierShowWhole) {
    RunFixture run;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        run.dir.Write(std::string("src/") + name);
    }
    run.Run();
    std::filesystem::remove(run.src("b.jpg"));
    std::filesystem::remove(run.src("c.jpg"));
    // Leaves only the second run's lines to be checked.
    run.log.lines.clear();
    const RunResult second = run.Run();
    EXPECT_EQ(second.firstPagePath, run.out("show0.html"));
    EXPECT_EQ(test::ListFolder(run.out()), (std::vector<std::string>{"show0.html", "show1.html"}));
    EXPECT_EQ(ReadFile(run.out("show1.html")), test::kClosingPage);
    // The first run left show0.html to show3.html. The second writes the first two again, with
    // show1.html now the closing page, and removes show2.html and show3.html: 2 files. One more
    // log line follows this one.
    EXPECT_EQ(run.log.lines[run.log.lines.size() - 2], "Removed 2 files of the earlier slideshow.");
}

} // namespace
} // namespace vistrelle
