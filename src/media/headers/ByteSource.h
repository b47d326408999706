#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vistrelle {

// Bytes at any offset of a file, or of anything that stands in for one.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Fills `into` from `offset` on; returns how many bytes there were (fewer at the end).
    // Throws Failure when the bytes cannot be read.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
};

// Bytes held in memory, for tests and the fuzzer.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    explicit MemorySource(std::string_view bytes)
        : bytes_(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}

    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override;

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace vistrelle
