/*
 * Compares Classic slide pages and the classic closing page with texts put together here from
 * small pieces, and checks how a file's extension makes it a picture or a video and which settings
 * a page reads, in which order. A page case starts from fresh settings, changes a few, builds a
 * Slide and sends it through SlidePageText, WritePage and a temporary file before the comparison.
 * The expected pieces follow the order of the page: head, refresh, transition, title, body. They
 * also rest on the values FakeSettings starts with, so a changed default there breaks many cases
 * at once.
 */
#include "slideshow/PageText.h"

#include "slideshow/PageWriter.h"
#include "support/FakeHost.h"
#include "support/PageFixtures.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using test::FakeSettings;
using test::kHead;
using test::TempDir;

// Matches the transition duration FakeSettings starts with; a case that changes the duration has
// to spell out its own tag.
const std::string kTrans = "<meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=3.0,"
                           "Transition=23)\">";
// Pages count from 0 and slides from 1, so slide 2 is show1.html and its refresh leads to
// show2.html.
const std::string kRefresh = "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"12; URL=show2.html\">";

// The settings of the worked example: slide 2 of 5, width fitting, file name shown.
FakeSettings ExampleSettings() {
    // Only the file name has to be switched on. The automatic switch and the transition are on
    // from the start, which is why the worked example expects both tags.
    FakeSettings settings;
    settings.Set(CheckBox::chkIncludeFilenameInSlide, 1);
    return settings;
}

// The space after the src attribute is there even when `attributes` is empty. As " width=100%"
// brings its own leading space, that page has two spaces in a row, while "" leaves one before the
// ">".
std::string PictureBody(const std::string& attributes, const std::string& caption) {
    return "<body bgcolor=FFFFFF><p><a href=\"show2.html\"><img alt=\"beach.jpg\" border=0 "
           "src=\"" +
           test::kPics + "beach.jpg\" " + attributes + "></a>" + caption + "</p></body></html>\r\n";
}

const std::string kCaption = "<BR><CENTER><B>beach.jpg</B></CENTER>";
const std::string kTitle = "<title>Slide 2 of 5 - beach.jpg</title></head>\r\n";

// One row of a page table: `change` adjusts the settings, while `sizeAttributes` goes into the
// Slide, since the page takes it from there. `expected` is the whole file with its last line end.
struct PageCase {
    const char* what;
    std::function<void(FakeSettings&)> change;
    std::string sizeAttributes;
    std::string expected;
};

// Writes the page the way a run does and reads the whole file back.
std::string WrittenPage(const Slide& slide, FakeSettings& settings,
                        PageFormat format = PageFormat::Classic) {
    // Reading the file back puts WritePage under the comparison too. The default format of this
    // helper is Classic, but SlidePageText called without a format makes Today's page, so direct
    // calls for a Classic page must name it.
    TempDir dir;
    WritePage(dir / "show.html", SlidePageText(slide, settings, format));
    return test::ReadFile(dir / "show.html");
}

