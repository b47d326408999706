/*
 * Turns two kinds of bytes into code points so that they can be compared: a piece of a page, and
 * the file name it was built from. The page side resolves references and windows-1252 bytes and
 * gives up with nothing on what it does not accept, while the name side never fails and puts
 * U+FFFD in place of bad bytes. Both use the same table for 0x80 to 0x9F. For an address, the
 * characters go on through the UTF-8 writer and then the percent decoder, which gives back the
 * bytes of a path. No state is kept between calls.
 */
#include "fuzz/PageDecode.h"

#include <array>
#include <cstdint>

namespace vistrelle::fuzz {

namespace {

// windows-1252 at 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char32_t, 32> kHigh = {
    U'\u20AC', 0,         U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', 0,         U'\u017D', 0,
    0,         U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', 0,         U'\u017E', U'\u0178',
};

// The character of a numeric reference as a browser reads it.
char32_t BrowserReference(std::uint32_t value) {
    // Zero, surrogates and values past U+10FFFF are no characters, so they become U+FFFD.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return U'\uFFFD';
    }
    // &#150; is 0x96, entry 22 of the table, and so reads as U+2013. The five undefined values
    // keep their own number.
    if (value >= 0x80 && value <= 0x9F && kHigh[value - 0x80] != 0) {
        return kHigh[value - 0x80];
    }
    return value;
}

// Reads "&...;" at the start of `text`; the length read is stored in `length`.
std::optional<char32_t> Reference(std::string_view text, bool asBrowser, std::size_t& length) {
    // The semicolon is part of each name, so "&amp" without it matches nothing here.
    static constexpr std::array<std::pair<std::string_view, char32_t>, 4> kNamed = {{
        {"&amp;", U'&'},
        {"&lt;", U'<'},
        {"&gt;", U'>'},
        {"&quot;", U'"'},
    }};
    for (const auto& [name, c] : kNamed) {
        if (text.starts_with(name)) {
            length = name.size();
            return c;
        }
    }
    if (!text.starts_with("&#")) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    std::size_t at = 2;
    // Stopping at index 10 allows eight digits at most, so the value stays below 100,000,000 and
    // cannot overflow. A ninth digit then fails the semicolon test below.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at < 10) {
        value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
        ++at;
    }
    // Still being at index 2 means no digit was read, as in "&#;".
    if (at == 2 || at >= text.size() || text[at] != ';') {
        return std::nullopt;
    }
    length = at + 1;
    // Without the browser's reading the number is passed on as it stands, even when it is no valid
    // character.
    return asBrowser ? BrowserReference(value) : static_cast<char32_t>(value);
}

// The default range is that of any continuation byte; the second byte after some lead bytes needs
// a narrower one.
bool Continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0.
std::size_t WellFormedLength(std::string_view bytes) {
    // Reading past the end gives 0, which is no continuation byte, so a sequence cut short counts
    // as malformed. Empty input would give length 1, so the caller must pass at least one byte.
    const auto b = [&](std::size_t k) {
        return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0;
    };
    const unsigned char lead = b(0);
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 could start only overlong forms of ASCII, so they fall through to 0, as does a
    // stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return Continuation(b(1)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0 a lower second byte would be an overlong form; after 0xED a higher one would
        // encode a surrogate.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return Continuation(b(1), low, high) && Continuation(b(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After 0xF0 a lower second byte would be overlong; after 0xF4 a higher one would pass
        // U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return Continuation(b(1), low, high) && Continuation(b(2)) && Continuation(b(3)) ? 4 : 0;
    }
    return 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::u32string> ReadPageText(std::string_view text, bool asBrowser) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '&') {
            std::size_t length = 0;
            const auto c = Reference(text.substr(at), asBrowser, length);
            if (!c) {
                return std::nullopt;
            }
            out += *c;
            at += length;
            continue;
        }
        if (byte == '"' || byte == '<' || byte == '>' || (byte < 0x20 && byte != '\t') ||
            byte == 0x7F) {
            return std::nullopt;
        }
        // From 0xA0 up, as in ASCII, the windows-1252 byte equals its code point, so just this
        // range needs the table.
        if (byte >= 0x80 && byte <= 0x9F) {
            if (kHigh[byte - 0x80] == 0) {
                return std::nullopt;
            }
            out += kHigh[byte - 0x80];
        } else {
            out += static_cast<char32_t>(byte);
        }
        ++at;
    }
    return out;
}

std::u32string NameCharacters(std::string_view bytes) {
    std::u32string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = WellFormedLength(bytes.substr(at));
        // Moving on by one byte gives each bad byte its own U+FFFD: E2 82 41 becomes two of them
        // and then "A". A zero byte is well-formed UTF-8, so it needs a test of its own.
        if (length == 0 || bytes[at] == '\0') {
            out += U'\uFFFD';
            ++at;
            continue;
        }
        const auto b = [&](std::size_t k) {
            return static_cast<char32_t>(static_cast<unsigned char>(bytes[at + k]));
        };
        // The shift strips the length marker from the lead byte. For E2 82 AC the mask is 0x0F,
        // leaving 2, and the loop makes 0x82 and then 0x20AC.
        char32_t c = length == 1 ? b(0) : b(0) & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (b(k) & 0x3F);
        }
        // A C1 control that a reference would turn into a windows-1252 character.
        if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] != 0) {
            c = U'\uFFFD';
        }
        out += c;
        at += length;
    }
    return out;
}

// The input must hold code points up to U+10FFFF; neither that nor surrogates are checked here.
std::string Utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            out += text[at];
            continue;
        }
        // Both digits must lie inside the text, so "a%4" gives nothing.
        if (at + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexDigit(text[at + 1]);
        const int low = HexDigit(text[at + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the %.
        at += 2;
    }
    return out;
}

} // namespace vistrelle::fuzz
