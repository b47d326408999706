#include "convert/CopyNames.h"

#include "util/AsciiCase.h"
#include "util/Utf8.h"

namespace vistrelle {

namespace {

// The longest start of `text` of at most `bytes` bytes that does not split a UTF-8 character.
std::string_view CutUtf8(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) {
        --bytes;
    }
    return text.substr(0, bytes);
}

} // namespace

std::string CopyNames::Folded(std::string_view name) {
    return FoldedAscii(name);
}

std::string CopyNames::Takeable(std::string_view name) {
    std::string takeable(name);
    for (std::size_t k = 0; k < takeable.size();) {
        char& c = takeable[k];
        // These disks keep names in UTF-16: a byte that starts no character (a name written
        // in Latin-1, say) has none to stand for.
        const std::size_t length = DecodeUtf8(std::string_view(takeable).substr(k)).length;
        if (length == 0 || static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\"*:<>?\\|").find(c) != std::string_view::npos) {
            c = '_';
        }
        k += length == 0 ? 1 : length;
    }
    for (auto end = takeable.rbegin(); end != takeable.rend() && (*end == '.' || *end == ' ');
         ++end) {
        *end = '_';
    }
    return takeable;
}

std::string CopyNames::Claim(std::string_view name,
                             const std::function<bool(const std::string&)>& blocked,
                             std::size_t maxBytes) {
    const auto dot = name.find_last_of('.');
    const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    // A name the target cannot hold (255 UTF-16 units on exFAT or NTFS can be far more than
    // 255 bytes of UTF-8) is shortened as the names made free are.
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
    std::string candidate(name);
    if (maxBytes > 0 && name.size() > maxBytes) {
        candidate = std::string(CutUtf8(
                        stem, maxBytes > extension.size() ? maxBytes - extension.size() : 0)) +
                    std::string(extension);
    }
    for (unsigned number = 2;; ++number) {
        if (!used_.contains(Folded(candidate)) && !(blocked && blocked(candidate))) {
            used_.insert(Folded(candidate));
            return candidate;
        }
        const std::string suffix = " (" + std::to_string(number) + ")";
        std::string_view kept = stem;
        if (maxBytes > 0 && stem.size() + suffix.size() + extension.size() > maxBytes) {
            const std::size_t fixed = suffix.size() + extension.size();
            kept = CutUtf8(stem, maxBytes > fixed ? maxBytes - fixed : 0);
        }
        candidate = std::string(kept) + suffix + std::string(extension);
    }
}

} // namespace vistrelle