// A setting that is off leaves its piece out with nothing in its place, so the neighbouring tags
// touch. The transition's ".0" is joined on as text, not made by formatting a number: "2" gives
// 2.0 and "2.5" gives 2.5.0.
TEST(PageTextTest, PictureSlidePages) {
    const std::vector<PageCase> cases = {
        {"worked example", [](FakeSettings&) {}, " width=100%",
         kHead + kRefresh + kTrans + kTitle + PictureBody(" width=100%", kCaption)},
        {"no automatic switch", [](FakeSettings& s) { s.Set(CheckBox::chkAutoMove, 0); },
         " width=100%", kHead + kTrans + kTitle + PictureBody(" width=100%", kCaption)},
        {"grayed automatic switch counts as off",
         [](FakeSettings& s) { s.Set(CheckBox::chkAutoMove, 2); }, " width=100%",
         kHead + kTrans + kTitle + PictureBody(" width=100%", kCaption)},
        {"no transition", [](FakeSettings& s) { s.Set(CheckBox::chkUseTrans, 0); }, " width=100%",
         kHead + kRefresh + kTitle + PictureBody(" width=100%", kCaption)},
        {"no caption", [](FakeSettings& s) { s.Set(CheckBox::chkIncludeFilenameInSlide, 0); },
         " width=100%", kHead + kRefresh + kTrans + kTitle + PictureBody(" width=100%", "")},
        {"no size attributes", [](FakeSettings&) {}, "",
         kHead + kRefresh + kTrans + kTitle + PictureBody("", kCaption)},
        {"height only", [](FakeSettings&) {}, " height=100%",
         kHead + kRefresh + kTrans + kTitle + PictureBody(" height=100%", kCaption)},
        {"both sizes", [](FakeSettings&) {}, " width=100% height=100%",
         kHead + kRefresh + kTrans + kTitle + PictureBody(" width=100% height=100%", kCaption)},
        {"durations: rotation untrimmed, transition trimmed",
         [](FakeSettings& s) {
             // The same spaces fare differently: " 12 " stays whole in the refresh tag, while " 2
             // " is trimmed before the ".0" is added.
             s.Set(TextField::txtRotationDuration, " 12 ");
             s.Set(TextField::txtTransitionDuration, " 2 ");
         },
         "",
         kHead + "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\" 12 ; URL=show2.html\">" +
             "<meta http-equiv=\"Page-Enter\" "
             "content=\"revealTrans(Duration=2.0,Transition=23)\">" +
             kTitle + PictureBody("", kCaption)},
        {"transition 2.5 keeps its .0",
         [](FakeSettings& s) { s.Set(TextField::txtTransitionDuration, "2.5"); }, "",
         kHead + kRefresh +
             "<meta http-equiv=\"Page-Enter\" "
             "content=\"revealTrans(Duration=2.5.0,Transition=23)\">" +
             kTitle + PictureBody("", kCaption)},
        {"empty colour and border",
         [](FakeSettings& s) {
             // No default steps in for an empty text: the attribute names and their equals signs
             // stay, with nothing after them.
             s.Set(TextField::txtBGColor, "");
             s.Set(TextField::txtBorderSize, "");
         },
         "",
         kHead + kRefresh + kTrans + kTitle +
             "<body bgcolor=><p><a href=\"show2.html\"><img alt=\"beach.jpg\" border= "
             "src=\"" +
             test::kPics + "beach.jpg\" ></a>" + kCaption + "</p></body></html>\r\n"},
        {"setting texts as typed, untrimmed, not escaped",
         [](FakeSettings& s) {
             // The spaces around the colour reach the page, and so does the ampersand in the
             // border text, unlike on Today's page, where it becomes &amp;.
             s.Set(TextField::txtBGColor, " #C0FFC0 ");
             s.Set(TextField::txtBorderSize, "2 style=x&y");
         },
         "",
         kHead + kRefresh + kTrans + kTitle +
             "<body bgcolor= #C0FFC0 ><p><a href=\"show2.html\"><img alt=\"beach.jpg\" border=2 "
             "style=x&y src=\"" +
             test::kPics + "beach.jpg\" ></a>" + kCaption + "</p></body></html>\r\n"},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so that one row's change cannot reach the next.
        FakeSettings settings = ExampleSettings();
        c.change(settings);
        const std::string path = test::kPics + "beach.jpg";
        const Slide slide{2, 5, path, "2", c.sizeAttributes};
        EXPECT_EQ(WrittenPage(slide, settings), c.expected) << c.what;
    }
}

// `head` is what stands between the common head and the title: the transition tag or nothing. The
// script moves on to show3.html when the clip ends, so the page needs no refresh tag.
std::string VideoPage(const std::string& head, const std::string& size,
                      const std::string& caption) {
    const std::string block = test::PlayerBlock(size, test::kPics + "party.avi");
    return kHead + head + "<title>Slide 3 of 5 - party.avi</title></head>\r\n" +
           "<body bgcolor=FFFFFF><SCRIPT LANGUAGE=\"VBScript\">\r\n<!--\r\n"
           "Sub MediaPlayer1_EndOfStream(Result)\r\nWindow.location.href = \"show3.html\"\r\n"
           "End Sub\r\n-->\r\n</SCRIPT><p>" +
           block + caption + "</p></body></html>\r\n";
}

