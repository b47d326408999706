#include "util/TextArena.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vistrelle {

namespace {

// Blocks start small, so a handful of texts costs little, and double up to a size whose
// unused tail is nothing beside the whole.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

constexpr unsigned kOffsetBits = 40;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;

} // namespace

char* TextArena::Reserve(std::size_t length) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < length) {
        const std::size_t previous = blocks_.empty() ? 0 : blocks_.back().capacity;
        std::size_t capacity = std::clamp(previous * 2, kFirstBlock, kLargestBlock);
        // A text longer than a block gets a block of its own size.
        capacity = std::max(capacity, length);
        if (length > kOffsetMask || blocks_.size() >= (std::uint64_t{1} << (64 - kOffsetBits))) {
            throw std::bad_alloc();
        }
        Block block;
        block.bytes = std::make_unique_for_overwrite<char[]>(capacity);
        block.capacity = capacity;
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
    starts_.push_back((std::uint64_t{blocks_.size() - 1} << kOffsetBits) | block.used);
    block.used += text.size();
    return starts_.size() - 1;
}

std::string_view TextArena::operator[](std::size_t k) const {
    const std::uint64_t start = starts_[k];
    const std::size_t blockNumber = static_cast<std::size_t>(start >> kOffsetBits);
    const std::size_t offset = static_cast<std::size_t>(start & kOffsetMask);
    const Block& block = blocks_[blockNumber];
    // A text ends where the next one starts, or where its block's used part ends when the next
    // one went into a new block (or there is none).
    std::size_t end = block.used;
    if (k + 1 < starts_.size() && (starts_[k + 1] >> kOffsetBits) == blockNumber) {
        end = static_cast<std::size_t>(starts_[k + 1] & kOffsetMask);
    }
    return std::string_view(block.bytes.get() + offset, end - offset);
}

void TextArena::clear() {
    blocks_.clear();
    starts_.clear();
}

} // namespace vistrelle
