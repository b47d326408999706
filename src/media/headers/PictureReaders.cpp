#include "media/headers/HeaderReaders.h"

namespace vistrelle::probe {

namespace {

// A width or height as a header gives it; a zero or negative one says nothing.
void SetSize(MediaInfo& info, std::int64_t width, std::int64_t height) {
    if (width > 0 && height > 0 && width <= UINT32_MAX && height <= UINT32_MAX) {
        info.width = static_cast<std::uint32_t>(width);
        info.height = static_cast<std::uint32_t>(height);
    }
}

// Segments walked at most before the frame header: a camera writes a dozen.
constexpr int kJpegSegments = 256;

bool IsFrameHeader(std::uint8_t marker) {
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

void ReadJpeg(HeaderReader& file, MediaInfo& info) {
    info.picture = PictureFormat::Jpeg;
    std::uint64_t at = 2;
    for (int segment = 0; segment < kJpegSegments; ++segment) {
        auto marker = file.Read(at, 2);
        if (marker.empty() || marker[0] != 0xFF) {
            return;
        }
        if (marker[1] == 0xFF) {
            ++at; // fill byte
            continue;
        }
        const std::uint8_t code = marker[1];
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            at += 2; // no length
            continue;
        }
        if (code == 0xD9 || code == 0xDA) {
            return; // end of image, start of scan: no header follows
        }
        const auto lengthBytes = file.Read(at + 2, 2);
        if (lengthBytes.empty()) {
            return;
        }
        const std::uint16_t length = Be16(lengthBytes);
        if (length < 2) {
            return;
        }
        if (IsFrameHeader(code)) {
            if (const auto frame = file.Read(at + 4, 5); !frame.empty()) {
                SetSize(info, Be16(frame, 3), Be16(frame, 1));
            }
            return; // EXIF comes before the frame
        }
        if (code == 0xE1 && length >= 8) {
            const auto name = file.Read(at + 4, 6);
            if (!name.empty() && FourCc(name) == "Exif" && name[4] == 0 && name[5] == 0) {
                ReadExif(file, at + 10, length - 8u, info, false);
            }
        }
        at += 2u + length;
    }
}

void ReadPng(HeaderReader& file, MediaInfo& info) {
    info.picture = PictureFormat::Png;
    // The first chunk is IHDR: length, type, width, height.
    if (const auto header = file.Read(8, 16); !header.empty() && FourCc(header, 4) == "IHDR") {
        SetSize(info, Be32(header, 8), Be32(header, 12));
    }
}

void ReadGif(HeaderReader& file, MediaInfo& info) {
    info.picture = PictureFormat::Gif;
    if (const auto screen = file.Read(6, 4); !screen.empty()) {
        SetSize(info, Le16(screen, 0), Le16(screen, 2));
    }
}

void ReadBmp(HeaderReader& file, MediaInfo& info) {
    info.picture = PictureFormat::Bmp;
    const auto header = file.Read(14, 12);
    if (header.empty()) {
        return;
    }
    const std::uint32_t headerSize = Le32(header, 0);
    if (headerSize == 12) {
        SetSize(info, Le16(header, 4), Le16(header, 6)); // OS/2 BITMAPCOREHEADER
    } else if (headerSize >= 40) {
        // A negative height is a picture stored top row first.
        const auto width = static_cast<std::int32_t>(Le32(header, 4));
        const auto height = static_cast<std::int32_t>(Le32(header, 8));
        SetSize(info, width, height < 0 ? -static_cast<std::int64_t>(height) : height);
    }
}

void ReadWebP(HeaderReader& file, MediaInfo& info) {
    info.picture = PictureFormat::WebP;
    // Chunks after "RIFF" size "WEBP": the first gives the size, and an extended file (VP8X)
    // may carry an EXIF chunk further on.
    constexpr int kChunks = 64;
    std::uint64_t at = 12;
    bool extended = false; // then EXIF comes after the image's own chunk
    for (int chunk = 0; chunk < kChunks; ++chunk) {
        const auto header = file.Read(at, 8);
        if (header.empty()) {
            return;
        }
        const std::string_view type = FourCc(header);
        const std::uint32_t length = Le32(header, 4);
        if (type == "VP8 ") {
            // Frame tag (3), start code (3), then 14-bit width and height.
            if (const auto frame = file.Read(at + 8, 10); !frame.empty()) {
                if (!extended) {
                    SetSize(info, Le16(frame, 6) & 0x3FFF, Le16(frame, 8) & 0x3FFF);
                }
            }
            if (!extended) {
                return;
            }
        } else if (type == "VP8L") {
            // Signature byte, then width - 1 and height - 1 in 14 bits each.
            if (const auto bits = file.Read(at + 8, 5); !bits.empty() && bits[0] == 0x2F) {
                const std::uint32_t packed = Le32(bits, 1);
                if (!extended) {
                    SetSize(info, (packed & 0x3FFF) + 1, ((packed >> 14) & 0x3FFF) + 1);
                }
            }
            if (!extended) {
                return;
            }
        } else if (type == "VP8X") {
            // Flags (4), then canvas width - 1 and height - 1 in 24 bits each.
            if (const auto canvas = file.Read(at + 8, 10); !canvas.empty()) {
                SetSize(info, std::int64_t{Le24(canvas, 4)} + 1, std::int64_t{Le24(canvas, 7)} + 1);
                extended = true;
            }
        } else if (type == "EXIF") {
            // Some writers put the JPEG segment's "Exif\0\0" in front.
            std::uint64_t exif = at + 8;
            std::uint64_t exifLength = length;
            if (const auto name = file.Read(exif, 6);
                !name.empty() && FourCc(name) == "Exif" && length >= 6) {
                exif += 6;
                exifLength -= 6;
            }
            ReadExif(file, exif, exifLength, info, false);
            return;
        }
        at += 8u + length + (length & 1u);
    }
}

void ReadTiff(HeaderReader& file, MediaInfo& info) {
    info.picture = PictureFormat::Tiff;
    ReadExif(file, 0, file.Size(), info, true);
}

} // namespace vistrelle::probe
