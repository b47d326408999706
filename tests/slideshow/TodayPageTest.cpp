/*
 * Compares the pages built for today's format, byte for byte, with ones built by the test support
 * code. The page tests fill in a slide or a closing page as a run would, turn it into text with
 * SlidePageText or TodayClosingPageText, and pass that through a real file. The expected slide
 * page comes from a TodaySlide, whose fields hold their text already escaped, so an input changed
 * on one side needs its counterpart on the other. The last test looks at the shared script rather
 * than at a page.
 */
#include "slideshow/TodayPage.h"

#include "slideshow/PageWriter.h"
#include "slideshow/ShowScript.h"
#include "support/FakeHost.h"
#include "support/PageFixtures.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using test::FakeSettings;
using test::TempDir;
using test::TodaySlide;

// Goes through WritePage and a file, so the comparison covers the bytes on disk, line endings
// included.
std::string Written(const std::string& text) {
    TempDir dir;
    WritePage(dir / "show.html", text);
    return test::ReadFile(dir / "show.html");
}

// Slide 2 of 5 as the worked example has it (fit to the height, file name shown), with the
// pages and the next picture that a run gives it.
FakeSettings ExampleSettings() {
    FakeSettings settings;
    settings.Set(CheckBox::chkIncludeFilenameInSlide, 1);
    return settings;
}

// Pages count from 0 and slides from 1: slide 2 is page 1, with page 0 before it and page 2 after
// it, and the closing page of five slides is page 5.
TodaySlide ExamplePicture() {
    TodaySlide p;
    p.number = 2;
    p.count = 5;
    p.name = "beach.jpg";
    p.address = "beach.jpg";
    p.next = "2";
    p.previous = "0";
    p.closing = "5";
    p.nextMedia = "next.jpg";
    p.sizeRule = test::kTodayFit;
    p.caption = true;
    return p;
}

struct TodayCase {
    const char* what;
    // Changes the input and the expected page together, starting from the worked example. A case
    // that leaves the expected page alone states that its input makes no difference, as with both
    // fit settings, where a width added to the height gives the same page.
    std::function<void(FakeSettings&, Slide&, TodaySlide&)> change;
};

TEST(TodayPageTest, PicturePages) {
    const std::vector<TodayCase> cases = {
        {"worked example", [](FakeSettings&, Slide&, TodaySlide&) {}},
        {"the first slide has no page before it",
         [](FakeSettings&, Slide& s, TodaySlide& p) {
             s.previousPage = "";
             p.previous = "";
         }},
        {"a clip next: no link hint, its address for the script",
         [](FakeSettings&, Slide& s, TodaySlide& p) {
             // The Slide has one field for what comes next, and the page puts it in one of two
             // places by its kind: a picture becomes a link hint, a clip goes to the script.
             s.nextMedia = "party.avi";
             p.nextMedia = "";
             p.nextClip = "party.avi";
         }},
        {"a clip next without the automatic switch is still named",
         [](FakeSettings& f, Slide& s, TodaySlide& p) {
             f.Set(CheckBox::chkAutoMove, 0);
             s.nextMedia = "party.mp4";
             p.wait = "";
             p.nextMedia = "";
             p.nextClip = "party.mp4";
         }},
        {"the closing page next",
         [](FakeSettings&, Slide& s, TodaySlide& p) {
             s.nextMedia = "";
             p.nextMedia = "";
         }},
        {"no automatic switch: no refresh and no time",
         [](FakeSettings& f, Slide&, TodaySlide& p) {
             f.Set(CheckBox::chkAutoMove, 0);
             p.wait = "";
         }},
        {"no transition: no fade",
         [](FakeSettings& f, Slide&, TodaySlide& p) {
             f.Set(CheckBox::chkUseTrans, 0);
             p.fade = "";
         }},
        {"no caption",
         [](FakeSettings& f, Slide&, TodaySlide& p) {
             f.Set(CheckBox::chkIncludeFilenameInSlide, 0);
             p.caption = false;
         }},
        {"neither fit setting: own size",
         [](FakeSettings&, Slide& s, TodaySlide& p) {
             s.sizeAttributes = "";
             p.sizeRule = "";
         }},
        {"both fit settings", [](FakeSettings&, Slide& s,
                                 TodaySlide&) { s.sizeAttributes = " width=100% height=100%"; }},
        {"durations: the time as typed, the fade trimmed",
         [](FakeSettings& f, Slide&, TodaySlide& p) {
             f.Set(TextField::txtRotationDuration, " 7 ");
             f.Set(TextField::txtTransitionDuration, " 2.5 ");
             p.wait = " 7 ";
             p.fade = "2.5";
         }},
        {"setting texts stay inside their attributes",
         [](FakeSettings& f, Slide&, TodaySlide& p) {
             // A quote mark in a setting would end the attribute it is written into, and the rest
             // would be read as markup; written as an entity it remains part of the value.
             f.Set(TextField::txtBGColor, "\" onload=\"x");
             f.Set(TextField::txtBorderSize, "2 style=x&y");
             f.Set(TextField::txtRotationDuration, "5\"><b>");
             p.background = "&quot; onload=&quot;x";
             p.border = "2 style=x&amp;y";
             p.wait = "5&quot;&gt;&lt;b&gt;";
         }},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that no change carries over to the next.
        FakeSettings settings = ExampleSettings();
        Slide slide{2, 5, "beach.jpg", "2", " height=100%", "0", "0", "5", "next.jpg"};
        TodaySlide expected = ExamplePicture();
        c.change(settings, slide, expected);
        EXPECT_EQ(Written(SlidePageText(slide, settings)), test::TodayPage(expected, false))
            << c.what;
    }
}

