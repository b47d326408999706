/*
 * Checks the overview pages as text, without a run or files: first how they are named, then the
 * whole page that OverviewPageText builds from its page data and a list of entries. The expected
 * pages are put together from fixtures, with escaped names and addresses written out by hand so
 * that the escaping itself is under test. The cases cover a single page, a chain of pages, and
 * pages without entries.
 */
#include "slideshow/OverviewPage.h"

#include "support/OverviewFixtures.h"
#include "support/PageFixtures.h"

#include <gtest/gtest.h>
#include <vector>

namespace vistrelle {
namespace {

using test::OverviewItem;
using test::OverviewPage;

// Page 0 is plain index.html whatever the count. The others are padded to the digits of the
// highest number, count - 1: with 10 pages that is 9, so "index9.html", and with 11 it is 10, so
// page 1 becomes "index01.html".
TEST(OverviewPageTest, PagesAreNamedAsSlidePagesAreNumbered) {
    const struct {
        std::size_t number;
        std::size_t count;
        const char* name;
    } cases[] = {
        {0, 1, "index.html"},      {0, 3, "index.html"},        {1, 2, "index1.html"},
        {9, 10, "index9.html"},    {1, 11, "index01.html"},     {10, 11, "index10.html"},
        {5, 200, "index005.html"}, {199, 200, "index199.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OverviewPageName(c.number, c.count), c.name) << c.number << " of " << c.count;
    }
}

TEST(OverviewPageTest, APageWithPicturesAClipAndHostileNames) {
    // An entry holds the slide page, the name shown and the picture's address. The clip has no
    // picture, so its item is expected with an empty address. The quotes and angle brackets would
    // end an attribute or open a tag if they reached the page unescaped.
    const std::vector<OverviewEntry> entries = {
        {"show0.html", "beach.jpg", "beach.jpg"},
        {"show1.html", "party.avi", std::nullopt},
        {"show2.html", "x\" onerror=\"alert(1).png", test::kPics + "x\" onerror=\"alert(1).png"},
        {"show3.html", "<svg onload=alert(2)>.gif", "sub/<svg onload=alert(2)>.gif"},
        {"show4.html", "50% #1?.jpg", "50% #1?.jpg"},
        {"show5.html", "caf\xC3\xA9 \xE2\x98\x83.jpg", "caf\xC3\xA9 \xE2\x98\x83.jpg"},
    };
    const std::string nav = "<nav><a href=\"show0.html\">Play</a></nav>";
    // The same text is escaped differently in its two places: "50% #1?.jpg" is percent-escaped as
    // an address but stays readable as a name. The snowman, U+2603, has no windows-1252 byte and
    // becomes &#9731; in both.
    const std::string items =
        OverviewItem("show0.html", "beach.jpg", "beach.jpg") +
        OverviewItem("show1.html", "", "party.avi") +
        OverviewItem("show2.html", test::kPics + "x&quot; onerror=&quot;alert(1).png",
                     "x&quot; onerror=&quot;alert(1).png") +
        OverviewItem("show3.html", "sub/&lt;svg onload=alert(2)&gt;.gif",
                     "&lt;svg onload=alert(2)&gt;.gif") +
        OverviewItem("show4.html", "50%25 %231%3F.jpg", "50% #1?.jpg") +
        OverviewItem("show5.html", "caf\xE9 &#9731;.jpg", "caf\xE9 &#9731;.jpg");
    EXPECT_EQ(OverviewPageText({1, "show0.html", "", ""}, entries),
              OverviewPage("Overview", nav, items));
}

TEST(OverviewPageTest, ChainedPagesLinkBothWaysAboveAndBelowTheThumbnails) {
    const std::vector<OverviewEntry> entries = {{"show0501.html", "a.jpg", "a.jpg"},
                                                {"show0502.html", "b.jpg", "b.jpg"}};
    const struct {
        const char* previous;
        const char* next;
        const char* links;
    } cases[] = {
        {"", "index2.html", "<a href=\"index2.html\" rel=\"next\">Next page</a>"},
        {"index.html", "index2.html",
         "<a href=\"index.html\" rel=\"prev\">Previous page</a>"
         "<a href=\"index2.html\" rel=\"next\">Next page</a>"},
        {"index.html", "", "<a href=\"index.html\" rel=\"prev\">Previous page</a>"},
    };
    for (const auto& c : cases) {
        // The link to play leads to the first slide page of the show, show0000.html, not to the
        // first slide of this overview page.
        const std::string nav =
            std::string("<nav><a href=\"show0000.html\">Play</a>") + c.links + "</nav>";
        // The title's range comes from the first slide number and the entry count: 501 + 2 - 1 =
        // 502. A neighbour on either side is enough for the range and for the second set of links
        // below the thumbnails; a lone page has neither.
        EXPECT_EQ(OverviewPageText({501, "show0000.html", c.previous, c.next}, entries),
                  OverviewPage("Overview: slides 501 to 502", nav,
                               OverviewItem("show0501.html", "a.jpg", "a.jpg") +
                                   OverviewItem("show0502.html", "b.jpg", "b.jpg"),
                               nav));
    }
}

TEST(OverviewPageTest, AnEmptyPageStillLeadsToTheShow) {
    const std::string nav = "<nav><a href=\"show0.html\">Play</a></nav>";
    EXPECT_EQ(OverviewPageText({1, "show0.html", "", ""}, {}), OverviewPage("Overview", nav, ""));
    const std::string chained =
        "<nav><a href=\"show000.html\">Play</a><a href=\"index.html\" rel=\"prev\">Previous "
        "page</a></nav>";
    // Without entries a range would read 501 to 500, so the title is just "Overview", though the
    // page is chained and keeps its links above and below.
    EXPECT_EQ(OverviewPageText({501, "show000.html", "index.html", ""}, {}),
              OverviewPage("Overview", chained, "", chained));
}

} // namespace
} // namespace vistrelle