// The size attributes differ between rows but leave no trace in the expected pages: a Classic clip
// is sized by the media size alone. That number is written as it is, even the -1 of an empty
// selection.
TEST(PageTextTest, ClassicVideoSlidePages) {
    const std::string caption = "<BR><CENTER><B>party.avi</B></CENTER>";
    const std::vector<PageCase> cases = {
        {"worked example", [](FakeSettings&) {}, " width=100%", VideoPage(kTrans, "0", caption)},
        {"automatic switch never on a video",
         [](FakeSettings& s) { s.Set(CheckBox::chkAutoMove, 1); }, "",
         VideoPage(kTrans, "0", caption)},
        {"no transition, no caption",
         [](FakeSettings& s) {
             s.Set(CheckBox::chkUseTrans, 0);
             s.Set(CheckBox::chkIncludeFilenameInSlide, 0);
         },
         "", VideoPage("", "0", "")},
        {"half the screen", [](FakeSettings& s) { s.mediaSize = 7; }, "",
         VideoPage(kTrans, "7", caption)},
        {"nothing selected", [](FakeSettings& s) { s.mediaSize = -1; }, "",
         VideoPage(kTrans, "-1", caption)},
    };
    for (const auto& c : cases) {
        FakeSettings settings = ExampleSettings();
        c.change(settings);
        const std::string path = test::kPics + "party.avi";
        const Slide slide{3, 5, path, "3", c.sizeAttributes};
        EXPECT_EQ(WrittenPage(slide, settings, PageFormat::Classic), c.expected) << c.what;
    }
}

TEST(PageTextTest, ClosingPageIsAlwaysTheSame197Bytes) {
    TempDir dir;
    WritePage(dir / "show5.html", ClosingPageText());
    const std::string page = test::ReadFile(dir / "show5.html");
    EXPECT_EQ(page, test::kClosingPage);
    // The length is checked apart from the text, so a slip in the shared fixture that the page
    // happened to follow would still show.
    EXPECT_EQ(page.size(), 197u);
}

// Only the last extension of the file name counts. "a.avi.jpg" is a picture, and so is
// "/v.avi/clip", where the dot belongs to the folder. A name without an extension is a picture as
// well.
TEST(PageTextTest, MediaKindByExtensionInAnyCase) {
    const struct {
        const char* name;
        std::int16_t kind;
    } cases[] = {
        {"/v/a.MPG", kVideo},
        {"/v/a.Mov", kVideo},
        {"/v/a.AVI", kVideo},
        {"/v/a.mpeg", kVideo},
        {"/v/a.jpeg", kPicture},
        {"/v/a.JPE", kPicture},
        {"/v/a.png", kPicture},
        {"/v/a.bmp", kPicture},
        {"/v/a.gif", kPicture},
        {"/v/noext", kPicture},
        {"/v.avi/clip", kPicture},
        {"/v/a.avi.jpg", kPicture},
        // Today's formats: three videos, and the pictures count as pictures.
        {"/v/a.mp4", kVideo},
        {"/v/a.M4V", kVideo},
        {"/v/a.WebM", kVideo},
        {"/v/a.webp", kPicture},
        {"/v/a.avif", kPicture},
        {"/v/a.mp4.png", kPicture},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileType(test::Joined(c.name)), c.kind) << c.name;
    }
}

