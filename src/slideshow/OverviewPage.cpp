/*
 * Builds the names and the HTML of the overview pages as plain strings; writing them to disk is
 * left to the caller. OverviewPageText puts a page together from the title, the style sheet, the
 * navigation links and one list item per entry. The helpers append to the same string, so the
 * order of the calls is the order of the markup. Media names and picture addresses pass through
 * AppendText, while page names are inserted as they are and must need no escaping.
 */
#include "slideshow/OverviewPage.h"

#include "slideshow/FileTools.h"
#include "slideshow/HtmlText.h"

namespace vistrelle {

namespace {

// A fluid grid: as many columns as fit, none narrower than 9rem, so a phone gets two and
// nothing scrolls sideways. Every thumbnail box has one shape whatever the picture's, so
// nothing moves as pictures load; long names are cut with an ellipsis instead of widening
// their column.
constexpr std::string_view kStyle =
    "<style>"
    "body{margin:0;padding:1rem;font-family:sans-serif;background:#fff;color:#111}"
    "h1{font-size:1.4rem;margin:0}"
    "nav{display:flex;flex-wrap:wrap;gap:1rem;margin:.75rem 0}"
    "nav a{padding:.25rem 0}"
    "ul{display:grid;grid-template-columns:repeat(auto-fill,minmax(9rem,1fr));gap:.75rem;"
    "list-style:none;margin:0;padding:0}"
    "li{min-width:0}"
    "a{color:#0645ad}"
    "a:focus-visible{outline:3px solid #0645ad;outline-offset:2px}"
    "li a{display:block;color:inherit;text-decoration:none}"
    "img,i{display:block;box-sizing:border-box;width:100%;height:auto;aspect-ratio:4/3;"
    "object-fit:contain;background:#eee}"
    "i{display:flex;align-items:center;justify-content:center;font-style:normal;"
    "font-size:2rem;color:#555}"
    "li span{display:block;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;"
    "font-size:.85rem;padding-top:.2rem}"
    "</style>";

// Used for both the title element and the heading, so the two agree. The range appears when the
// page has a neighbour: first slide 501 with 500 entries gives "Overview: slides 501 to 1000".
void AppendTitle(std::string& page, const OverviewPlace& place, std::size_t entries) {
    page += "Overview";
    // Without entries the range would run backwards, such as 501 to 500. That happens when a run
    // stops right after a full page was written.
    if (entries == 0 || (place.previous.empty() && place.next.empty())) {
        return;
    }
    page += ": slides ";
    page += std::to_string(place.firstSlide);
    page += " to ";
    page += std::to_string(place.firstSlide + entries - 1);
}

// An empty previous or next name means there is no such page, and its link is left out. "Play" is
// there on every page.
void AppendNavigation(std::string& page, const OverviewPlace& place) {
    page += "<nav><a href=\"";
    page += place.firstPage;
    page += "\">Play</a>";
    if (!place.previous.empty()) {
        page += "<a href=\"";
        page += place.previous;
        page += "\" rel=\"prev\">Previous page</a>";
    }
    if (!place.next.empty()) {
        page += "<a href=\"";
        page += place.next;
        page += "\" rel=\"next\">Next page</a>";
    }
    page += "</nav>";
}

// The whole item is a single link, so picture and name both lead to the slide.
void AppendEntry(std::string& page, const OverviewEntry& entry) {
    page += "<li><a href=\"";
    page += entry.slidePage;
    page += "\">";
    if (entry.picture) {
        // The name below is the link's text, so the picture needs none of its own.
        page += "<img src=\"";
        AppendText(page, *entry.picture, TextContext::Address);
        // The 160 by 120 attributes have the 4:3 shape the style sheet gives the box, so the room
        // is the same before the picture has loaded.
        page += "\" alt=\"\" loading=\"lazy\" decoding=\"async\" width=\"160\" height=\"120\">";
    } else {
        // The triangle is written as a numeric reference because windows-1252 has no such
        // character. It is hidden from screen readers, as the file name already serves as the
        // link's text.
        page += "<i aria-hidden=\"true\">&#9654;</i>";
    }
    page += "<span>";
    AppendText(page, entry.fileName, TextContext::Name);
    page += "</span></a></li>\r\n";
}

} // namespace

std::string OverviewPageName(std::size_t number, std::size_t count) {
    // Returns before count is used, so the first page has the same name whatever the length of the
    // chain.
    if (number == 0) {
        return "index.html";
    }
    // The width comes from the last page's number, not from the count: 10 pages end at number 9
    // and need one digit, 11 pages end at 10 and need two. For the other pages, count must be at
    // least 1, or the subtraction wraps around.
    const auto width = static_cast<std::int16_t>(std::to_string(count - 1).size());
    return "index" + FileTools::PadNumber(std::to_string(number), width) + ".html";
}

std::string OverviewPageText(const OverviewPlace& place, std::span<const OverviewEntry> entries) {
    std::string page;
    page.reserve(1024 + entries.size() * 160);
    page += "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"windows-1252\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    AppendTitle(page, place, entries.size());
    page += "</title>";
    page += kStyle;
    page += "</head>\r\n<body><h1>";
    AppendTitle(page, place, entries.size());
    page += "</h1>";
    AppendNavigation(page, place);
    page += "\r\n<ul>\r\n";
    for (const OverviewEntry& entry : entries) {
        AppendEntry(page, entry);
    }
    page += "</ul>";
    // A page with neighbours repeats the links below its long list; a lone page has them at the
    // top alone.
    if (!place.previous.empty() || !place.next.empty()) {
        AppendNavigation(page, place);
    }
    page += "</body></html>";
    return page;
}

} // namespace vistrelle
