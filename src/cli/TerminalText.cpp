#include "cli/TerminalText.h"

#include <cstdio>

namespace vistrelle {

namespace {

void AppendOctal(std::string& text, unsigned char byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\%03o", byte);
    text += escape;
}

// The length of the valid UTF-8 sequence at the start of `rest` that encodes a character
// other than a C1 control; 0 when there is none.
std::size_t PrintableSequence(std::string_view rest) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(rest[k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (rest.size() < length) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1 = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1 || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

} // namespace

std::string EscapeForTerminal(std::string_view line) {
    std::string text;
    text.reserve(line.size());
    for (std::size_t k = 0; k < line.size();) {
        const auto c = static_cast<unsigned char>(line[k]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\') {
                text += '\\';
            }
            text += static_cast<char>(c);
            ++k;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = PrintableSequence(line.substr(k))) {
                text.append(line.substr(k, length));
                k += length;
                continue;
            }
        }
        switch (c) {
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            AppendOctal(text, c);
        }
        ++k;
    }
    return text;
}

} // namespace vistrelle
