/*
 * Pulls the orientation, the date taken and, on request, the picture size out of a TIFF structure
 * inside a file. Tiff checks the header, learns the byte order and hands out bytes from within the
 * given range; ForEachEntry walks a folder through it, and Number and Text turn entries into
 * values. ReadExif goes through the first folder, which may point to the EXIF folder, and then
 * through that one for the date texts. Start must succeed before numbers are read, since it sets
 * the byte order. What is missing or malformed leaves the matching MediaInfo fields as they were.
 */
#include "media/headers/CivilTime.h"
#include "media/headers/HeaderReaders.h"

#include <algorithm>
#include <array>
#include <string>

namespace vistrelle::probe {

namespace {

// Tags the check reads.
constexpr std::uint16_t kImageWidth = 0x0100;
constexpr std::uint16_t kImageLength = 0x0101;
constexpr std::uint16_t kOrientation = 0x0112;
// Its value is the offset of another folder, not a piece of data.
constexpr std::uint16_t kExifIfd = 0x8769;
constexpr std::uint16_t kDateTimeOriginal = 0x9003;
constexpr std::uint16_t kOffsetTimeOriginal = 0x9011;
constexpr std::uint16_t kSubSecTimeOriginal = 0x9291;

// Entries read of one folder at most; cameras write a few dozen.
constexpr std::uint16_t kEntries = 512;

enum Type : std::uint16_t { kAscii = 2, kShort = 3, kLong = 4 };

// The TIFF structure within [base, base + length), in its byte order.
class Tiff {
public:
    Tiff(HeaderReader& file, std::uint64_t base, std::uint64_t length)
        : file_(file), base_(base), length_(length) {}

    // Reads the header; false when it is not one.
    bool Start(std::uint32_t& firstFolder) {
        const auto header = Piece(0, 8);
        if (header.empty()) {
            return false;
        }
        if (header[0] == 'I' && header[1] == 'I') {
            little_ = true;
        } else if (header[0] != 'M' || header[1] != 'M') {
            return false;
        }
        // The number is read in the byte order just chosen, so it checks that choice as well: 2A
        // 00 after "II" is 42, but after "MM" it is 0x2A00 and the header is refused.
        if (U16(header, 2) != 42) {
            return false;
        }
        firstFolder = U32(header, 4);
        return true;
    }

    // `count` bytes at `offset` from the base, only inside the structure.
    std::span<const std::uint8_t> Piece(std::uint64_t offset, std::size_t count) {
        // Written with a subtraction because offset + count could wrap. With a length of 100,
        // offset 96 and count 4 pass, while count 5 does not.
        if (offset > length_ || count > length_ - offset) {
            return {};
        }
        return file_.Read(base_ + offset, count);
    }

    std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) const {
        return little_ ? Le16(b, at) : Be16(b, at);
    }
    std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) const {
        return little_ ? Le32(b, at) : Be32(b, at);
    }

private:
    HeaderReader& file_;
    std::uint64_t base_;
    std::uint64_t length_;
    bool little_ = false;
};

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::array<std::uint8_t, 4> value; // the value itself, or where it is
};

// Calls `each` for every entry of the folder at `offset`.
template <typename Each> void ForEachEntry(Tiff& tiff, std::uint32_t offset, Each&& each) {
    const auto countBytes = tiff.Piece(offset, 2);
    if (countBytes.empty()) {
        return;
    }
    const std::uint16_t count = std::min(tiff.U16(countBytes, 0), kEntries);
    for (std::uint16_t k = 0; k < count; ++k) {
        // Entry k starts 2 + 12k bytes after the folder: with the folder at 8, entry 3 is at 46.
        // The sum is made in 64 bits, so an offset near the 32-bit limit cannot wrap back into the
        // structure.
        const auto bytes = tiff.Piece(std::uint64_t{offset} + 2 + 12u * k, 12);
        if (bytes.empty()) {
            return;
        }
        Entry entry{tiff.U16(bytes, 0), tiff.U16(bytes, 2), tiff.U32(bytes, 4), {}};
        // The value is copied because `each` may read from the file again, as Text does, and that
        // ends the life of `bytes`.
        std::copy_n(bytes.begin() + 8, 4, entry.value.begin());
        each(entry);
    }
}