TEST(TodayPageTest, VideoPagesSizeTheirPlayerByTheMediaSize) {
    const struct {
        int mediaSize;
        // The player is sized by the media size alone: the slide below passes height=100% in every
        // row, yet only 3 to 7 bring a rule, while 1 and 2 bring a scale of 0.5 or 2 instead.
        std::string rule;
        std::string scale;
    } sizes[] = {
        {-1, "", ""},
        {0, "", ""},
        {1, "", "0.5"},
        {2, "", "2"},
        {3, ".slide>video{width:100%;height:100%}", ""},
        {4, ".slide>video{width:100%;height:100%}", ""},
        {5, ".slide>video{width:25%;height:25%}", ""},
        {6, ".slide>video{width:50%;height:50%}", ""},
        {7, ".slide>video{width:71%;height:71%}", ""},
    };
    for (const auto& size : sizes) {
        FakeSettings settings = ExampleSettings();
        settings.mediaSize = size.mediaSize;
        // The next media is a picture, fetched ahead as from a picture page.
        const Slide slide{3, 5, "party.avi", "3", " height=100%", "1", "0", "5", "c.jpg"};
        TodaySlide expected;
        expected.number = 3;
        expected.count = 5;
        expected.name = "party.avi";
        expected.address = "party.avi";
        expected.next = "3";
        expected.previous = "1";
        expected.closing = "5";
        expected.nextMedia = "c.jpg";
        expected.sizeRule = size.rule;
        expected.scale = size.scale;
        expected.caption = true;
        EXPECT_EQ(Written(SlidePageText(slide, settings)), test::TodayPage(expected, true))
            << size.mediaSize;
    }

    // Without the automatic switch a clip's note waits for the person.
    FakeSettings settings;
    settings.Set(CheckBox::chkAutoMove, 0);
    settings.Set(CheckBox::chkUseTrans, 0);
    const std::string path = test::Joined("/p/a.mov");
    TodaySlide expected;
    // The page shows the last part of the path as the name, while the address keeps the whole
    // path.
    expected.name = "a.mov";
    expected.address = path;
    expected.wait = "";
    expected.fade = "";
    EXPECT_EQ(Written(SlidePageText(Slide{1, 1, path, "1", "", "", "0", "1", ""}, settings)),
              test::TodayPage(expected, true));

    // A clip after a clip: its address for the script, no link hint.
    expected.nextClip = "b.webm";
    EXPECT_EQ(Written(SlidePageText(Slide{1, 1, path, "1", "", "", "0", "1", "b.webm"}, settings)),
              test::TodayPage(expected, true));
}

