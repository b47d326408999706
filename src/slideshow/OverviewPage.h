#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vistrelle {

// The most thumbnails one overview page holds; a longer show gets further pages.
inline constexpr std::size_t kThumbnailsPerOverviewPage = 500;

// One slide as the overview shows it.
struct OverviewEntry {
    std::string slidePage; // the slide page's file name, "show0.html"
    std::string fileName;  // the media file's name, shown as text
    // The address of the picture that stands for the slide (the picture itself, or a thumbnail
    // made for it), unescaped; none for a clip without one, which shows its name alone.
    std::optional<std::string> picture;
};

// Where one overview page stands in the chain of overview pages.
struct OverviewPlace {
    std::size_t firstSlide = 1; // the slide number of its first thumbnail
    std::string_view firstPage; // the first slide page: where "Play" leads
    std::string_view previous;  // the overview page before it; empty for the first
    std::string_view next;      // the one after it; empty for the last
};

// The name of overview page `number` (from 0) of a chain of `count`: "index.html" for the first,
// then "index" + the number padded to the digits of the last number + ".html", as slide pages
// are numbered.
std::string OverviewPageName(std::size_t number, std::size_t count);

// The windows-1252 text of one overview page, without the CR LF the write adds: a "Play" link
// to the first slide, the thumbnails in slide order, each a link to its slide, and links to the
// overview pages before and after. Needs no script; pictures load as they scroll into view.
std::string OverviewPageText(const OverviewPlace& place, std::span<const OverviewEntry> entries);

} // namespace vistrelle
