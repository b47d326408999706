#pragma once

#include "slideshow/PageText.h"
#include "util/Settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle {

// The pages for today's browsers: standards mode, laid out for any window (PageStyle.h),
// linked to the pages before and after, with the next slide fetched ahead, and driven by the
// one script of the show (ShowScript.h). Without the script a picture page still moves on by
// its refresh and its picture is still the link to the next page.

// What a slide page read of the settings, in the order the page format reads them; the show's
// list (ShowList.h) carries it to the one-document player.
struct SlideLook {
    bool autoMove = false;
    std::optional<std::string> wait; // txtRotationDuration, when the slide moves on by itself
    std::optional<std::string> fade; // txtTransitionDuration trimmed, when the fade is on
    std::string background;
    std::string border; // pictures
    int mediaSize = 0;  // clips
    bool caption = false;
    bool fit = false; // pictures: stretched to the width, the height or both
};

// A slide page; reads the settings as SlidePageText says, and tells `look` what it read.
std::string TodaySlidePageText(const Slide& slide, SettingsReader& settings,
                               SlideLook* look = nullptr);

// A link of the closing page: an address of the show's own and the program's text for it.
struct PageLink {
    std::string address;
    std::string text;
};

// What the closing page knows of its run. Every number is padded as the page names are.
struct ClosingPage {
    std::string_view page;         // its own number
    std::string_view firstPage;    // the first slide's ("Start again" and Home)
    std::string_view previousPage; // the last slide's, empty when the run made none
    std::vector<PageLink> links;   // below the closing text, in this order
};

// "Start again", to the first slide: the link every run's closing page has when the run made
// a slide.
PageLink StartAgainLink(std::string_view firstPage);

std::string TodayClosingPageText(const ClosingPage& closing);

} // namespace vistrelle
