/*
 * Builds whole slide shows with the overview option set and compares the pages and log lines they
 * leave with expected text. A test writes source files into its fixture's folder, sets the check
 * boxes, calls Run and only then reads the output folder, because the pages exist only after the
 * run. Padded, Count and PagesOf serve the longer shows, where file names depend on how many files
 * there are and whole folders are compared as maps. The cases cover small shows, copied pictures,
 * chains of overview pages, stopped runs and the bytes of slide pages with and without the option.
 */
#include "support/OverviewFixtures.h"
#include "support/PageFixtures.h"
#include "support/RunFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace vistrelle {
namespace {

using test::OverviewItem;
using test::OverviewPage;
using test::ReadFile;

// The overview belongs to today's pages.
struct RunFixture : test::RunFixture {
    // Set at construction, so a test that wants another format has to assign it before Run, as the
    // byte comparison at the end does.
    RunFixture() { format = PageFormat::Today; }
};

// `number` padded to `width` digits.
std::string Padded(std::size_t number, int width) {
    // width must be at least the number of digits: Padded(7, 3) gives "007", but a negative pad
    // count would turn into a huge size and std::string would throw.
    const std::string digits = std::to_string(number);
    return std::string(width - static_cast<int>(digits.size()), '0') + digits;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one character after the start of a match, so overlapping matches count
    // too: "aa" is found twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// Every page file of the output folder, by name.
std::map<std::string, std::string> PagesOf(const RunFixture& run) {
    std::map<std::string, std::string> pages;
    for (const std::string& name : test::ListFolder(run.out())) {
        pages[name] = ReadFile(run.out(name));
    }
    return pages;
}

TEST(OverviewRunTest, ASmallRunWritesItsOverviewBeforeTheClosingPage) {
    RunFixture run;
    for (const char* name : {"a.jpg", "b&c.png", "party.avi"}) {
        run.dir.Write(std::string("src/") + name);
    }
    run.settings.Set(CheckBox::chkOverview, 1);
    ASSERT_TRUE(run.Run().completed);

    const std::string nav = "<nav><a href=\"show0.html\">Play</a></nav>";
    // Pictures outside the output folder by the slide pages' absolute address.
    const std::string items = OverviewItem("show0.html", run.src("a.jpg"), "a.jpg") +
                              OverviewItem("show1.html", run.src("b&amp;c.png"), "b&amp;c.png") +
                              OverviewItem("show2.html", "", "party.avi");
    EXPECT_EQ(ReadFile(run.out("index.html")), OverviewPage("Overview", nav, items) + "\r\n");
    // The three arguments are the closing page's own number, the first slide and the last slide.
    // Three files fill show0 to show2, so the closing page is number 3.
    EXPECT_EQ(ReadFile(run.out("show3.html")), test::ClosingPageWithOverview("3", "0", "2"));
    // The list is exact, so a leftover temporary file or a second overview page fails here.
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"index.html", "show0.html", "show1.html", "show2.html",
                                        "show3.html", "slides0.js", "slideshow.js"}));
    // The clip is no clip, and the media check says so before "DONE!".
    const std::vector<std::string> tail(run.log.lines.end() - 7, run.log.lines.end());
    // Seven lines are taken from the end to match the seven expected, which fixes the order too:
    // the overview is logged after the last slide and before the closing page.
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "a.jpg -> show0.html", "b&c.png -> show1.html", "party.avi -> show2.html",
                        "Overview -> index.html", "Adding last slide...",
                        "1 clip will not play in Chromium or Firefox: 1 AVI (unknown).", "DONE!"}));
}

TEST(OverviewRunTest, CopiesAreNamedRelativelySoTheFolderCanMove) {
    RunFixture run;
    run.dir.Write("src/a b.jpg");
    std::string items = OverviewItem("show0.html", "a b.jpg", "a b.jpg");
#ifndef _WIN32
    // Windows takes no ":" in a file name.
    run.dir.Write("src/x:y.png");
    // The "./" keeps a browser from reading "x:" as a URL scheme, which a bare "x:y.png" would
    // invite.
    items += OverviewItem("show1.html", "./x:y.png", "x:y.png");
#endif
    run.settings.Set(CheckBox::chkOverview, 1);
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.Run();
    const std::string nav = "<nav><a href=\"show0.html\">Play</a></nav>";
    EXPECT_EQ(ReadFile(run.out("index.html")), OverviewPage("Overview", nav, items) + "\r\n");
}

