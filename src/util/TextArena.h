#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace vistrelle {

// Many short texts (names, log lines) kept end to end in a few large blocks, with an index of
// where each starts. A text costs its own bytes plus four, however many there are, and adding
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

    std::size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }
    void clear();

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::size_t firstText = 0; // the number of the first text in it
    };

    char* Reserve(std::size_t length);

    // Every block holds at least one text, so their first texts' numbers rise block by block
    // and a text's block is found by halving the few there are.
    std::vector<Block> blocks_;
    // Per text: where it starts in its block. Blocks are at most a few megabytes but for a
    // text longer than that, which is alone in a block of its own, so four bytes reach. A deque
    // grows in fixed pieces, so the index is never copied as a whole either.
    std::deque<std::uint32_t> offsets_;
};

} // namespace vistrelle
