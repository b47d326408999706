#pragma once

#include "slideshow/TodayPage.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vistrelle {

// The show's list for the one-document player of today's pages: every slide in order, with
// what its page shows and read of the settings, written as script files beside the pages
// ("slides0.js", "slides1.js", ...) in pieces of kShowListPiece slides, so that a page loads
// only the piece it needs (a script loads from the disk, where a page may not fetch a file)
// and a run holds no more than one piece. Each piece is one call,
//   vistrelleSlides(piece, pieceSize, count, [[page, address, kind, name, wait, fade,
//                   background, border, fit, mediaSize, caption], ...]);
// kind 0 for a picture and 1 for a clip; wait and fade null when off. Its texts are what the
// page's attributes hold, as ASCII string literals (ScriptText.h). A show with an overview
// adds, after the slides, the overview's thumbnails a page and the names of the overview
// pages that hold the piece's slides: ..., [...], 500, ["index.html", "index1.html"]);
inline constexpr std::size_t kShowListPiece = 1000;

std::string ShowListPieceName(std::size_t piece);

class ShowList {
public:
    // `write(name, text)` puts one piece into the output folder.
    using Write = std::function<void(const std::string& name, std::string_view text)>;

    // `count` is the number of slides the run is to make; `overviewPages` the number of
    // overview pages it writes (0 for none).
    ShowList(std::size_t count, Write write, std::size_t overviewPages = 0);

    // The next slide, in slide order: its page's file name, its media address, its media
    // file's name and whether it is a clip. Writes a piece once it is full.
    void Add(std::string_view page, std::string_view address, std::string_view name, bool video,
             const SlideLook& look);

    // Writes the piece under way, counting only the slides added (a run that stopped early
    // ends its list there). Nothing when no slide was added.
    void Finish();

private:
    void WritePiece(std::size_t piece, std::size_t count);

    std::size_t count_;
    Write write_;
    std::size_t overviewPages_;
    std::size_t added_ = 0;
    std::string entries_;
};

} // namespace vistrelle
