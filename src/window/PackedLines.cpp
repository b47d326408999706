#include "window/PackedLines.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <utility>
#include <zlib.h>

namespace vistrelle {

namespace {

// Small enough to pack or unpack in a small part of a frame, large enough for zlib to find the
// repeats of a log's lines (one line's file name is much like the last one's).
constexpr std::size_t kBlockSize = 16 * 1024;
static_assert(kBlockSize <= 65536, "offsets are kept in two bytes");

} // namespace

// One stream each way, reset for every block.
class PackedLines::Zlib {
public:
    Zlib() {
        packReady_ = deflateInit(&pack_, Z_BEST_SPEED) == Z_OK;
        unpackReady_ = inflateInit(&unpack_) == Z_OK;
    }
    ~Zlib() {
        if (packReady_) {
            deflateEnd(&pack_);
        }
        if (unpackReady_) {
            inflateEnd(&unpack_);
        }
    }
    Zlib(const Zlib&) = delete;
    Zlib& operator=(const Zlib&) = delete;

    // `text` packed into `out`; false when it cannot be (no memory for the stream).
    bool Pack(std::string_view text, std::string& out) {
        if (!packReady_ || deflateReset(&pack_) != Z_OK) {
            return false;
        }
        out.resize(deflateBound(&pack_, static_cast<uLong>(text.size())));
        pack_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        pack_.avail_in = static_cast<uInt>(text.size());
        pack_.next_out = reinterpret_cast<Bytef*>(out.data());
        pack_.avail_out = static_cast<uInt>(out.size());
        if (deflate(&pack_, Z_FINISH) != Z_STREAM_END) {
            return false;
        }
        out.resize(out.size() - pack_.avail_out);
        return true;
    }

    // `packed` unpacked into `out`, which is `size` bytes long.
    bool Unpack(std::string_view packed, std::size_t size, std::string& out) {
        if (!unpackReady_ || inflateReset(&unpack_) != Z_OK) {
            return false;
        }
        out.resize(size);
        unpack_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        unpack_.avail_in = static_cast<uInt>(packed.size());
        unpack_.next_out = reinterpret_cast<Bytef*>(out.data());
        unpack_.avail_out = static_cast<uInt>(out.size());
        return inflate(&unpack_, Z_FINISH) == Z_STREAM_END && unpack_.avail_out == 0;
    }

private:
    z_stream pack_{};
    z_stream unpack_{};
    bool packReady_ = false;
    bool unpackReady_ = false;
};

PackedLines::PackedLines() : zlib_(std::make_unique<Zlib>()) {}
PackedLines::~PackedLines() = default;

void PackedLines::Add(std::string_view line) {
    if (!open_.empty() && open_.size() + line.size() > kBlockSize) {
        Seal();
    }
    if (open_.capacity() < kBlockSize) {
        open_.reserve(kBlockSize);
    }
    offsets_.push_back(static_cast<std::uint16_t>(open_.size()));
    open_.append(line);
}

void PackedLines::Seal() {
    Block block;
    block.firstLine = openFirst_;
    block.rawSize = open_.size();
    block.bytes = std::exchange(open_, std::string());
    sealed_.push_back(std::move(block));
    openFirst_ = offsets_.size();
}

std::size_t PackedLines::PackWaiting(std::size_t blocks) {
    std::string packed;
    for (; blocks > 0 && firstWaiting_ < sealed_.size(); --blocks, ++firstWaiting_) {
        Block& block = sealed_[firstWaiting_];
        // Kept as written where packing gains nothing or there is no memory for it.
        if (zlib_->Pack(block.bytes, packed) && packed.size() < block.bytes.size()) {
            block.bytes.assign(packed);
            block.bytes.shrink_to_fit();
            block.packed = true;
        }
    }
    return sealed_.size() - firstWaiting_;
}

const std::string& PackedLines::Unpacked(std::size_t b) const {
    for (const Cached& cached : cache_) {
        if (cached.block == b) {
            return cached.text;
        }
    }
    Cached& slot = cache_[nextCache_];
    nextCache_ = (nextCache_ + 1) % std::size(cache_);
    const Block& block = sealed_[b];
    slot.block = SIZE_MAX;
    if (!zlib_->Unpack(block.bytes, block.rawSize, slot.text)) {
        // Only memory running out can keep a block the program packed itself from unpacking.
        throw std::bad_alloc();
    }
    slot.block = b;
    return slot.text;
}

std::string_view PackedLines::Line(std::size_t k) const {
    const std::size_t start = offsets_[k];
    if (k >= openFirst_) {
        const std::size_t end = k + 1 < offsets_.size() ? offsets_[k + 1] : open_.size();
        return std::string_view(open_).substr(start, end - start);
    }
    // The last sealed block whose first line is at most k.
    const auto after = std::upper_bound(
        sealed_.begin(), sealed_.end(), k,
        [](std::size_t line, const Block& block) { return line < block.firstLine; });
    const auto b = static_cast<std::size_t>(after - sealed_.begin()) - 1;
    const std::size_t nextFirst = after == sealed_.end() ? openFirst_ : after->firstLine;
    const Block& block = sealed_[b];
    const std::string& text = block.packed ? Unpacked(b) : block.bytes;
    const std::size_t end = k + 1 < nextFirst ? offsets_[k + 1] : text.size();
    return std::string_view(text).substr(start, end - start);
}

std::size_t PackedLines::KeptBytes() const {
    std::size_t bytes = open_.size();
    for (const Block& block : sealed_) {
        bytes += block.bytes.size();
    }
    return bytes;
}

} // namespace vistrelle