TEST(OverviewRunTest, AtMost500ThumbnailsAPageChainedLikeTheSlides) {
    const struct {
        std::size_t files;
        // In chain order; the first page carries no number and the second is index1.html. The
        // counts sit at the edges: 1000 files fill two pages exactly, and one more file opens a
        // third.
        std::vector<std::string> pages;
    } cases[] = {
        {501, {"index.html", "index1.html"}},
        {1000, {"index.html", "index1.html"}},
        {1001, {"index.html", "index1.html", "index2.html"}},
    };
    for (const auto& c : cases) {
        RunFixture run;
        run.dir.MakeFolder("src");
        for (std::size_t k = 0; k < c.files; ++k) {
            run.dir.Write("src/p" + std::to_string(k) + ".png");
        }
        run.settings.Set(CheckBox::chkOverview, 1);
        ASSERT_TRUE(run.Run().completed);
        const auto pages = PagesOf(run);
        // The closing page's number equals the file count and sets the width: with 1000 files the
        // last slide is 999, yet the closing page is show1000.html, so every number takes four
        // digits.
        const int width = c.files > 999 ? 4 : 3;
        const auto slidePage = [&](std::size_t number) {
            std::string digits = std::to_string(number);
            return "show" + std::string(width - digits.size(), '0') + digits + ".html";
        };
        // Kept outside the page loop, so slide numbers run on from one overview page to the next.
        std::size_t seen = 0;
        for (std::size_t k = 0; k < c.pages.size(); ++k) {
            SCOPED_TRACE(std::to_string(c.files) + " slides, " + c.pages[k]);
            // An assertion rather than an expectation, because at() below would throw for a page
            // that is not there.
            ASSERT_EQ(pages.count(c.pages[k]), 1U);
            const std::string& page = pages.at(c.pages[k]);
            // For 1001 files the three pages get 500, 500 and 1. The unsigned subtraction cannot
            // wrap, since no listed page starts beyond the last file.
            const std::size_t thumbnails = std::min<std::size_t>(500, c.files - 500 * k);
            EXPECT_EQ(Count(page, "<li>"), thumbnails);
            // Every slide once, in order, across the pages.
            for (std::size_t s = 0; s < thumbnails; ++s, ++seen) {
                // With the number of list items already checked, finding each distinct link leaves
                // no room for a duplicate or a stray slide.
                EXPECT_NE(page.find("<li><a href=\"" + slidePage(seen) + "\">"), std::string::npos)
                    << slidePage(seen);
            }
            // Titles count slides from 1 while page names count from 0: the third page of 1001
            // slides says "slides 1001 to 1001" and links to show1000.html.
            EXPECT_NE(page.find("<title>Overview: slides " + std::to_string(500 * k + 1) + " to " +
                                std::to_string(500 * k + thumbnails) + "</title>"),
                      std::string::npos);
            // Two, because a page in a chain carries its navigation twice.
            EXPECT_EQ(Count(page, "<a href=\"" + slidePage(0) + "\">Play</a>"), 2U);
            EXPECT_EQ(Count(page, "rel=\"prev\""), k == 0 ? 0U : 2U);
            EXPECT_EQ(Count(page, "rel=\"next\""), k + 1 == c.pages.size() ? 0U : 2U);
            if (k > 0) {
                EXPECT_EQ(Count(page, "<a href=\"" + c.pages[k - 1] + "\" rel=\"prev\">"), 2U);
            }
            if (k + 1 < c.pages.size()) {
                EXPECT_EQ(Count(page, "<a href=\"" + c.pages[k + 1] + "\" rel=\"next\">"), 2U);
            }
        }
        EXPECT_EQ(seen, c.files);
        // The chain's length is also the number the next page would have, so this proves that the
        // chain ends where expected.
        EXPECT_EQ(pages.count("index" + std::to_string(c.pages.size()) + ".html"), 0U);
        EXPECT_EQ(pages.at(slidePage(c.files)),
                  test::ClosingPageWithOverview(Padded(c.files, width), Padded(0, width),
                                                Padded(c.files - 1, width)));
        const auto overviewLines =
            std::count_if(run.log.lines.begin(), run.log.lines.end(),
                          [](const std::string& line) { return line.starts_with("Overview -> "); });
        EXPECT_EQ(static_cast<std::size_t>(overviewLines), c.pages.size());
    }
}

// The last page of a chain, in full: the one thumbnail of slide 501 and the way back.
TEST(OverviewRunTest, TheLastPageOfAChainInFull) {
    RunFixture run;
    run.dir.MakeFolder("src");
    for (std::size_t k = 0; k < 501; ++k) {
        // Starting at 1000 gives every name four digits, so sorting by text or by number yields
        // the same order and the last file, p1500.gif, is slide page 500.
        run.dir.Write("src/p" + std::to_string(1000 + k) + ".gif");
    }
    run.settings.Set(CheckBox::chkOverview, 1);
    run.Run();
    const std::string nav = "<nav><a href=\"show000.html\">Play</a><a href=\"index.html\" "
                            "rel=\"prev\">Previous page</a></nav>";
    EXPECT_EQ(ReadFile(run.out("index1.html")),
              OverviewPage("Overview: slides 501 to 501", nav,
                           OverviewItem("show500.html", run.src("p1500.gif"), "p1500.gif"), nav) +
                  "\r\n");
}

