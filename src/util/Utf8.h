#pragma once

// The one UTF-8 decoder of the program: the page text, the terminal's escaping and the
// Windows wide conversion all read names through it, so they agree on what a well-formed
// sequence is (no overlong forms, nothing past U+10FFFF, no lead bytes C0, C1, F5 to FF).

#include <cstddef>
#include <string_view>

namespace vistrelle {

// Whether a sequence that encodes U+D800 to U+DFFF counts. Windows file names may hold lone
// surrogates, carried through UTF-8 as their own three-byte sequences (as WTF-8 does); in any
// other text they are not characters.
enum class Surrogates { Refused, Allowed };

struct Utf8Sequence {
    char32_t value = 0;
    std::size_t length = 0; // 0: the first byte starts no well-formed sequence
};

// The character at the start of `text` (which is not empty) and its length in bytes.
constexpr Utf8Sequence DecodeUtf8(std::string_view text,
                                  Surrogates surrogates = Surrogates::Refused) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return {};
    }
    if (extra >= text.size()) {
        return {};
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u) {
            return {};
        }
        value = (value << 6) | (byte(k) & 0x3Fu);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < minimum || value > 0x10FFFF || (surrogate && surrogates == Surrogates::Refused)) {
        return {};
    }
    return {value, extra + 1};
}

} // namespace vistrelle
