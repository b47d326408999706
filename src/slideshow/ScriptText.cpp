#include "slideshow/ScriptText.h"

#include <cstdint>
#include <utility>

namespace vistrelle {

namespace {

void AppendEscape(std::string& script, char32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    script += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        script += kHex[(unit >> shift) & 0xF];
    }
}

void AppendCharacter(std::string& script, char32_t c) {
    const bool plain = c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '&' && c != '<' &&
                       c != '>' && c != '\'';
    if (plain) {
        script += static_cast<char>(c);
    } else if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        AppendEscape(script, 0xD800 + (v >> 10));
        AppendEscape(script, 0xDC00 + (v & 0x3FF));
    } else {
        AppendEscape(script, c);
    }
}

// The character of the reference at `text[at]` (just after its "&"), as the page's own
// writing makes them (&amp; &lt; &gt; &quot; &#N;); `length` is how much it takes after the
// "&". 0 for anything else, which the page never writes.
char32_t Reference(std::string_view text, std::size_t at, std::size_t& length) {
    static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}};
    const std::string_view rest = text.substr(at);
    for (const auto& [name, c] : kNamed) {
        if (rest.starts_with(name)) {
            length = name.size();
            return c;
        }
    }
    if (rest.starts_with('#')) {
        std::uint32_t value = 0;
        std::size_t k = 1;
        while (k < rest.size() && rest[k] >= '0' && rest[k] <= '9' && value <= 0x10FFFF) {
            value = value * 10 + static_cast<std::uint32_t>(rest[k] - '0');
            ++k;
        }
        if (k > 1 && k < rest.size() && rest[k] == ';') {
            length = k + 1;
            // As a browser reads a reference: the C1 range by the code page, and what is no
            // character at all as the replacement character.
            if (value >= 0x80 && value <= 0x9F) {
                return Windows1252Character(static_cast<unsigned char>(value));
            }
            const bool character =
                value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
            return character ? value : 0xFFFD;
        }
    }
    length = 0;
    return 0;
}

} // namespace

void AppendScriptString(std::string& script, std::string_view utf8, TextContext context) {
    // What the page would hold, read back as a browser reads the attribute.
    std::string page;
    AppendText(page, utf8, context);
    script += '"';
    for (std::size_t at = 0; at < page.size(); ++at) {
        const auto byte = static_cast<unsigned char>(page[at]);
        if (byte == '&') {
            std::size_t length = 0;
            const char32_t c = Reference(page, at + 1, length);
            if (length != 0) {
                AppendCharacter(script, c);
                at += length;
                continue;
            }
        }
        AppendCharacter(script, Windows1252Character(byte));
    }
    script += '"';
}

} // namespace vistrelle
