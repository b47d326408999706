/*
 * Serves small pieces of a byte source out of a cached window and charges each load of that window
 * to a byte budget. Read checks the range against the size taken at construction, then tries the
 * window, and only then goes to the source.
 */
#include "media/headers/HeaderReader.h"

#include <algorithm>

namespace vistrelle {

namespace {

// Read from the file at a time; headers mostly lie within a few of these.
constexpr std::size_t kWindow = 4096;

} // namespace

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
    if (offset >= bytes_.size()) {
        return 0;
    }
    const std::size_t count =
        std::min<std::uint64_t>(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
    return count;
}

HeaderReader::HeaderReader(ByteSource& source, std::uint64_t budget)
    : source_(source), size_(source.Size()), budgetLeft_(budget) {}

std::span<const std::uint8_t> HeaderReader::Read(std::uint64_t offset, std::size_t count) {
    if (count > kLargestPiece || offset > size_ || count > size_ - offset) {
        return {};
    }
    // A piece wholly inside the window costs no budget.
    if (offset >= windowStart_ && offset - windowStart_ <= window_.size() &&
        count <= window_.size() - (offset - windowStart_)) {
        return std::span<const std::uint8_t>(window_).subspan(
            static_cast<std::size_t>(offset - windowStart_), count);
    }
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, kWindow), size_ - offset));
    // A full window may be over the budget while the piece itself is not: with 100 bytes left and
    // 8 asked for, a window of 100 is read.
    if (wanted > budgetLeft_) {
        if (count > budgetLeft_) {
            budgetSpent_ = true;
            return {};
        }
    }
    const std::size_t reading =
        static_cast<std::size_t>(std::min<std::uint64_t>(wanted, budgetLeft_));
    window_.resize(reading);
    windowStart_ = offset;
    const std::size_t got = source_.ReadAt(offset, window_);
    window_.resize(got);
    // The bytes asked for are charged even if fewer arrive, so a source that falls short still
    // uses up the budget.
    budgetLeft_ -= reading;
    spent_ += reading;
    if (got < count) {
        return {}; // the file is shorter than it said
    }
    return std::span<const std::uint8_t>(window_).first(count);
}

} // namespace vistrelle
