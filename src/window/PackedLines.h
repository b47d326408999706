#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle {

// A log's lines kept compressed, for a window that shows a million of them. Lines go end to
// end into a block of a few kilobytes; a full block is sealed, and packed (zlib at its fastest
// level, about an eighth of a log's text) when PackWaiting is asked to, a few blocks at a
// time, so that a burst of lines never costs a frame. Only a block being read is unpacked
// again, into a small cache; the newest lines, in the open block, are never packed. A line
// costs two bytes of index beside its share of the packed text.
class PackedLines {
public:
    PackedLines();
    ~PackedLines();
    PackedLines(const PackedLines&) = delete;
    PackedLines& operator=(const PackedLines&) = delete;

    void Add(std::string_view line);

    // Packs up to `blocks` of the sealed blocks not yet packed, oldest first; returns how many
    // are still waiting.
    std::size_t PackWaiting(std::size_t blocks);

    // Line `k` (the first is 0). The view is valid until the next call of Line, Add or
    // PackWaiting.
    std::string_view Line(std::size_t k) const;

    std::size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }

    // The bytes the text takes as kept: the packed blocks, the waiting ones and the open one.
    std::size_t KeptBytes() const;

private:
    struct Block {
        std::string bytes; // packed, or as written while waiting (or where packing failed)
        bool packed = false;
        std::size_t firstLine = 0; // the number of the first line in it
        std::size_t rawSize = 0;
    };
    class Zlib;

    void Seal();
    // The unpacked text of sealed block `b`.
    const std::string& Unpacked(std::size_t b) const;

    std::vector<Block> sealed_;
    std::size_t firstWaiting_ = 0; // the oldest sealed block not yet packed
    std::string open_;             // the block being filled, as written
    std::size_t openFirst_ = 0;
    // Per line: where it starts in its block. A block is sealed before a line would start past
    // its size, and a line longer than a block is the only one in it, so two bytes reach.
    std::deque<std::uint16_t> offsets_;
    std::unique_ptr<Zlib> zlib_; // made once: a new stream costs more than packing a block

    struct Cached {
        std::size_t block = SIZE_MAX;
        std::string text;
    };
    mutable Cached cache_[2];
    mutable std::size_t nextCache_ = 0;
};

} // namespace vistrelle
