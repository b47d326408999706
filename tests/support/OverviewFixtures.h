#pragma once

#include "support/PageFixtures.h"

#include <string>

namespace vistrelle::test {

// The overview page as expected, written out by hand like the other page fixtures.

// Everything before the title's text.
inline const std::string kOverviewHead =
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"windows-1252\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";

inline const std::string kOverviewStyle =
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

// A whole overview page (without the CR LF the write adds) titled `title`, with `nav` above
// the list items `items` and `below` after them.
inline std::string OverviewPage(const std::string& title, const std::string& nav,
                                const std::string& items, const std::string& below = "") {
    return kOverviewHead + title + "</title>" + kOverviewStyle + "</head>\r\n<body><h1>" + title +
           "</h1>" + nav + "\r\n<ul>\r\n" + items + "</ul>" + below + "</body></html>";
}

// One thumbnail: a picture at `address` (as written, escaped) or, when `address` is empty, a
// clip's mark; `name` as written.
inline std::string OverviewItem(const std::string& page, const std::string& address,
                                const std::string& name) {
    const std::string frame = address.empty() ? "<i aria-hidden=\"true\">&#9654;</i>"
                                              : "<img src=\"" + address +
                                                    "\" alt=\"\" loading=\"lazy\" "
                                                    "decoding=\"async\" width=\"160\" "
                                                    "height=\"120\">";
    return "<li><a href=\"" + page + "\">" + frame + "<span>" + name + "</span></a></li>\r\n";
}

// Today's closing page of a run with an overview: "Start again", then the overview's link.
// Numbers are padded as the page names are.
inline std::string ClosingPageWithOverview(const std::string& own, const std::string& first,
                                           const std::string& previous) {
    std::string page = TodayClosingPage(own, first, previous);
    page.insert(page.rfind("</body>"), "<p><a href=\"index.html\">Overview</a></p>");
    return page;
}

} // namespace vistrelle::test
