#include "fuzz/PageChecks.h"

#include "fuzz/PageDecode.h"
#include "platform/Platform.h"
#include "slideshow/MediaPlayer.h"
#include "slideshow/PageText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle::fuzz {

namespace {

[[noreturn]] void Fail(std::string_view what, std::string_view page) {
    std::fprintf(stderr, "page check failed: %.*s\npage (%zu bytes):\n", int(what.size()),
                 what.data(), page.size());
    for (const char c : page) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            std::fputc(byte, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", byte);
        }
    }
    std::fputc('\n', stderr);
    std::abort();
}

void Require(bool ok, std::string_view what, std::string_view page) {
    if (!ok) {
        Fail(what, page);
    }
}

std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Every byte a defined windows-1252 character, and CR and LF only as a CR LF pair.
void RequireWindows1252Lines(std::string_view page) {
    for (std::size_t at = 0; at < page.size(); ++at) {
        const auto byte = static_cast<unsigned char>(page[at]);
        const bool undefined =
            byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        Require(!undefined, "a byte that windows-1252 does not define", page);
        if (byte == '\r') {
            Require(at + 1 < page.size() && page[at + 1] == '\n', "a CR without its LF", page);
        } else if (byte == '\n') {
            Require(at > 0 && page[at - 1] == '\r', "an LF without its CR", page);
        } else {
            Require((byte >= 0x20 && byte != 0x7F) || byte == '\t', "a control character", page);
        }
    }
}

// The texts between `literals`, which must make up the rest of `page` in order; each text ends
// where the next literal first occurs.
std::optional<std::vector<std::string_view>> Between(std::string_view page,
                                                     const std::vector<std::string>& literals) {
    if (!page.starts_with(literals.front())) {
        return std::nullopt;
    }
    std::vector<std::string_view> holes;
    std::size_t at = literals.front().size();
    for (std::size_t k = 1; k < literals.size(); ++k) {
        const std::string& literal = literals[k];
        std::size_t found = 0;
        if (k + 1 == literals.size()) {
            if (page.size() < at + literal.size() || !page.ends_with(literal)) {
                return std::nullopt;
            }
            found = page.size() - literal.size();
        } else {
            found = page.find(literal, at);
            if (found == std::string_view::npos) {
                return std::nullopt;
            }
        }
        holes.push_back(page.substr(at, found - at));
        at = found + literal.size();
    }
    return holes;
}

void RequireReadsAs(std::string_view text, std::string_view name, std::string_view what,
                    std::string_view page) {
    const auto read = ReadPageText(text, false);
    Require(read.has_value(), what, page);
    Require(*read == NameCharacters(name), what, page);
}

// What a browser asks for when it finds `address` in a src attribute: the attribute's
// characters, in UTF-8 with the escapes read back (tabs and line breaks it would drop first).
void RequireAddressOf(std::string_view address, std::string_view path, std::string_view page) {
    const auto read = ReadPageText(address, true);
    Require(read.has_value(), "the picture address holds what an address must not", page);
    Require(read->find_first_of(U"\t\r\n") == std::u32string::npos,
            "the picture address holds a character a browser drops", page);
    const auto bytes = PercentDecoded(Utf8(*read));
    Require(bytes.has_value(), "a % in the picture address that escapes nothing", page);
    Require(*bytes == path, "the picture address names another file", page);
}

constexpr std::string_view kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";

} // namespace

void CheckAnySlidePage(const FuzzCase& c) {
    FuzzSettings settings(c);
    const std::string next = NextPageText(c);
    Slide slide{c.number, c.count, c.mediaPath, next, c.sizeAttributes};
    const std::string page = SlidePageText(slide, settings);
    RequireWindows1252Lines(page);

    // The same page for a file of the same kind whose path needs no care at all: what the
    // format itself puts there.
    Slide plain = slide;
    plain.mediaPath = GetFileType(c.mediaPath) == kVideo ? "clip.avi" : "picture.jpg";
    const std::string reference = SlidePageText(plain, settings);
    Require(Count(page, "\r\n") == Count(reference, "\r\n"),
            "a line break where the format has none", page);
    for (const char special : {'"', '<', '>'}) {
        Require(std::count(page.begin(), page.end(), special) ==
                    std::count(reference.begin(), reference.end(), special),
                "the media path wrote a raw quote or angle bracket", page);
    }
}

