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
};

enum class PageFormat {
    // Every page byte for byte as the classic format makes it.
    Classic,
    // As Classic, and every video page holds an HTML5 player of its clip inside the player
    // object, for the browsers that cannot run the object (all of today's).
    WithVideoFallback,
};

// The windows-1252 text of a slide page, without the CR LF the write adds. Reads the per-page
// settings while it builds: chkAutoMove, txtRotationDuration, chkUseTrans,
// txtTransitionDuration, txtBGColor, then txtBorderSize or cmbMediaSize (and for the video
// fallback txtRotationDuration), then chkIncludeFilenameInSlide, each only where the page uses
// it.
std::string SlidePageText(const Slide& slide, SettingsReader& settings,
                          PageFormat format = PageFormat::WithVideoFallback);

// The closing page; the same text in every run.
std::string_view ClosingPageText();

// The closing page of a run that writes an overview: as above, with a link back to the
// overview's first page, `overviewPage`.
std::string ClosingPageText(std::string_view overviewPage);

} // namespace vistrelle