std::uint32_t Number(const Tiff& tiff, const Entry& entry) {
    // A short fills the first two of the four value bytes in either byte order. Read as a long,
    // the big-endian bytes 00 06 00 00 would give 393216 instead of 6. Types other than these two
    // give 0, which ReadExif takes as absent.
    if (entry.type == kShort) {
        return tiff.U16(entry.value, 0);
    }
    if (entry.type == kLong) {
        return tiff.U32(entry.value, 0);
    }
    return 0;
}

// An ASCII value up to its first NUL.
std::string Text(Tiff& tiff, const Entry& entry) {
    if (entry.type != kAscii || entry.count == 0) {
        return {};
    }
    const std::size_t count = std::min<std::uint32_t>(entry.count, 64);
    std::span<const std::uint8_t> bytes;
    // TIFF keeps a value of up to four bytes in the entry itself and otherwise stores its offset
    // there. "123" with its NUL is inline; a date of 20 bytes lies elsewhere.
    if (count <= 4) {
        bytes = std::span<const std::uint8_t>(entry.value).first(count);
    } else {
        bytes = tiff.Piece(tiff.U32(entry.value, 0), count);
    }
    std::string text(bytes.begin(), bytes.end());
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        text.resize(nul);
    }
    return text;
}

// "123" as a fraction of a second in nanoseconds: only its first nine digits count.
std::int32_t Nanoseconds(std::string_view digits) {
    std::int32_t value = 0;
    // The first digit is worth 100,000,000, so "25" gives 200,000,000 + 50,000,000. After nine
    // digits the scale has dropped to 0, which ends the loop; the largest result, 999,999,999,
    // fits in 32 bits.
    std::int32_t scale = 100000000;
    for (const char c : digits) {
        if (c < '0' || c > '9' || scale == 0) {
            break;
        }
        value += (c - '0') * scale;
        scale /= 10;
    }
    return value;
}

} // namespace

void ReadExif(HeaderReader& file, std::uint64_t offset, std::uint64_t length, MediaInfo& info,
              bool pictureSize) {
    Tiff tiff(file, offset, length);
    std::uint32_t first = 0;
    if (!tiff.Start(first)) {
        return;
    }
    std::uint32_t exifFolder = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ForEachEntry(tiff, first, [&](const Entry& entry) {
        switch (entry.tag) {
        case kImageWidth:
            width = Number(tiff, entry);
            break;
        case kImageLength:
            height = Number(tiff, entry);
            break;
        case kOrientation:
            // EXIF defines 1 to 8. Anything else, such as the 0 that Number gives for another
            // type, leaves the orientation as it was.
            if (const auto value = Number(tiff, entry); value >= 1 && value <= 8) {
                info.orientation = static_cast<int>(value);
            }
            break;
        case kExifIfd:
            exifFolder = Number(tiff, entry);
            break;
        default:
            break;
        }
    });
    if (pictureSize && width > 0 && height > 0) {
        info.width = width;
        info.height = height;
    }
    // 0 means no pointer was found, and the first folder has been walked already.
    if (exifFolder == 0 || exifFolder == first) {
        return;
    }
    // Collected first and combined after the walk, because the result must not depend on the order
    // of the entries.
    std::string date;
    std::string zone;
    std::string fraction;
    ForEachEntry(tiff, exifFolder, [&](const Entry& entry) {
        if (entry.tag == kDateTimeOriginal) {
            date = Text(tiff, entry);
        } else if (entry.tag == kOffsetTimeOriginal) {
            zone = Text(tiff, entry);
        } else if (entry.tag == kSubSecTimeOriginal) {
            fraction = Text(tiff, entry);
        }
    });
    if (const auto seconds = SecondsFromDateText(date)) {
        TakenTime taken{*seconds, Nanoseconds(fraction), false};
        if (const auto offsetSeconds = SecondsFromOffsetText(zone)) {
            // Local time less its offset is UTC: 12:00 with an offset of 7200 seconds becomes
            // 10:00. Without an offset the seconds stay in local time and `zoned` stays false.
            taken.seconds -= *offsetSeconds;
            taken.zoned = true;
        }
        info.taken = taken;
    }
}

} // namespace vistrelle::probe
