#include "fuzz/PageChecks.h"

#include "fuzz/PageDecode.h"
#include "fuzz/PageRules.h"
#include "platform/Platform.h"
#include "slideshow/MediaPlayer.h"
#include "slideshow/PageText.h"
#include "slideshow/TodayPage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle::fuzz {

namespace {

constexpr std::string_view kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";

constexpr std::string_view kTodayHead =
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"windows-1252\"><meta "
    "name=\"viewport\" content=\"width=device-width,initial-scale=1\">";
constexpr std::string_view kTodayEnd = "</p></main></body></html>";

// The style sheet of today's pages holds nothing of a file name or a setting: no quote, no
// reference and no tag.
void RequireStyle(std::string_view style, std::string_view page) {
    Require(style.find_first_of("\"<&") == std::string_view::npos,
            "the style sheet holds what only a name could have put there", page);
}

// Half and double size are the two media sizes that today's player scales by itself.
std::string ScaleAttribute(int mediaSize) {
    switch (mediaSize) {
    case 1:
        return " data-scale=\"0.5\"";
    case 2:
        return " data-scale=\"2\"";
    default:
        return "";
    }
}

} // namespace

void CheckAnySlidePage(const FuzzCase& c) {
    FuzzSettings settings(c);
    const std::string next = NextPageText(c);
    // Today's pages name the next slide's file too: the same path stands there.
    const Slide slide{c.number, c.count, c.mediaPath, next,       c.sizeAttributes,
                      "0",      "0",     next,        c.mediaPath};
    // The same case with setting texts that need no care: today's pages put every setting
    // text into an attribute, where it must not add a raw quote or angle bracket either.
    FuzzCase tame = c;
    tame.rotation = "5";
    tame.transition = "3";
    tame.bgColor = "FFFFFF";
    tame.borderSize = "0";
    FuzzSettings tameSettings(tame);
    for (const PageFormat format : {PageFormat::Classic, PageFormat::Today}) {
        const std::string page = SlidePageText(slide, settings, format);
        RequireWindows1252Lines(page);

        // The same page for a file of the same kind whose path needs no care at all: what the
        // format itself puts there.
        Slide plain = slide;
        plain.mediaPath = GetFileType(c.mediaPath) == kVideo ? "clip.avi" : "picture.jpg";
        // An empty path names no file to fetch ahead, so the reference fetches none either.
        plain.nextMedia = slide.nextMedia.empty() ? std::string() : plain.mediaPath;
        const std::string reference = SlidePageText(plain, settings, format);
        Require(Count(page, "\r\n") == Count(reference, "\r\n"),
                "a line break where the format has none", page);
        const std::string tamePage = SlidePageText(plain, tameSettings, format);
        for (const char special : {'"', '<', '>'}) {
            const auto count = std::count(page.begin(), page.end(), special);
            Require(count == std::count(reference.begin(), reference.end(), special),
                    "the media path wrote a raw quote or angle bracket", page);
            if (format == PageFormat::Today) {
                Require(count == std::count(tamePage.begin(), tamePage.end(), special),
                        "a setting text wrote a raw quote or angle bracket", page);
            }
        }
    }
}

