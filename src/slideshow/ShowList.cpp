/*
 * Collects the slides of a show as script text and hands it out in pieces of kShowListPiece. Add
 * appends one slide to entries_ and calls WritePiece at each full piece, which empties the buffer
 * again; Finish, called once after the last Add, writes what is left. A slide's place in the list
 * is the order of the Add calls, so they must follow slide order.
 */
#include "slideshow/ShowList.h"

#include "slideshow/OverviewPage.h"
#include "slideshow/ScriptText.h"

#include <algorithm>

namespace vistrelle {

namespace {

// An unquoted null keeps a setting that is off apart from one that is on with an empty text.
void AppendOptional(std::string& script, const std::optional<std::string>& text) {
    if (text) {
        AppendScriptString(script, *text, TextContext::Name);
    } else {
        script += "null";
    }
}

// A piece's slides then lie on whole overview pages of their own.
static_assert(kShowListPiece % kThumbnailsPerOverviewPage == 0);

} // namespace

std::string ShowListPieceName(std::size_t piece) {
    return "slides" + std::to_string(piece) + ".js";
}

ShowList::ShowList(std::size_t count, Write write, std::size_t overviewPages)
    : count_(count), write_(std::move(write)), overviewPages_(overviewPages) {}

void ShowList::Add(std::string_view page, std::string_view address, std::string_view name,
                   bool video, const SlideLook& look) {
    if (!entries_.empty()) {
        entries_ += ",\n";
    }
    entries_ += '[';
    AppendScriptString(entries_, page, TextContext::Name);
    entries_ += ',';
    AppendScriptString(entries_, address, TextContext::Address);
    entries_ += video ? ",1," : ",0,";
    AppendScriptString(entries_, name, TextContext::Name);
    entries_ += ',';
    AppendOptional(entries_, look.wait);
    entries_ += ',';
    AppendOptional(entries_, look.fade);
    entries_ += ',';
    AppendScriptString(entries_, look.background, TextContext::Name);
    entries_ += ',';
    AppendScriptString(entries_, look.border, TextContext::Name);
    entries_ += look.fit ? ",1," : ",0,";
    entries_ += std::to_string(look.mediaSize);
    entries_ += look.caption ? ",1]" : ",0]";
    ++added_;
    if (added_ % kShowListPiece == 0) {
        // The total is not known to be reached yet, so a full piece states the planned count_.
        // After the 1000th slide (1000 - 1) / 1000 gives piece 0, after the 2000th piece 1.
        WritePiece((added_ - 1) / kShowListPiece, count_);
    }
}

void ShowList::Finish() {
    // The piece under way; or, for a run that stopped just after a full piece (which said
    // that more would follow), an empty one after it that says where the list ends.
    if (added_ % kShowListPiece != 0 || (added_ != 0 && added_ < count_)) {
        // Of 2500 planned slides, a stop at 1500 writes piece 1 with the count 1500, and a stop at
        // 1000 writes an empty piece 1 with the count 1000.
        WritePiece(added_ / kShowListPiece, added_);
    }
}

void ShowList::WritePiece(std::size_t piece, std::size_t count) {
    std::string text = "vistrelleSlides(" + std::to_string(piece) + ',' +
                       std::to_string(kShowListPiece) + ',' + std::to_string(count) + ",[\n";
    text += entries_;
    text += entries_.empty() ? "]" : "\n]";
    if (overviewPages_ != 0) {
        text += ',' + std::to_string(kThumbnailsPerOverviewPage) + ",[";
        // With 500 thumbnails a page and 3 overview pages, piece 1 starts at page 2 and would end
        // before page 4; the minimum cuts that to 3, so only page 2 is named.
        const std::size_t from = piece * kShowListPiece / kThumbnailsPerOverviewPage;
        const std::size_t to =
            std::min(overviewPages_, (piece + 1) * kShowListPiece / kThumbnailsPerOverviewPage);
        for (std::size_t page = from; page < to; ++page) {
            text += page == from ? "\"" : ",\"";
            text += OverviewPageName(page, overviewPages_); // digits and ASCII only
            text += '"';
        }
        text += ']';
    }
    text += ");\n";
    // The text is a local string passed as a view, so the callback must use or copy it before it
    // returns.
    write_(ShowListPieceName(piece), text);
    entries_.clear();
}

} // namespace vistrelle
