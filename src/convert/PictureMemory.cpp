#include "convert/PictureMemory.h"

#include <algorithm>

namespace vistrelle {

namespace {

// The pipeline after the decoder (resize, colour, the JPEG writer) holds some lines of the
// picture at a time, and the decoder its own tables, whatever the picture's size: the least a
// conversion is taken to hold.
constexpr std::uint64_t kPipelineFloor = 4u << 20;

std::uint64_t Pixels(std::uint64_t width, std::uint64_t height) {
    return width * height;
}

} // namespace

std::uint32_t JpegShrinkOnLoad(std::uint32_t longEdge, std::uint32_t targetEdge) {
    if (targetEdge == 0) {
        return 1;
    }
    const double shrink = static_cast<double>(longEdge) / targetEdge;
    if (shrink >= 16) {
        return 8;
    }
    if (shrink >= 8) {
        return 4;
    }
    if (shrink >= 4) {
        return 2;
    }
    return 1;
}

std::uint64_t EstimatedDecodePeak(const PictureShape& shape, std::uint32_t targetEdge,
                                  bool keepsResult) {
    const std::uint64_t sample = std::max<std::uint32_t>(shape.bytesPerSample, 1);
    const std::uint64_t bands = std::max<std::uint32_t>(shape.bands, 1);
    const std::uint32_t longEdge = std::max(shape.width, shape.height);
    const std::uint32_t target = targetEdge == 0 ? longEdge : std::min(targetEdge, longEdge);
    // The shrunk picture's size, rounded up.
    const auto scaled = [&](std::uint64_t edge, std::uint64_t to, std::uint64_t from) {
        return from == 0 ? edge : (edge * to + from - 1) / from;
    };
    const std::uint64_t outPixels =
        Pixels(scaled(shape.width, target, longEdge), scaled(shape.height, target, longEdge));

    std::uint64_t peak = 0;
    switch (shape.decoder) {
    case PictureDecoder::Jpeg: {
        // Streamed, but on 15 workers at once a conversion of a 12-megapixel JPEG held about as
        // much as the picture at the size it is decoded at: lines in flight, the decoder's
        // buffers and the heap's slack.
        const std::uint64_t shrink = JpegShrinkOnLoad(longEdge, target);
        peak = Pixels((shape.width + shrink - 1) / shrink, (shape.height + shrink - 1) / shrink) *
               bands * sample;
        break;
    }
    case PictureDecoder::WebP:
        peak = outPixels * bands * sample;
        break;
    case PictureDecoder::Heif:
        // Decoded whole: the planes of the coded picture twice (the decoder's and libheif's
        // copy, YCbCr at 4:2:0, 1.5 samples a pixel) and the RGB picture made of them (a
        // sample a band). heaptrack: a 95 MB peak for a 12-megapixel HEIC and its small copy,
        // where this and the kept result give 88 MB.
        peak = Pixels(shape.width, shape.height) * sample * (3 + bands);
        break;
    case PictureDecoder::Other:
        peak = Pixels(shape.width, shape.height) * bands * sample;
        break;
    }
    if (keepsResult) {
        peak += outPixels * bands * sample;
    }
    return std::max(peak, kPipelineFloor);
}

} // namespace vistrelle
