#pragma once

#include <string_view>

namespace vistrelle {

// A text field as the build reads it: without the spaces around it (only the space character;
// a tab or a line break stays).
constexpr std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace vistrelle