TEST(TodayPageTest, ClosingPages) {
    EXPECT_EQ(Written(TodayClosingPageText({"5", "0", "4", {StartAgainLink("0")}})),
              test::TodayClosingPage("5", "0", "4"));
    EXPECT_EQ(Written(TodayClosingPageText({"00", "00", "", {}})),
              test::TodayClosingPage("00", "00", ""));
    // More links follow "Start again", in their order, as text.
    const std::string more = Written(TodayClosingPageText(
        {"2", "0", "1", {StartAgainLink("0"), {"index.html", "All slides & more"}}}));
    const std::string start = test::TodayClosingPage("2", "0", "1");
    const std::string end = "</body></html>\r\n";
    // The expected page is cut before its ending, the new paragraph goes in, and the ending is put
    // back, so an added link must leave the rest of the page unchanged.
    EXPECT_EQ(more, start.substr(0, start.size() - end.size()) +
                        "<p><a href=\"index.html\">All slides &amp; more</a></p>" + end);
}

TEST(TodayPageTest, FileNamesStayTextInEveryAttribute) {
    FakeSettings settings;
    settings.Set(CheckBox::chkUseTrans, 0);
    settings.Set(CheckBox::chkIncludeFilenameInSlide, 1);
    // One name is needed in two spellings. As text only the quotes, angle brackets and ampersand
    // are escaped; as an address #, ? and % become %23, %3F and %25 as well, since a browser would
    // otherwise end the file name at # or ? and read % as the start of an escape.
    const std::string name = "x\" onerror=\"alert(1)<b>&#1?%";
    const std::string text = "x&quot; onerror=&quot;alert(1)&lt;b&gt;&amp;#1?%";
    const std::string address = "x&quot; onerror=&quot;alert(1)&lt;b&gt;&amp;%231%3F%25";
    const std::string picture = name + ".png";
    const std::string next = name + ".jpg";
    const Slide slide{1, 2, picture, "1", "", "", "0", "2", next};
    TodaySlide expected;
    expected.count = 2;
    expected.name = text + ".png";
    expected.address = address + ".png";
    expected.closing = "2";
    expected.nextMedia = address + ".jpg";
    expected.fade = "";
    expected.caption = true;
    EXPECT_EQ(Written(SlidePageText(slide, settings)), test::TodayPage(expected, false));

    const std::string video = name + ".mov";
    const Slide clip{1, 2, video, "1", "", "", "0", "2", ""};
    // The expected page carries over from the picture above, so each step sets only what differs:
    // here a clip's name and address, with no media after it.
    expected.name = text + ".mov";
    expected.address = address + ".mov";
    expected.nextMedia = "";
    EXPECT_EQ(Written(SlidePageText(clip, settings)), test::TodayPage(expected, true));

    // A picture before that clip names it for the script.
    const Slide before{1, 2, picture, "1", "", "", "0", "2", video};
    expected.name = text + ".png";
    expected.address = address + ".png";
    expected.nextClip = address + ".mov";
    EXPECT_EQ(Written(SlidePageText(before, settings)), test::TodayPage(expected, false));
}

TEST(TodayPageTest, TheScriptIsAsciiAndNamesNoSlide) {
    const std::string_view script = ShowScriptText();
    for (const char c : script) {
        // A char may be signed, so a byte such as 0xC3 could compare as negative and pass; the
        // cast makes it 195. A carriage return is refused as well.
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80 && c != '\r') << "byte " << int(c);
    }
    // It reads the slide from the page, so it can hold nothing of one.
    EXPECT_EQ(script.find("show0"), std::string_view::npos);
    EXPECT_EQ(script.find(".jpg"), std::string_view::npos);
}

} // namespace
} // namespace vistrelle
