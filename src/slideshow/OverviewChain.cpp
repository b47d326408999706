/*
 * Collects overview entries and writes them out a page at a time, so that memory stays bounded by
 * a page. The number of pages is fixed at construction, since page names and links depend on it
 * before later slides are known. Add writes a full page that has a successor, and Finish writes
 * whatever remains as the last one.
 */
#include "slideshow/OverviewChain.h"

#include "slideshow/PageWriter.h"
#include "util/PathText.h"

namespace vistrelle {

// Rounds up: 1200 slides give (1200 + 499) / 500 = 3 pages. A run without slides still gets one
// page, so that index.html exists.
OverviewChain::OverviewChain(std::string outputFolder, std::size_t slides, std::string firstPage,
                             Log& log)
    : outputFolder_(std::move(outputFolder)),
      pages_(slides == 0 ? 1
                         : (slides + kThumbnailsPerOverviewPage - 1) / kThumbnailsPerOverviewPage),
      firstPage_(std::move(firstPage)), log_(log) {
    pending_.reserve(std::min(slides, kThumbnailsPerOverviewPage));
}

// With 1000 slides, the 500th entry writes page 0, but the 1000th stays pending because 1 + 1 < 2
// is false. Finish then writes it without a link to a next page.
void OverviewChain::Add(OverviewEntry entry) {
    pending_.push_back(std::move(entry));
    if (pending_.size() == kThumbnailsPerOverviewPage && written_ + 1 < pages_) {
        WritePending(false);
    }
}

void OverviewChain::Finish() {
    WritePending(true);
}

void OverviewChain::WritePending(bool last) {
    const std::string name = OverviewPageName(written_, pages_);
    const std::string previous = written_ == 0 ? "" : OverviewPageName(written_ - 1, pages_);
    const std::string next = last ? "" : OverviewPageName(written_ + 1, pages_);
    // The place holds views of the strings above, which must live until OverviewPageText returns.
    // For the third page, written_ is 2 and the first slide is 1001.
    const OverviewPlace place{written_ * kThumbnailsPerOverviewPage + 1, firstPage_, previous,
                              next};
    log_.Insert("Overview -> " + name);
    WritePage(JoinPath(outputFolder_, name), OverviewPageText(place, pending_));
    // Cleared and counted after the write, so a write that throws leaves the entries and the page
    // number as they were.
    pending_.clear();
    ++written_;
}

} // namespace vistrelle