void CheckNamesReadBack(const FuzzCase& c) {
    // A file as the search finds it: in a folder, with a media extension.
    const bool video = GetFileType(c.mediaPath) == kVideo;
    const std::string path =
        std::string(1, platform::kSeparator) + c.mediaPath + (video ? ".avi" : ".png");
    const std::string name = path.substr(path.find_last_of(kSeparators) + 1);

    FuzzCase plain = c;
    plain.autoMove = 1;
    plain.useTrans = 1;
    plain.includeFilename = 1;
    plain.sizeAttributes = " width=100%";
    plain.rotation = "5";
    plain.transition = "3";
    plain.bgColor = "FFFFFF";
    plain.borderSize = "0";
    plain.mediaPath = path;
    FuzzSettings settings(plain);
    const std::string next = NextPageText(plain);
    // The closing page comes next, and the file itself is fetched ahead as the next one.
    const Slide slide{plain.number, plain.count, path, next, plain.sizeAttributes,
                      "",           "0",         next, path};
    const std::string page = SlidePageText(slide, settings);
    const std::string classic = SlidePageText(slide, settings, PageFormat::Classic);

    const std::string transition =
        "<meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=3.0,Transition=23)\">";
    const std::string title = "<title>Slide " + std::to_string(plain.number) + " of " +
                              std::to_string(plain.count) + " - ";
    const std::string caption = "<BR><CENTER><B>";
    const std::string end = "</B></CENTER></p></body></html>";
    // Today's body tag: the script's data, then the fading main element.
    const std::string bodyTag = "</style><script src=\"slideshow.js\" defer></script></head>\r\n"
                                "<body bgcolor=\"FFFFFF\" data-first=\"show0.html\" "
                                "data-last=\"show" +
                                next + ".html\" data-slide=\"" + std::to_string(plain.number - 1) +
                                "\" data-wait=\"5\"";
    const std::string main = "><main class=\"fade\" style=\"animation-duration:3s\">";
    const std::string body = bodyTag + main;
    const std::string links = "</title><link rel=\"next\" href=\"show" + next +
                              ".html\"><link rel=\"prefetch\" href=\"show" + next + ".html\">";
    if (video) {
        const std::string block = MediaPlayerOT(plain.mediaSize);
        const std::size_t token = block.find(kFileToken);
        const std::string objectEnd = "</OBJECT>";
        const std::string start = std::string(kHead) + transition + title;
        const std::string script =
            "</title></head>\r\n<body bgcolor=FFFFFF><SCRIPT LANGUAGE=\"VBScript\">\r\n"
            "<!--\r\nSub MediaPlayer1_EndOfStream(Result)\r\nWindow.location.href = "
            "\"show" +
            next + ".html\"\r\nEnd Sub\r\n-->\r\n</SCRIPT><p>" + block.substr(0, token);
        const std::string params = block.substr(
            token + kFileToken.size(), block.size() - objectEnd.size() - token - kFileToken.size());

        const auto holes = Between(classic, {start, script, params + objectEnd + caption, end});
        Require(holes.has_value(), "the video page's markup is not the format's", classic);
        RequireReadsAs((*holes)[0], name, "the title does not read back as the name", classic);
        RequireReadsAs((*holes)[1], path, "the player's Filename does not read back", classic);
        RequireReadsAs((*holes)[2], name, "the caption does not read back as the name", classic);

        // Today's page: the clip's address and the note's link lead to the file, and the
        // note's link text, which the script puts back as text when it says that the file was
        // not found, reads back as the name. A clip next is named for the script, which
        // fetches its first data, and has no link hint.
        const auto parts = Between(
            page, {std::string(kTodayHead) + transition + title, links + "<style>",
                   bodyTag + " data-ahead=\"",
                   "\"" + main + "<div class=\"slide\"" + ScaleAttribute(plain.mediaSize) +
                       "><video src=\"",
                   "\" controls playsinline preload=\"auto\"></video><p class=\"note\" "
                   "hidden>This browser cannot play <a href=\"",
                   "\">",
                   "</a>. Open it in a media player, or go on to the <a href=\"show" + next +
                       ".html\">next slide</a>.</p></div><noscript><p class=\"onward\"><a "
                       "href=\"show" +
                       next + ".html\">Next slide</a></p></noscript><p class=\"name\">",
                   std::string(kTodayEnd)});
        Require(parts.has_value(), "today's video page's markup is not the format's", page);
        RequireReadsAs((*parts)[0], name, "the title does not read back as the name", page);
        RequireStyle((*parts)[1], page);
        if constexpr (platform::kSeparator == '/') {
            RequireAddressOf((*parts)[2], path, page);
            RequireAddressOf((*parts)[3], path, page);
            RequireAddressOf((*parts)[4], path, page);
        }
        RequireReadsAs((*parts)[5], name, "the note does not name the clip", page);
        RequireReadsAs((*parts)[6], name, "the caption does not read back as the name", page);
        return;
    }
    const auto holes = Between(
        classic,
        {std::string(kHead) + "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"5; URL=show" + next +
             ".html\">" + transition + title,
         "</title></head>\r\n<body bgcolor=FFFFFF><p><a href=\"show" + next + ".html\"><img alt=\"",
         "\" border=0 src=\"", "\"  width=100%></a>" + caption, end});
    Require(holes.has_value(), "the picture page's markup is not the format's", classic);
    RequireReadsAs((*holes)[0], name, "the title does not read back as the name", classic);
    RequireReadsAs((*holes)[1], name, "the alternative text does not read back", classic);
    if constexpr (platform::kSeparator == '/') {
        RequireAddressOf((*holes)[2], path, classic);
    }
    RequireReadsAs((*holes)[3], name, "the caption does not read back as the name", classic);

    // Today's page names the file as its picture and as the next slide's picture fetched
    // ahead, and as text in the title, the alternative text and the caption.
    const auto parts = Between(
        page,
        {std::string(kTodayHead) + "<noscript><meta http-equiv=\"refresh\" content=\"5; URL=show" +
             next + ".html\"></noscript>" + transition + title,
         links + "<link rel=\"prefetch\" href=\"", "\" as=\"image\"><style>",
         body + "<a class=\"slide\" href=\"show" + next +
             ".html\" aria-label=\"Next slide\"><img src=\"",
         "\" alt=\"", "\" border=\"0\"></a><p class=\"name\">", std::string(kTodayEnd)});
    Require(parts.has_value(), "today's picture page's markup is not the format's", page);
    RequireReadsAs((*parts)[0], name, "the title does not read back as the name", page);
    RequireStyle((*parts)[2], page);
    if constexpr (platform::kSeparator == '/') {
        RequireAddressOf((*parts)[1], path, page);
        RequireAddressOf((*parts)[3], path, page);
    }
    RequireReadsAs((*parts)[4], name, "the alternative text does not read back", page);
    RequireReadsAs((*parts)[5], name, "the caption does not read back as the name", page);
}

void CheckFixedTexts(int mediaSize) {
    const std::string_view closing = ClosingPageText();
    RequireWindows1252Lines(closing);
    Require(closing.size() + 2 == 197, "the closing page is not 197 bytes", closing);
    const std::string today = TodayClosingPageText({"12", "00", "11", {StartAgainLink("00")}});
    RequireWindows1252Lines(today);
    Require(Count(today, "\r\n") == 2, "today's closing page is not three lines", today);

    const std::string block = MediaPlayerOT(mediaSize);
    RequireWindows1252Lines(block);
    Require(Count(block, "<PARAM NAME=\"") == 58, "not 58 PARAM elements", block);
    Require(Count(block, kFileToken) == 1, "not one file token", block);
    Require(Count(block, "\r\n") == 2, "not three lines", block);
    Require(block.ends_with("</OBJECT>"), "the block does not end with its end tag", block);
}

} // namespace vistrelle::fuzz
