#include "slideshow/ShowList.h"

#include "slideshow/ScriptText.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace vistrelle {
namespace {

std::string Literal(std::string_view text, TextContext context) {
    std::string script;
    AppendScriptString(script, text, context);
    return script;
}

TEST(ScriptTextTest, ATextReadsAsThePageReadsItAndCannotEndItsString) {
    struct Case {
        std::string text;
        TextContext context;
        std::string literal;
    };
    const std::vector<Case> cases = {
        {"a.jpg", TextContext::Name, R"("a.jpg")"},
        // What could end the string, or a script element, is escaped.
        {"a\"b\\c</script>'", TextContext::Name, R"("a\u0022b\u005cc\u003c/script\u003e\u0027")"},
        {"x & y", TextContext::Name, R"("x \u0026 y")"},
        // A line ending, and the two that end a line in JavaScript too.
        {"a\nb\r", TextContext::Name, R"("a\u000ab\u000d")"},
        {"\xE2\x80\xA8\xE2\x80\xA9", TextContext::Name, R"("\u2028\u2029")"},
        // Inside windows-1252, outside it, beyond the first plane, and not UTF-8 at all.
        {"caf\xC3\xA9 \xE2\x82\xAC", TextContext::Name, R"("caf\u00e9 \u20ac")"},
        {"\xE4\xB8\xAD \xF0\x9F\x98\x80", TextContext::Name, R"("\u4e2d \ud83d\ude00")"},
        {"bad\xFF.jpg", TextContext::Name, R"("bad\ufffd.jpg")"},
        // A C1 control shows as the replacement character, as in the page.
        {"a\xC2\x85z", TextContext::Name, R"("a\ufffdz")"},
        // An address asks for that very file: % # ? escaped as in the page's src.
        {"/p/a b%#?.jpg", TextContext::Address, R"("/p/a b%25%23%3F.jpg")"},
        {"/p/bad\xFF.jpg", TextContext::Address, R"("/p/bad%FF.jpg")"},
        {"/p/x\" onerror=\"alert(1).jpg", TextContext::Address,
         R"("/p/x\u0022 onerror=\u0022alert(1).jpg")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Literal(c.text, c.context), c.literal) << c.text;
    }
}

// The pieces a list writes, by name.
struct Written {
    std::vector<std::pair<std::string, std::string>> pieces;
    ShowList::Write Writer() {
        return [this](const std::string& name, std::string_view text) {
            pieces.emplace_back(name, std::string(text));
        };
    }
};

SlideLook PictureLook() {
    SlideLook look;
    look.autoMove = true;
    look.wait = "12";
    look.fade = "3";
    look.background = "FFFFFF";
    look.border = "0";
    look.fit = true;
    return look;
}

TEST(ShowListTest, APieceHoldsEachSlideWithWhatItsPageShows) {
    Written written;
    ShowList list(2, written.Writer());
    list.Add("show0.html", "a & b.jpg", "a & b.jpg", false, PictureLook());
    SlideLook clip;
    clip.background = "000000";
    clip.mediaSize = 6;
    clip.caption = true;
    list.Add("show1.html", "sub/c\".mp4", "c\".mp4", true, clip);
    EXPECT_TRUE(written.pieces.empty()) << "written before the piece is whole";
    list.Finish();
    ASSERT_EQ(written.pieces.size(), 1U);
    EXPECT_EQ(written.pieces[0].first, "slides0.js");
    EXPECT_EQ(written.pieces[0].second,
              "vistrelleSlides(0,1000,2,[\n"
              R"(["show0.html","a \u0026 b.jpg",0,"a \u0026 b.jpg","12","3","FFFFFF","0",1,0,0],)"
              "\n"
              R"(["show1.html","sub/c\u0022.mp4",1,"c\u0022.mp4",null,null,"000000","",0,6,1])"
              "\n]);\n");
}

TEST(ShowListTest, ALongShowIsWrittenAPieceAtATime) {
    Written written;
    const std::size_t count = 2 * kShowListPiece + 1;
    ShowList list(count, written.Writer());
    for (std::size_t k = 0; k < count; ++k) {
        list.Add("show" + std::to_string(k) + ".html", "p.jpg", "p.jpg", false, PictureLook());
        // Each piece as soon as it is whole, so a run holds no more than one.
        EXPECT_EQ(written.pieces.size(), (k + 1) / kShowListPiece) << k;
    }
    list.Finish();
    ASSERT_EQ(written.pieces.size(), 3U);
    for (std::size_t piece = 0; piece < 3; ++piece) {
        const auto& [name, text] = written.pieces[piece];
        EXPECT_EQ(name, "slides" + std::to_string(piece) + ".js");
        EXPECT_TRUE(text.starts_with("vistrelleSlides(" + std::to_string(piece) +
                                     ",1000,2001,[\n[\"show" +
                                     std::to_string(piece * kShowListPiece) + ".html\""))
            << text.substr(0, 60);
    }
    EXPECT_EQ(written.pieces[2].second.find("],"), std::string::npos) << "one slide in the last";
}

// Each piece names the overview pages that hold its slides, so that a slide can link to its
// own; a show without an overview names none.
TEST(ShowListTest, APieceNamesTheOverviewPagesOfItsSlides) {
    Written one;
    ShowList small(1, one.Writer(), 1);
    small.Add("show0.html", "a.jpg", "a.jpg", false, PictureLook());
    small.Finish();
    ASSERT_EQ(one.pieces.size(), 1U);
    EXPECT_EQ(one.pieces[0].second,
              "vistrelleSlides(0,1000,1,[\n"
              R"(["show0.html","a.jpg",0,"a.jpg","12","3","FFFFFF","0",1,0,0])"
              "\n],500,[\"index.html\"]);\n");

    // 2,001 slides on 5 overview pages: two in each whole piece, the last one alone.
    Written written;
    const std::size_t count = 2 * kShowListPiece + 1;
    ShowList list(count, written.Writer(), 5);
    for (std::size_t k = 0; k < count; ++k) {
        list.Add("show.html", "p.jpg", "p.jpg", false, PictureLook());
    }
    list.Finish();
    const std::vector<std::string> ends = {R"(],500,["index.html","index1.html"]);)",
                                           R"(],500,["index2.html","index3.html"]);)",
                                           R"(],500,["index4.html"]);)"};
    ASSERT_EQ(written.pieces.size(), ends.size());
    for (std::size_t piece = 0; piece < ends.size(); ++piece) {
        EXPECT_TRUE(written.pieces[piece].second.ends_with(ends[piece] + "\n"))
            << written.pieces[piece].second.substr(written.pieces[piece].second.size() - 50);
    }
}

TEST(ShowListTest, ARunThatStopsEarlyEndsItsListWhereItsSlidesEnd) {
    struct Case {
        std::size_t planned;
        std::size_t added;
        std::vector<std::string> heads; // each piece's call up to its slides
    };
    const std::vector<Case> cases = {
        {10, 3, {"vistrelleSlides(0,1000,3,["}},
        // Stopped just after a whole piece, which said more would follow: an empty piece
        // after it says where the list ends.
        {1500, 1000, {"vistrelleSlides(0,1000,1500,[", "vistrelleSlides(1,1000,1000,["}},
        {1000, 1000, {"vistrelleSlides(0,1000,1000,["}},
        {10, 0, {}},
    };
    for (const Case& c : cases) {
        Written written;
        ShowList list(c.planned, written.Writer());
        for (std::size_t k = 0; k < c.added; ++k) {
            list.Add("show.html", "p.jpg", "p.jpg", false, PictureLook());
        }
        list.Finish();
        ASSERT_EQ(written.pieces.size(), c.heads.size()) << c.planned << " " << c.added;
        for (std::size_t k = 0; k < c.heads.size(); ++k) {
            EXPECT_TRUE(written.pieces[k].second.starts_with(c.heads[k]))
                << written.pieces[k].second.substr(0, 40);
        }
    }
    Written empty;
    ShowList list(1500, empty.Writer());
    for (std::size_t k = 0; k < 1000; ++k) {
        list.Add("show.html", "p.jpg", "p.jpg", false, PictureLook());
    }
    list.Finish();
    ASSERT_EQ(empty.pieces.size(), 2U);
    EXPECT_EQ(empty.pieces[1], (std::pair<std::string, std::string>{
                                   "slides1.js", "vistrelleSlides(1,1000,1000,[\n]);\n"}));
}

} // namespace
} // namespace vistrelle
