#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace vistrelle {

// Many short texts (names, log lines) kept end to end in a few large blocks, with an index of
// where each starts. A text costs its own bytes plus eight, however many there are, and adding
// one never moves the texts already there: no block is ever reallocated or copied, so adding
// costs the same for the millionth text as for the first.
class TextArena {
public:
    TextArena() = default;
    TextArena(TextArena&& other) noexcept = default;
    TextArena& operator=(TextArena&& other) noexcept = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // Adds `text` as the last one; returns its number (the first is 0).
    std::size_t Add(std::string_view text);

    // Text `k`; valid until the arena is cleared or destroyed.
    std::string_view operator[](std::size_t k) const;

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    void clear();

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    char* Reserve(std::size_t length);

    std::vector<Block> blocks_;
    // Per text: its block in the upper bits, its offset in the block in the lower ones. A deque
    // grows in fixed pieces, so the index is never copied as a whole either.
    std::deque<std::uint64_t> starts_;
};

} // namespace vistrelle
