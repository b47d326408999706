#pragma once

// Letter case as the program ignores it in file names and extensions: A to Z become a to z,
// every other byte (UTF-8 included) stays as it is, whatever the locale.

#include <string>
#include <string_view>

namespace vistrelle {

constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline std::string FoldedAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = FoldAscii(c);
    }
    return folded;
}

} // namespace vistrelle