void CheckNamesReadBack(const FuzzCase& c) {
    // A file as the search finds it: in a folder, with a media extension.
    const bool video = GetFileType(c.mediaPath) == kVideo;
    const std::string path =
        std::string(1, platform::kSeparator) + c.mediaPath + (video ? ".avi" : ".png");
    const std::string name = path.substr(path.find_last_of(platform::kSeparator) + 1);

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
    const Slide slide{plain.number, plain.count, path, next, plain.sizeAttributes};
    const std::string page = SlidePageText(slide, settings);

    const std::string transition =
        "<meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=3.0,Transition=23)\">";
    const std::string title = "<title>Slide " + std::to_string(plain.number) + " of " +
                              std::to_string(plain.count) + " - ";
    const std::string caption = "<BR><CENTER><B>";
    const std::string end = "</B></CENTER></p></body></html>";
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

        const std::string classic = SlidePageText(slide, settings, PageFormat::Classic);
        const auto holes = Between(classic, {start, script, params + objectEnd + caption, end});
        Require(holes.has_value(), "the video page's markup is not the format's", classic);
        RequireReadsAs((*holes)[0], name, "the title does not read back as the name", classic);
        RequireReadsAs((*holes)[1], path, "the player's Filename does not read back", classic);
        RequireReadsAs((*holes)[2], name, "the caption does not read back as the name", classic);

        // The fallback: its clip address leads to the file as a picture's does, and the
        // note's link reads back as the name.
        const auto parts = Between(
            page, {start, script, params + "<video id=\"VideoFallback\" src=\"",
                   "\" controls preload=\"none\" style=\"max-width:100%\"></video><div "
                   "id=\"VideoNote\" style=\"display:none\" data-wait=\"5\">This browser cannot "
                   "play <a href=\"",
                   "\">",
                   "</a>. Open it in a media player, or go on to the <a href=\"show" + next +
                       ".html\">next slide</a>.</div><script>",
                   "</script>" + objectEnd + caption, end});
        Require(parts.has_value(), "the video fallback's markup is not the format's", page);
        RequireReadsAs((*parts)[0], name, "the title does not read back as the name", page);
        RequireReadsAs((*parts)[1], path, "the player's Filename does not read back", page);
        if constexpr (platform::kSeparator == '/') {
            RequireAddressOf((*parts)[2], path, page);
            RequireAddressOf((*parts)[3], path, page);
        }
        RequireReadsAs((*parts)[4], name, "the note does not name the clip", page);
        const std::string other = SlidePageText(
            Slide{plain.number, plain.count, "/clip.avi", next, plain.sizeAttributes}, settings);
        const std::size_t from = other.find("</div><script>") + 14;
        Require((*parts)[5] ==
                    std::string_view(other).substr(from, other.rfind("</script>") - from),
                "the fallback's script depends on the clip", page);
        RequireReadsAs((*parts)[6], name, "the caption does not read back as the name", page);
        return;
    }
    const auto holes =
        Between(page, {std::string(kHead) + "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"5; URL=show" +
                           next + ".html\">" + transition + title,
                       "</title></head>\r\n<body bgcolor=FFFFFF><p><a href=\"show" + next +
                           ".html\"><img alt=\"",
                       "\" border=0 src=\"", "\"  width=100%></a>" + caption, end});
    Require(holes.has_value(), "the picture page's markup is not the format's", page);
    RequireReadsAs((*holes)[0], name, "the title does not read back as the name", page);
    RequireReadsAs((*holes)[1], name, "the alternative text does not read back", page);
    if constexpr (platform::kSeparator == '/') {
        RequireAddressOf((*holes)[2], path, page);
    }
    RequireReadsAs((*holes)[3], name, "the caption does not read back as the name", page);
}

void CheckFixedTexts(int mediaSize) {
    const std::string_view closing = ClosingPageText();
    RequireWindows1252Lines(closing);
    Require(closing.size() + 2 == 197, "the closing page is not 197 bytes", closing);

    const std::string block = MediaPlayerOT(mediaSize);
    RequireWindows1252Lines(block);
    Require(Count(block, "<PARAM NAME=\"") == 58, "not 58 PARAM elements", block);
    Require(Count(block, kFileToken) == 1, "not one file token", block);
    Require(Count(block, "\r\n") == 2, "not three lines", block);
    Require(block.ends_with("</OBJECT>"), "the block does not end with its end tag", block);
}

} // namespace vistrelle::fuzz
