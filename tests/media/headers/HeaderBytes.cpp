/*
 * Builds the bytes of an EXIF structure and of a minimal JPEG around it, so tests can choose
 * dates, offsets, orientation and byte order freely. ExifTiff lays out two folders back to back
 * and computes every offset from the structure's start; JpegWithExif wraps such a structure in an
 * APP1 segment.
 */
#include "HeaderBytes.h"

#include <vector>

namespace vistrelle::test {

namespace {

struct Field {
    std::uint16_t tag;
    std::uint16_t type; // 2 ASCII, 3 SHORT, 4 LONG
    std::string value;  // ASCII with its NUL, or the number's bytes
    // Number of values, not bytes: one SHORT counts 1, while a 19-character date counts 20 with
    // its NUL.
    std::uint32_t count;
};

// One folder at `at` within the structure, its values that do not fit behind it; returns the
// folder's bytes and moves nothing else.
std::string Folder(const std::vector<Field>& fields, std::uint32_t at, bool little) {
    auto u16 = [&](std::uint32_t v) { return little ? Le16(v) : Be16(v); };
    auto u32 = [&](std::uint32_t v) { return little ? Le32(v) : Be32(v); };
    std::string entries = u16(static_cast<std::uint32_t>(fields.size()));
    std::string values;
    // Values start behind the entry count, the 12-byte entries and the 4-byte link to a next
    // folder: three entries at 26 give 26 + 2 + 36 + 4 = 68.
    const std::uint32_t valuesAt = at + 2 + 12 * static_cast<std::uint32_t>(fields.size()) + 4;
    for (const Field& field : fields) {
        entries += u16(field.tag) + u16(field.type) + u32(field.count);
        // TIFF keeps a value of up to four bytes in the entry itself, left-aligned, and otherwise
        // stores its offset. The fraction "5" with its NUL stays inline; "+09:00" takes 7 bytes
        // and goes behind.
        if (field.value.size() <= 4) {
            std::string inline4 = field.value;
            inline4.resize(4, '\0');
            entries += inline4;
        } else {
            entries += u32(valuesAt + static_cast<std::uint32_t>(values.size()));
            values += field.value;
        }
    }
    return entries + u32(0) + values;
}

} // namespace

std::string ExifTiff(const ExifFields& f) {
    const bool little = f.littleEndian;
    auto u16 = [&](std::uint32_t v) { return little ? Le16(v) : Be16(v); };
    auto u32 = [&](std::uint32_t v) { return little ? Le32(v) : Be32(v); };
    auto ascii = [](std::uint16_t tag, const std::string& text) {
        return Field{tag, 2, text + '\0', static_cast<std::uint32_t>(text.size() + 1)};
    };
    std::vector<Field> ifd0;
    if (f.orientation != 0) {
        ifd0.push_back({0x0112, 3, u16(static_cast<std::uint32_t>(f.orientation)), 1});
    }
    const std::uint32_t ifd0At = 8;
    // The + 1 counts the pointer entry pushed next. With an orientation the size is 2 + 24 + 4 =
    // 30, which puts the Exif folder at 38; without one it is at 26. This holds only while every
    // IFD0 value fits inline.
    const std::uint32_t ifd0Size = 2 + 12 * static_cast<std::uint32_t>(ifd0.size() + 1) + 4;
    ifd0.push_back({0x8769, 4, u32(ifd0At + ifd0Size), 1});
    std::vector<Field> exif;
    if (!f.dateTimeOriginal.empty()) {
        exif.push_back(ascii(0x9003, f.dateTimeOriginal));
    }
    if (!f.offsetTimeOriginal.empty()) {
        exif.push_back(ascii(0x9011, f.offsetTimeOriginal));
    }
    if (!f.subSecTimeOriginal.empty()) {
        exif.push_back(ascii(0x9291, f.subSecTimeOriginal));
    }
    const std::string header =
        (little ? std::string("II") : std::string("MM")) + u16(42) + u32(ifd0At);
    return header + Folder(ifd0, ifd0At, little) + Folder(exif, ifd0At + ifd0Size, little);
}

std::string JpegWithExif(const std::string& exif, int width, int height) {
    std::string jpeg = Bytes({0xFF, 0xD8});
    if (!exif.empty()) {
        // The explicit length 6 keeps both NULs, which a plain C string conversion would drop.
        const std::string app1 = std::string("Exif\0\0", 6) + exif;
        // A segment's length includes its own two bytes but not the marker, so app1 may hold at
        // most 65533 bytes.
        jpeg += Bytes({0xFF, 0xE1}) + Be16(static_cast<std::uint32_t>(app1.size() + 2)) + app1;
    }
    // SOF0: precision, height, width, one component.
    jpeg += Bytes({0xFF, 0xC0}) + Be16(11) + Bytes({8}) + Be16(static_cast<std::uint32_t>(height)) +
            Be16(static_cast<std::uint32_t>(width)) + Bytes({1, 1, 0x11, 0});
    return jpeg + Bytes({0xFF, 0xD9});
}

} // namespace vistrelle::test
