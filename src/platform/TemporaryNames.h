#pragma once

// The names both platform layers give their temporary files, so that what a run killed
// half-way left behind is known for what it is.

#include <cstddef>
#include <string_view>

namespace vistrelle::platform {

// Temporary names are hidden, of one fixed length whatever the target's name (a long name
// must not fail for the temporary's sake), and of one pattern, so that what a run killed
// half-way left behind can be known for what it is and removed: ".vistrelle-" followed by
// eight hexadecimal digits of the process and eight of a counter, then ".tmp".
inline constexpr std::string_view kTemporaryPrefix = ".vistrelle-";
inline constexpr std::string_view kTemporarySuffix = ".tmp";
inline constexpr std::size_t kTemporaryNameLength =
    kTemporaryPrefix.size() + 8 + 1 + 8 + kTemporarySuffix.size();

inline bool IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryNameLength ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) {
        return false;
    }
    const std::string_view digits = name.substr(kTemporaryPrefix.size(), 17);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const char c = digits[k];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (k == 8 ? c != '-' : !hex) {
            return false;
        }
    }
    return true;
}

} // namespace vistrelle::platform
