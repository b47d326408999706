#pragma once

#include "util/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vistrelle {

inline constexpr std::int16_t kPicture = 1;
inline constexpr std::int16_t kVideo = 2;

// 2 for an extension that kMediaFormats (media/MediaFormats.h) calls a video (avi, mov, mpeg,
// mpg, and today's mp4, m4v and webm), in any case; 1 for anything else.
std::int16_t GetFileType(std::string_view FileName);

// What the build run knows about one slide.
struct Slide {
    std::int32_t number = 0; // i, from 1
    std::int32_t count = 0;  // n
    std::string_view mediaPath;
    std::string_view nextPage;       // the next page's padded number
    std::string_view sizeAttributes; // "", " width=100%", " height=100%" or both
    // What only the pages for today's browsers use: the padded numbers of the slide before
    // (empty for the first slide), of the first slide and of the closing page, and the
    // address of the next slide's media file (empty when the closing page is next), which
    // the page has the browser fetch ahead.
    std::string_view previousPage = {};
    std::string_view firstPage = {};
    std::string_view closingPage = {};
    std::string_view nextMedia = {};
};

// Appends the title element of a slide page, the same in both formats: "Slide i of n - " and
// the file name, escaped.
void AppendSlideTitle(std::string& page, const Slide& slide, std::string_view fileName);

enum class PageFormat {
    // Every page byte for byte as the classic format makes it.
    Classic,
    // Pages for today's browsers (TodayPage.h), what the window and the CLI write by default.
    Today,
};

// The windows-1252 text of a slide page, without the CR LF the write adds. Reads the per-page
// settings while it builds: chkAutoMove, txtRotationDuration, chkUseTrans,
// txtTransitionDuration, txtBGColor, then txtBorderSize or cmbMediaSize (and for a video page
// of today's format txtRotationDuration), then chkIncludeFilenameInSlide, each only where the
// page uses it.
// Today's pages tell `look` what they read (TodayPage.h); classic ones leave it.
struct SlideLook;
std::string SlidePageText(const Slide& slide, SettingsReader& settings,
                          PageFormat format = PageFormat::Today, SlideLook* look = nullptr);

// The classic closing page; the same text in every run.
std::string_view ClosingPageText();

} // namespace vistrelle
