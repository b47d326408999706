#include "util/TextArena.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace vistrelle {

namespace {

// Blocks start small, so a handful of texts costs little, and double up to a size whose
// unused tail is nothing beside the whole.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

} // namespace

char* TextArena::Reserve(std::size_t length) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < length) {
        const std::size_t previous = blocks_.empty() ? 0 : blocks_.back().capacity;
        std::size_t capacity = std::clamp(previous * 2, kFirstBlock, kLargestBlock);
        // A text longer than a block gets a block of its own size, which it fills: its offset
        // is 0, and no other text shares the block.
        capacity = std::max(capacity, length);
        Block block;
        block.bytes = std::make_unique_for_overwrite<char[]>(capacity);
        block.capacity = capacity;
        block.firstText = offsets_.size();
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    return block.bytes.get() + block.used;
}

std::size_t TextArena::Add(std::string_view text) {
    char* place = Reserve(text.size());
    Block& block = blocks_.back();
    if (!text.empty()) {
        std::memcpy(place, text.data(), text.size());
    }
    if (block.used > std::numeric_limits<std::uint32_t>::max()) {
        throw std::bad_alloc();
    }
    offsets_.push_back(static_cast<std::uint32_t>(block.used));
    block.used += text.size();
    return offsets_.size() - 1;
}

std::string_view TextArena::operator[](std::size_t k) const {
    // The last block whose first text is at most k.
    const auto after = std::upper_bound(
        blocks_.begin(), blocks_.end(), k,
        [](std::size_t text, const Block& block) { return text < block.firstText; });
    const Block& block = *(after - 1);
    const std::size_t offset = offsets_[k];
    // A text ends where the next one starts, or where its block's used part ends when the next
    // one went into a new block (or there is none).
    std::size_t end = block.used;
    if (k + 1 < offsets_.size() && (after == blocks_.end() || k + 1 < after->firstText)) {
        end = offsets_[k + 1];
    }
    return std::string_view(block.bytes.get() + offset, end - offset);
}

void TextArena::clear() {
    blocks_.clear();
    offsets_.clear();
}

} // namespace vistrelle
