#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vistrelle {

// Hands out the file names of the copies of one run, so no two copies share a name, compared
// without regard to ASCII case: the first copy of "a.jpg" keeps its name, later ones become
// "a (2).jpg", "a (3).jpg", ... A name longer than `maxBytes` loses the end of its stem
// (never a part of a character, never " (k)" or the extension).
class CopyNames {
public:
    // `blocked` may refuse a candidate for reasons of its own (a file of the run lives there).
    std::string Claim(std::string_view name,
                      const std::function<bool(const std::string&)>& blocked = {},
                      std::size_t maxBytes = 0);

    // The same text in the form Claim compares names in.
    static std::string Folded(std::string_view name);

    // `name` as every disk takes it: the characters that FAT, exFAT or NTFS (as Windows
    // writes it) refuse, each byte that is no part of a UTF-8 character, and a dot or space at
    // the end, become "_".
    static std::string Takeable(std::string_view name);

private:
    std::unordered_set<std::string> used_;
};

} // namespace vistrelle
