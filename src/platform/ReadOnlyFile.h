#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vistrelle::platform {

// A regular file opened for reading pieces of it at any offset: what reading a media file's
// header needs. A path of any length is taken, as ReadDirectory takes one.
class ReadOnlyFile {
public:
    enum class Links { Followed, Refused };

    // Opens the file at `path`, following links unless they are refused (a link then fails,
    // saying so). Something that is not a regular file (a folder, a FIFO, a device) is never
    // waited on: it fails, saying what it is. Throws Failure.
    explicit ReadOnlyFile(const std::string& path, Links links = Links::Followed);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The size when the file was opened.
    std::uint64_t Size() const { return size_; }
    // Its modification time then, in nanoseconds since 1970.
    std::int64_t Modified() const { return modified_; }

    // Fills `into` from `offset` on; returns how many bytes there were (fewer at the end).
    // Throws Failure.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into);

private:
    std::string path_;
    std::intptr_t handle_ = -1; // the system's own handle
    std::uint64_t size_ = 0;
    std::int64_t modified_ = 0;
};

} // namespace vistrelle::platform