// The whole list of reads is compared, so an extra read or another order fails as surely as a
// missing one.
TEST(PageTextTest, ReadsEachSettingOnlyWhereThePageUsesIt) {
    for (const PageFormat format : {PageFormat::Classic, PageFormat::Today}) {
        // With the starting settings both switches are on, so both durations are read. Each is
        // read right after its switch.
        FakeSettings picture;
        SlidePageText(Slide{1, 1, "/p/a.jpg", "1", ""}, picture, format);
        EXPECT_EQ(picture.reads,
                  (std::vector<std::string>{"chkAutoMove", "txtRotationDuration", "chkUseTrans",
                                            "txtTransitionDuration", "txtBGColor", "txtBorderSize",
                                            "chkIncludeFilenameInSlide"}));
    }

    FakeSettings video;
    // With the transition off, its duration must not appear in the list.
    video.Set(CheckBox::chkUseTrans, 0);
    // The rotation duration is missing here although the automatic switch is on, because a Classic
    // clip page has no refresh tag to put it in.
    SlidePageText(Slide{1, 1, "/p/a.mov", "1", ""}, video, PageFormat::Classic);
    EXPECT_EQ(video.reads, (std::vector<std::string>{"chkAutoMove", "chkUseTrans", "txtBGColor",
                                                     "cmbMediaSize", "chkIncludeFilenameInSlide"}));

    // Today's video page waits as long as a picture when its clip cannot play.
    FakeSettings today;
    today.Set(CheckBox::chkUseTrans, 0);
    SlidePageText(Slide{1, 1, "/p/a.mov", "1", ""}, today);
    EXPECT_EQ(today.reads,
              (std::vector<std::string>{"chkAutoMove", "chkUseTrans", "txtBGColor", "cmbMediaSize",
                                        "txtRotationDuration", "chkIncludeFilenameInSlide"}));
    // With the automatic switch off, nothing on the page waits for a time, so the rotation
    // duration drops out of the list.
    FakeSettings noSwitch;
    noSwitch.Set(CheckBox::chkAutoMove, 0);
    noSwitch.Set(CheckBox::chkUseTrans, 0);
    SlidePageText(Slide{1, 1, "/p/a.mov", "1", ""}, noSwitch);
    EXPECT_EQ(noSwitch.reads,
              (std::vector<std::string>{"chkAutoMove", "chkUseTrans", "txtBGColor", "cmbMediaSize",
                                        "chkIncludeFilenameInSlide"}));
}

TEST(PageTextTest, FileNamesCannotLeaveTheirPlaceInThePage) {
    FakeSettings settings;
    settings.Set(CheckBox::chkAutoMove, 0);
    settings.Set(CheckBox::chkUseTrans, 0);
    // Puts the name into the caption as well, so that title, alt text, src and caption are all
    // covered by one page.
    settings.Set(CheckBox::chkIncludeFilenameInSlide, 1);
    const std::string path = test::Joined("/p/") + "x\" onerror=\"alert(1)<b>&#1?%.png";
    const std::string text = "x&quot; onerror=&quot;alert(1)&lt;b&gt;&amp;#1?%.png";
    // The address needs more than the text does. In a URL, # would start a fragment, ? a query and
    // % an escape, so they become %23, %3F and %25; the markup characters are escaped as in the
    // text.
    const std::string address =
        test::Joined("/p/") + "x&quot; onerror=&quot;alert(1)&lt;b&gt;&amp;%231%3F%25.png";
    const std::string expected = kHead + "<title>Slide 1 of 1 - " + text + "</title></head>\r\n" +
                                 "<body bgcolor=FFFFFF><p><a href=\"show1.html\"><img alt=\"" +
                                 text + "\" border=0 src=\"" + address + "\" ></a>" +
                                 "<BR><CENTER><B>" + text + "</B></CENTER></p></body></html>\r\n";
    EXPECT_EQ(WrittenPage(Slide{1, 1, path, "1", ""}, settings), expected);

    FakeSettings video;
    video.Set(CheckBox::chkUseTrans, 0);
    const std::string clip = test::Joined("/p/a\"<&>.avi");
    const std::string page = WrittenPage(Slide{1, 1, clip, "1", ""}, video, PageFormat::Classic);
    // Looks only at the player's file name parameter, as the rest of the clip page is compared in
    // full elsewhere. The name a"<&>.avi must arrive as a&quot;&lt;&amp;&gt;.avi.
    EXPECT_NE(page.find("<PARAM NAME=\"Filename\" VALUE=\"" + test::Joined("/p/") +
                        "a&quot;&lt;&amp;&gt;.avi\">"),
              std::string::npos);
}

} // namespace
} // namespace vistrelle
