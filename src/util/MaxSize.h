#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vistrelle {

// The longest edge of a web-ready picture or clip, as the setting txtMaxSize gives it: a whole
// number of pixels, written plainly (no sign, space or exponent), within these bounds.
inline constexpr std::uint32_t kSmallestMaxSize = 16;
inline constexpr std::uint32_t kLargestMaxSize = 65535;

inline std::optional<std::uint32_t> ParseMaxSize(std::string_view text) {
    std::uint32_t pixels = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), pixels);
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() ||
        pixels < kSmallestMaxSize || pixels > kLargestMaxSize) {
        return std::nullopt;
    }
    return pixels;
}

// What is wrong with `text`, said after the setting's name or flag.
inline std::string MaxSizeProblem(std::string_view text) {
    return "must be a number of pixels from " + std::to_string(kSmallestMaxSize) + " to " +
           std::to_string(kLargestMaxSize) + ", not \"" + std::string(text) + "\"";
}

} // namespace vistrelle
