#include "slideshow/HtmlText.h"

#include "util/PathText.h"
#include "util/Utf8.h"

#include <array>
#include <cstdint>

namespace vistrelle {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The characters that windows-1252 puts at 0x80 to 0x9F (0 where the code page has none).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The windows-1252 byte for `c`, or -1 when the code page has none.
int Windows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<int>(c);
    }
    for (std::size_t k = 0; k < kHighControls.size(); ++k) {
        if (kHighControls[k] == c && c != 0) {
            return static_cast<int>(0x80 + k);
        }
    }
    return -1;
}

// Decodes one UTF-8 sequence at `at`; returns kInvalid and a length of 1 for a byte that does
// not start a well-formed sequence.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
    const Utf8Sequence sequence = DecodeUtf8(text.substr(at));
    length = sequence.length == 0 ? 1 : sequence.length;
    return sequence.length == 0 ? kInvalid : sequence.value;
}

void AppendReference(std::string& page, char32_t c) {
    page += "&#";
    page += std::to_string(static_cast<std::uint32_t>(c));
    page += ';';
}

void AppendPercent(std::string& page, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    page += '%';
    page += kHex[byte >> 4];
    page += kHex[byte & 0x0F];
}

bool IsControl(char32_t c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// Characters that need more than their own byte in this context.
bool NeedsCare(unsigned char byte, TextContext context) {
    if (byte >= 0x80 || IsControl(byte)) {
        return true;
    }
    if (context == TextContext::Setting) {
        return false;
    }
    switch (byte) {
    case '&':
    case '<':
    case '>':
    case '"':
        return true;
    case '%':
    case '#':
    case '?':
    case '\t': // a browser drops tabs from an address, so it would ask for another file
        return context == TextContext::Address;
    case '\\':
        return context == TextContext::Address && kSeparator != '\\';
    default:
        return false;
    }
}

} // namespace

char32_t Windows1252Character(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

void AppendText(std::string& page, std::string_view utf8, TextContext context) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        // Copy the run of plain characters in one go.
        std::size_t plain = at;
        while (plain < utf8.size() &&
               !NeedsCare(static_cast<unsigned char>(utf8[plain]), context)) {
            ++plain;
        }
        page.append(utf8.substr(at, plain - at));
        at = plain;
        if (at == utf8.size()) {
            break;
        }
        std::size_t length = 1;
        const char32_t c = Decode(utf8, at, length);
        const auto byte = static_cast<unsigned char>(utf8[at]);
        at += length;
        if (c == kInvalid) {
            if (context == TextContext::Address) {
                AppendPercent(page, byte);
            } else {
                AppendReference(page, 0xFFFD);
            }
            continue;
        }
        if (IsControl(c)) {
            if (context == TextContext::Address) {
                AppendPercent(page, static_cast<unsigned char>(c));
            } else {
                AppendReference(page, c == 0 ? 0xFFFD : c);
            }
            continue;
        }
        if (context == TextContext::Address && c >= 0x80 && c <= 0x9F) {
            // A browser reads &#128; to &#159; as the windows-1252 characters of those bytes,
            // which would name another file; the escaped UTF-8 bytes name this one.
            for (std::size_t k = at - length; k < at; ++k) {
                AppendPercent(page, static_cast<unsigned char>(utf8[k]));
            }
            continue;
        }
        switch (c) {
        case '&':
            page += "&amp;";
            continue;
        case '<':
            page += "&lt;";
            continue;
        case '>':
            page += "&gt;";
            continue;
        case '"':
            page += "&quot;";
            continue;
        case '%':
        case '#':
        case '?':
        case '\\':
        case '\t':
            AppendPercent(page, static_cast<unsigned char>(c));
            continue;
        default:
            break;
        }
        if (c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] != 0) {
            // A C1 control. HTML reads &#128; to &#159; as the windows-1252 characters of
            // those bytes ("c1&#133;x.jpg" shows as "c1…x.jpg", naming another file), and no
            // reference gives the control itself: it is shown as the character that stands
            // for one a page cannot hold, as a byte that is no UTF-8 is. The five that
            // windows-1252 leaves undefined are read as themselves.
            AppendReference(page, 0xFFFD);
            continue;
        }
        const int code = Windows1252(c);
        if (code >= 0) {
            page += static_cast<char>(code);
        } else {
            AppendReference(page, c);
        }
    }
}

} // namespace vistrelle
