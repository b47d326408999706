#pragma once

// Headers of media files written byte by byte, for what the tests cannot have a tool make
// (a HEIC without an encoder, EXIF dates of our choosing) and for hostile variants of them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vistrelle::test {

inline std::string Be16(std::uint32_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
inline std::string Be32(std::uint32_t v) {
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}
inline std::string Le16(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
inline std::string Le32(std::uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}
inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string text;
    for (const int b : bytes) {
        text += static_cast<char>(b);
    }
    return text;
}

// An ISO base media box, and one with version and flags in front.
inline std::string Box(std::string_view type, std::string_view payload) {
    return Be32(static_cast<std::uint32_t>(8 + payload.size())) + std::string(type) +
           std::string(payload);
}
inline std::string FullBox(std::string_view type, int version, std::string_view payload,
                           std::uint32_t flags = 0) {
    return Box(type, Bytes({version}) + Be32(flags).substr(1) + std::string(payload));
}

// A RIFF chunk, padded to an even length, and a list of chunks.
inline std::string Chunk(std::string_view id, std::string_view payload) {
    std::string chunk =
        std::string(id) + Le32(static_cast<std::uint32_t>(payload.size())) + std::string(payload);
    if (payload.size() % 2 != 0) {
        chunk += '\0';
    }
    return chunk;
}
inline std::string List(std::string_view type, std::string_view chunks) {
    return Chunk("LIST", std::string(type) + std::string(chunks));
}

// A Matroska element with a one- to four-byte id and an eight-byte size.
inline std::string Element(std::uint32_t id, std::string_view payload) {
    std::string element;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if ((id >> shift) != 0 || shift == 0) {
            element += static_cast<char>((id >> shift) & 0xFF);
        }
    }
    element += '\x01';
    const std::uint64_t size = payload.size();
    for (int shift = 48; shift >= 0; shift -= 8) {
        element += static_cast<char>((size >> shift) & 0xFF);
    }
    return element + std::string(payload);
}

struct ExifFields {
    std::string dateTimeOriginal; // "2024:03:01 10:00:00", empty for none
    std::string offsetTimeOriginal;
    std::string subSecTimeOriginal;
    int orientation = 0; // 0: none
    bool littleEndian = true;
};

// The TIFF structure of EXIF data: IFD0 with the orientation and the Exif IFD's place, the
// Exif IFD with the date, its offset and its fraction of a second.
std::string ExifTiff(const ExifFields& fields);

// A JPEG's headers: SOI, APP1 with `exif` (none when empty), a baseline frame header of
// `width` x `height`, and EOI. No picture data: the check reads no further.
std::string JpegWithExif(const std::string& exif, int width, int height);

} // namespace vistrelle::test
