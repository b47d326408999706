#pragma once

#include "slideshow/OverviewPage.h"
#include "util/Log.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vistrelle {

// Writes a run's overview pages as its slides come: each page as soon as its thumbnails are
// known, so a run holds one page's entries at a time however long the show is. Each page
// written is logged as "Overview -> " + its file name.
class OverviewChain {
public:
    // `slides` is the run's n; it fixes how many pages there are, and so their names.
    // `firstPage` is the first slide page's file name, where "Play" leads.
    OverviewChain(std::string outputFolder, std::size_t slides, std::string firstPage, Log& log);

    // The slides' entries in slide order. Writes a page when it is full and another follows.
    // Throws Failure.
    void Add(OverviewEntry entry);

    // Writes the last page with what has come since the page before. Called once, also when
    // the run stops early: the chain then ends at the page that the one before leads to.
    // Throws Failure.
    void Finish();

    // How many pages the chain has, and how many of them are written.
    std::size_t pages() const { return pages_; }
    std::size_t written() const { return written_; }

    // The first page's file name, which the closing page links back to.
    static std::string FirstPageName() { return OverviewPageName(0, 1); }

private:
    void WritePending(bool last);

    std::string outputFolder_;
    std::size_t pages_;
    std::string firstPage_;
    Log& log_;
    std::size_t written_ = 0;
    std::vector<OverviewEntry> pending_;
};

} // namespace vistrelle
