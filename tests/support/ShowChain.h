#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vistrelle::test {

// Whether a page of either format is a closing page.
inline bool IsClosingPage(const std::string& text) {
    return text.find("<title>END OF SLIDESHOW</title>") != std::string::npos;
}

// Follows the links from show0.html in `folder` (a picture's link, or today's "next" link);
// returns the pages on the way, the closing page last, or fails the test where the chain
// breaks or loops.
inline std::vector<std::string> FollowChain(const std::string& folder) {
    std::vector<std::string> chain;
    std::set<std::string> seen;
    const std::regex next("(?:rel=\"next\" href|<a href)=\"(show[0-9]+\\.html)\"");
    for (std::string page = "show0.html";;) {
        chain.push_back(page);
        if (!seen.insert(page).second || !Exists(folder + "/" + page)) {
            ADD_FAILURE() << "the chain breaks at " << page;
            return chain;
        }
        const std::string text = ReadFile(folder + "/" + page);
        if (IsClosingPage(text)) {
            return chain;
        }
        std::smatch match;
        if (!std::regex_search(text, match, next)) {
            ADD_FAILURE() << page << " leads nowhere";
            return chain;
        }
        page = match[1];
    }
}

} // namespace vistrelle::test
