/*
 * Keeps the names given out in one run in folded form, and numbers a name until it is neither used
 * nor blocked.
 */
#include "slideshow/CopyNames.h"

namespace vistrelle {

std::string CopyNames::Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        // Only A to Z are folded, so "É" and "é" count as different names.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return folded;
}

std::string CopyNames::Claim(std::string_view name,
                             const std::function<bool(const std::string&)>& blocked) {
    const auto dot = name.find_last_of('.');
    const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
    std::string candidate(name);
    for (unsigned number = 2;; ++number) {
        if (!used_.contains(Folded(candidate)) && !(blocked && blocked(candidate))) {
            used_.insert(Folded(candidate));
            return candidate;
        }
        // Built from the original stem, so numbers never pile up; "a.tar.gz" becomes "a.tar
        // (2).gz".
        candidate =
            std::string(stem) + " (" + std::to_string(number) + ")" + std::string(extension);
    }
}

} // namespace vistrelle
