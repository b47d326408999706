#pragma once

#include "media/headers/ByteSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vistrelle {

// Reads a file's header in pieces, within a budget of bytes: once the budget is spent, or
// when a piece lies beyond the end, Read gives nothing and the reader of the format stops.
// Pieces come through a small window, so the many little reads of a walk over boxes cost few
// reads of the file.
class HeaderReader {
public:
    HeaderReader(ByteSource& source, std::uint64_t budget);

    std::uint64_t Size() const { return size_; }

    // `count` bytes from `offset` (at most kLargestPiece), valid until the next Read; empty
    // when the file has fewer there or the budget is spent.
    std::span<const std::uint8_t> Read(std::uint64_t offset, std::size_t count);

    // Lowers the budget to `budget` bytes in all, counting what was read already: a picture
    // is read on through the window its first bytes came in.
    void LimitBudget(std::uint64_t budget) {
        const std::uint64_t left = budget > spent_ ? budget - spent_ : 0;
        budgetLeft_ = std::min(budgetLeft_, left);
    }

    // Whether a Read was refused because the budget was spent.
    bool BudgetSpent() const { return budgetSpent_; }

    static constexpr std::size_t kLargestPiece = 1 << 16;

private:
    ByteSource& source_;
    std::uint64_t size_;
    std::uint64_t budgetLeft_;
    std::uint64_t spent_ = 0;
    bool budgetSpent_ = false;
    std::uint64_t windowStart_ = 0;
    std::vector<std::uint8_t> window_;
};

// Numbers in the byte orders files use. The callers make sure `at` + the width fits.
inline std::uint16_t Be16(std::span<const std::uint8_t> b, std::size_t at = 0) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
inline std::uint32_t Be24(std::span<const std::uint8_t> b, std::size_t at = 0) {
    return std::uint32_t{b[at]} << 16 | std::uint32_t{b[at + 1]} << 8 | b[at + 2];
}
inline std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at = 0) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
inline std::uint64_t Be64(std::span<const std::uint8_t> b, std::size_t at = 0) {
    return std::uint64_t{Be32(b, at)} << 32 | Be32(b, at + 4);
}
inline std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at = 0) {
    return static_cast<std::uint16_t>(b[at + 1] << 8 | b[at]);
}
inline std::uint32_t Le24(std::span<const std::uint8_t> b, std::size_t at = 0) {
    return std::uint32_t{b[at + 2]} << 16 | std::uint32_t{b[at + 1]} << 8 | b[at];
}
inline std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at = 0) {
    return std::uint32_t{b[at + 3]} << 24 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 1]} << 8 | b[at];
}

// The four bytes at `at` as text ("moov", "avc1").
inline std::string_view FourCc(std::span<const std::uint8_t> b, std::size_t at = 0) {
    return {reinterpret_cast<const char*>(b.data() + at), 4};
}

// a + b, or nothing when it would pass the largest 64-bit number: sizes in a file are never
// trusted to add up.
inline bool AddWithin(std::uint64_t a, std::uint64_t b, std::uint64_t& sum) {
    if (b > UINT64_MAX - a) {
        return false;
    }
    sum = a + b;
    return true;
}

} // namespace vistrelle
