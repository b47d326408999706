#include "fuzz/OverviewChecks.h"

#include "fuzz/PageRules.h"
#include "platform/Platform.h"
#include "slideshow/OverviewPage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vistrelle::fuzz {

namespace {

// Names the format itself never holds, to find where a name goes in the page.
constexpr std::string_view kAddress = "ADDRESS.jpg";
constexpr std::string_view kPicture = "PICTURE.jpg";
constexpr std::string_view kClip = "CLIP.avi";

std::string Page(const FuzzCase& c, std::string_view address, std::string_view picture,
                 std::string_view clip) {
    const std::vector<OverviewEntry> entries = {
        {"show0.html", std::string(picture), std::string(address)},
        {"show1.html", std::string(clip), std::nullopt},
    };
    // A page in the middle of a chain, so every part of the format is there.
    return OverviewPageText(
        {static_cast<std::size_t>(c.number), "show0.html", "index.html", "index2.html"}, entries);
}

} // namespace

void CheckOverviewPage(const FuzzCase& c) {
    const std::string name = c.mediaPath;
    const std::string page = Page(c, name, name, name);
    RequireWindows1252Lines(page);

    // The page of names that need no care, cut where the names go: the format's own text.
    const std::string reference = Page(c, kAddress, kPicture, kClip);
    std::vector<std::string> literals;
    std::size_t from = 0;
    for (const std::string_view marker : {kAddress, kPicture, kClip}) {
        const std::size_t at = reference.find(marker, from);
        Require(at != std::string::npos, "the overview lost a name", reference);
        literals.emplace_back(reference.substr(from, at - from));
        from = at + marker.size();
    }
    literals.emplace_back(reference.substr(from));
    const auto holes = Between(page, literals);
    Require(holes.has_value(), "the overview's markup is not the format's", page);
    if constexpr (platform::kSeparator == '/') {
        RequireAddressOf((*holes)[0], name, page);
    }
    RequireReadsAs((*holes)[1], name, "a picture's name does not read back", page);
    RequireReadsAs((*holes)[2], name, "a clip's name does not read back", page);
}

} // namespace vistrelle::fuzz
