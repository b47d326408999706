#include "cli/TerminalText.h"

#include "util/PathText.h"
#include "util/Utf8.h"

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
    const Utf8Sequence sequence = DecodeUtf8(rest);
    const bool c1 = sequence.value >= 0x80 && sequence.value <= 0x9F;
    return c1 ? 0 : sequence.length;
}

} // namespace

std::string EscapeForTerminal(std::string_view line) {
    std::string text;
    text.reserve(line.size());
    for (std::size_t k = 0; k < line.size();) {
        const auto c = static_cast<unsigned char>(line[k]);
        if (c >= 0x20 && c < 0x7F) {
            // Where the backslash is the folder separator (Windows), a console shows it as it
            // is and every path is full of it.
            if (c == '\\' && kSeparator != '\\') {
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
