#pragma once

// Only for the Windows platform layer: UTF-8 inside the program, UTF-16 at the system's
// boundary. Windows file names are sequences of 16-bit units that need not be valid UTF-16;
// a lone surrogate is carried through UTF-8 as its own three-byte sequence (as WTF-8 does), so
// a name read from a folder always converts back to the name that opens the file.

#include "util/Utf8.h"

#include <string>
#include <string_view>

namespace vistrelle::platform::win32 {

inline std::wstring Wide(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Sequence sequence = DecodeUtf8(utf8.substr(at), Surrogates::Allowed);
        if (sequence.length == 0) {
            // Not UTF-8 at all: the replacement character, one byte at a time.
            wide += static_cast<wchar_t>(0xFFFD);
            ++at;
            continue;
        }
        at += sequence.length;
        char32_t value = sequence.value;
        if (value >= 0x10000) {
            value -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (value >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (value & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(value); // a lone surrogate comes back as itself
        }
    }
    return wide;
}

inline std::string Utf8(std::wstring_view wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t at = 0; at < wide.size(); ++at) {
        char32_t value = static_cast<char16_t>(wide[at]);
        if (value >= 0xD800 && value <= 0xDBFF && at + 1 < wide.size()) {
            const char32_t low = static_cast<char16_t>(wide[at + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                ++at;
            }
        }
        if (value < 0x80) {
            utf8 += static_cast<char>(value);
        } else if (value < 0x800) {
            utf8 += static_cast<char>(0xC0 | (value >> 6));
            utf8 += static_cast<char>(0x80 | (value & 0x3F));
        } else if (value < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (value >> 12));
            utf8 += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (value & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (value >> 18));
            utf8 += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (value & 0x3F));
        }
    }
    return utf8;
}

} // namespace vistrelle::platform::win32
