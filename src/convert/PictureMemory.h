#pragma once

#include <cstdint>

namespace vistrelle {

// How a picture's decoder holds it, which decides what a conversion of it holds at its peak.
enum class PictureDecoder {
    Jpeg,  // streams, and shrinks by 2, 4 or 8 while it decodes (shrink-on-load)
    WebP,  // streams, and scales to the size asked for while it decodes
    Heif,  // HEIC, HEIF and AVIF: the whole picture, decoded and then converted to RGB
    Other, // PNG, GIF, TIFF and the rest: taken as holding the whole picture at its full size
};

// What the header says of a picture.
struct PictureShape {
    PictureDecoder decoder = PictureDecoder::Other;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bands = 3;          // 3 for RGB, 4 with alpha or CMYK, 1 for grey
    std::uint32_t bytesPerSample = 1; // 2 for 16-bit pictures
};

// The factor libvips' thumbnail decodes a JPEG at (1, 2, 4 or 8) to make a picture whose
// longer edge is `targetEdge`: it leaves at least a factor of two to its own resize.
std::uint32_t JpegShrinkOnLoad(std::uint32_t longEdge, std::uint32_t targetEdge);

// The memory one conversion of the picture to a longer edge of at most `targetEdge` is
// estimated to hold at its peak, in bytes. `keepsResult`: the shrunk picture is also held
// whole (a second, smaller copy is made from it).
std::uint64_t EstimatedDecodePeak(const PictureShape& shape, std::uint32_t targetEdge,
                                  bool keepsResult);

} // namespace vistrelle
