#include "fuzz/PageRules.h"

#include "fuzz/PageDecode.h"

#include <cstdio>
#include <cstdlib>

namespace vistrelle::fuzz {

[[noreturn]] void Fail(std::string_view what, std::string_view page) {
    std::fprintf(stderr, "page check failed: %.*s\npage (%zu bytes):\n", int(what.size()),
                 what.data(), page.size());
    for (const char c : page) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            std::fputc(byte, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", byte);
        }
    }
    std::fputc('\n', stderr);
    std::abort();
}

void Require(bool ok, std::string_view what, std::string_view page) {
    if (!ok) {
        Fail(what, page);
    }
}

std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Every byte a defined windows-1252 character, and CR and LF only as a CR LF pair.
void RequireWindows1252Lines(std::string_view page) {
    for (std::size_t at = 0; at < page.size(); ++at) {
        const auto byte = static_cast<unsigned char>(page[at]);
        const bool undefined =
            byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        Require(!undefined, "a byte that windows-1252 does not define", page);
        if (byte == '\r') {
            Require(at + 1 < page.size() && page[at + 1] == '\n', "a CR without its LF", page);
        } else if (byte == '\n') {
            Require(at > 0 && page[at - 1] == '\r', "an LF without its CR", page);
        } else {
            Require((byte >= 0x20 && byte != 0x7F) || byte == '\t', "a control character", page);
        }
    }
}

// The texts between `literals`, which must make up the rest of `page` in order; each text ends
// where the next literal first occurs.
std::optional<std::vector<std::string_view>> Between(std::string_view page,
                                                     const std::vector<std::string>& literals) {
    if (!page.starts_with(literals.front())) {
        return std::nullopt;
    }
    std::vector<std::string_view> holes;
    std::size_t at = literals.front().size();
    for (std::size_t k = 1; k < literals.size(); ++k) {
        const std::string& literal = literals[k];
        std::size_t found = 0;
        if (k + 1 == literals.size()) {
            if (page.size() < at + literal.size() || !page.ends_with(literal)) {
                return std::nullopt;
            }
            found = page.size() - literal.size();
        } else {
            found = page.find(literal, at);
            if (found == std::string_view::npos) {
                return std::nullopt;
            }
        }
        holes.push_back(page.substr(at, found - at));
        at = found + literal.size();
    }
    return holes;
}

void RequireReadsAs(std::string_view text, std::string_view name, std::string_view what,
                    std::string_view page) {
    const auto read = ReadPageText(text, false);
    Require(read.has_value(), what, page);
    Require(*read == NameCharacters(name), what, page);
}

// What a browser asks for when it finds `address` in a src attribute: the attribute's
// characters, in UTF-8 with the escapes read back (tabs and line breaks it would drop first).
void RequireAddressOf(std::string_view address, std::string_view path, std::string_view page) {
    const auto read = ReadPageText(address, true);
    Require(read.has_value(), "the picture address holds what an address must not", page);
    Require(read->find_first_of(U"\t\r\n") == std::u32string::npos,
            "the picture address holds a character a browser drops", page);
    const auto bytes = PercentDecoded(Utf8(*read));
    Require(bytes.has_value(), "a % in the picture address that escapes nothing", page);
    Require(*bytes == path, "the picture address names another file", page);
}

} // namespace vistrelle::fuzz