TEST(OverviewRunTest, AStoppedRunEndsItsOverviewWhereItsSlidesEnd) {
    const struct {
        std::size_t files;
        std::size_t stopAfter; // slide pages written
        std::vector<std::string> overview;
        std::size_t lastThumbnails; // on the last overview page
    } cases[] = {
        // Before the first slide: nothing, as without the overview; an earlier show's overview
        // stays with that show.
        {3, 0, {}, 0},
        {3, 1, {"index.html"}, 1},
        // index.html already leads to index1.html, so that page is there, empty.
        {501, 500, {"index.html", "index1.html"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stopAfter) + " of " + std::to_string(c.files));
        RunFixture run;
        run.dir.MakeFolder("src");
        for (std::size_t k = 0; k < c.files; ++k) {
            run.dir.Write("src/p" + std::to_string(k) + ".jpg");
        }
        run.settings.Set(CheckBox::chkOverview, 1);
        // Returning false stops the run. Yields are counted from 1, so with stopAfter 1 the first
        // passes, show0 is written and the second stops. The yield after the closing page is let
        // through whatever its count.
        run.yield.onYield = [&](YieldPoint point, std::size_t count) {
            // The first yield is before the first slide; one follows each slide page.
            return point == YieldPoint::AfterClosingPage || count <= c.stopAfter;
        };
        const RunResult result = run.Run();
        EXPECT_FALSE(result.completed);
        const auto pages = PagesOf(run);
        if (c.overview.empty()) {
            EXPECT_TRUE(pages.empty());
            continue;
        }
        // The width follows the files found, not the slides written: stopping after 1 of 3 closes
        // with show1.html, and after 500 of 501 with show500.html.
        const int width = c.files > 99 ? 3 : 1;
        std::string closing = std::to_string(c.stopAfter);
        closing = "show" + std::string(width - closing.size(), '0') + closing + ".html";
        // A stopped run still gets a closing page, whose last slide is stopAfter - 1. That cannot
        // wrap below zero, because the case of 0 has already moved on.
        EXPECT_EQ(pages.at(closing),
                  test::ClosingPageWithOverview(Padded(c.stopAfter, width), Padded(0, width),
                                                Padded(c.stopAfter - 1, width)));
        for (const std::string& name : c.overview) {
            EXPECT_EQ(pages.count(name), 1U) << name;
        }
        EXPECT_EQ(pages.count("index" + std::to_string(c.overview.size()) + ".html"), 0U);
        EXPECT_EQ(Count(pages.at(c.overview.back()), "<li>"), c.lastThumbnails);
        EXPECT_EQ(Count(pages.at(c.overview.back()), "rel=\"next\""), 0U);
    }
}

// Without the option nothing is read or written differently but the one check box; with it,
// classic pages keep their bytes, the closing page included.
TEST(OverviewRunTest, SlidePagesAreTheSameBytesWithAndWithoutIt) {
    for (const PageFormat format : {PageFormat::Classic, PageFormat::Today}) {
        std::map<std::string, std::string> without;
        // The run without the overview must come first, as it fills the map that the second run is
        // compared with.
        for (const int overview : {0, 1}) {
            RunFixture run;
            for (const char* name : {"a.jpg", "b.png", "c.avi"}) {
                run.dir.Write(std::string("src/") + name);
            }
            run.format = format;
            run.settings.Set(CheckBox::chkOverview, overview);
            run.Run();
            auto pages = PagesOf(run);
            // Bound by reference, so the replacements below change the texts in the map itself.
            for (auto& [name, text] : pages) {
                // The temp folder differs from run to run; the show's list gives it as a
                // script's string, where a backslash is written \u005c.
                std::string escaped;
                for (const char c : run.dir.path()) {
                    escaped += c == '\\' ? std::string("\\u005c") : std::string(1, c);
                }
                // Where the path has no backslash both spellings are equal, and the second round
                // finds nothing left to replace.
                for (const std::string& folder : {run.dir.path(), escaped}) {
                    for (auto at = text.find(folder); at != std::string::npos;
                         at = text.find(folder)) {
                        text.replace(at, folder.size(), "TMP");
                    }
                }
            }
            if (overview == 0) {
                EXPECT_EQ(pages.count("index.html"), 0U);
                EXPECT_EQ(pages.at("show3.html"), format == PageFormat::Classic
                                                      ? test::kClosingPage
                                                      : test::TodayClosingPage("3", "0", "2"));
                without = pages;
                continue;
            }
            EXPECT_EQ(pages.count("index.html"), 1U);
            // Pages already checked on their own are taken out, so that comparing the maps covers
            // the names and bytes of all the others.
            pages.erase("index.html");
            if (format == PageFormat::Classic) {
                EXPECT_EQ(pages, without);
            } else {
                EXPECT_EQ(pages.at("show3.html"), test::ClosingPageWithOverview("3", "0", "2"));
                pages.erase("show3.html");
                without.erase("show3.html");
                // The player's list names the overview page of its slides, and only that.
                const std::string list = without.at("slides0.js");
                // The six characters cut off match the length of a closing "]);" with its newline
                // and the final CR LF; the new ending puts them back after the added arguments.
                EXPECT_EQ(pages.at("slides0.js"),
                          list.substr(0, list.size() - 6) + "],500,[\"index.html\"]);\n\r\n");
                pages.erase("slides0.js");
                without.erase("slides0.js");
                EXPECT_EQ(pages, without);
            }
        }
    }
}

} // namespace
} // namespace vistrelle
