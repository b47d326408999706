#pragma once

// Names kept in the program's own record files, one entry a line: names are outside input, so
// a tab, a line end or any other control character in one must not end its field or its line.
// Those and "%" are written as "%" and two lower-case hex digits.

#include <string>
#include <string_view>

namespace vistrelle {

inline void AppendLineEscaped(std::string& line, std::string_view name) {
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '%') {
            line += '%';
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        } else {
            line += c;
        }
    }
}

// The name back; false when `text` holds a "%" without two hex digits after it.
inline bool LineUnescaped(std::string_view text, std::string& name) {
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    name.clear();
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '%') {
            name += text[k];
            continue;
        }
        if (k + 2 >= text.size() || digit(text[k + 1]) < 0 || digit(text[k + 2]) < 0) {
            return false;
        }
        name += static_cast<char>(digit(text[k + 1]) * 16 + digit(text[k + 2]));
        k += 2;
    }
    return true;
}

} // namespace vistrelle
