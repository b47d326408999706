#include "convert/PictureMemory.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

TEST(PictureMemoryTest, JpegShrinksOnLoadLeavingAFactorOfTwoToTheResize) {
    const struct {
        std::uint32_t longEdge, target, shrink;
    } cases[] = {
        {4032, 2560, 1}, {4032, 1008, 2}, {4032, 1009, 1}, {4032, 504, 4}, {4032, 505, 2},
        {4032, 252, 8},  {4032, 320, 4},  {8064, 320, 8},  {100, 2560, 1}, {4032, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JpegShrinkOnLoad(c.longEdge, c.target), c.shrink)
            << c.longEdge << " " << c.target;
    }
}

TEST(PictureMemoryTest, TheEstimateFollowsWhatEachDecoderHolds) {
    using D = PictureDecoder;
    const struct {
        const char* what;
        PictureShape shape;
        std::uint32_t target;
        bool keepsResult;
        std::uint64_t bytes;
    } cases[] = {
        // A phone JPEG decoded at full size for 2560, and with its shrunk copy kept.
        {"12 MP JPEG", {D::Jpeg, 4032, 3024, 3, 1}, 2560, false, 4032ull * 3024 * 3},
        {"12 MP JPEG, kept",
         {D::Jpeg, 4032, 3024, 3, 1},
         2560,
         true,
         4032ull * 3024 * 3 + 2560ull * 1920 * 3},
        {"portrait, kept",
         {D::Jpeg, 3024, 4032, 3, 1},
         2560,
         true,
         4032ull * 3024 * 3 + 1920ull * 2560 * 3},
        // Shrunk by 2 on load for 1000 pixels.
        {"12 MP JPEG for 1000", {D::Jpeg, 4032, 3024, 3, 1}, 1000, false, 2016ull * 1512 * 3},
        // Shrunk by 8 for a thumbnail: below the pipeline's floor.
        {"48 MP JPEG for 320", {D::Jpeg, 8064, 6048, 3, 1}, 320, false, 4ull << 20},
        // Smaller than the size: kept at its own size.
        {"small JPEG, kept", {D::Jpeg, 1000, 800, 3, 1}, 2560, true, 2ull * 1000 * 800 * 3},
        {"CMYK JPEG", {D::Jpeg, 4000, 3000, 4, 1}, 2560, false, 4000ull * 3000 * 4},
        // WebP scales while it decodes.
        {"WebP", {D::WebP, 4000, 3000, 3, 1}, 2560, false, 2560ull * 1920 * 3},
        // HEIC: whole, however small the target.
        {"12 MP HEIC", {D::Heif, 4032, 3024, 3, 1}, 2560, false, 4032ull * 3024 * 6},
        {"12 MP HEIC for 320", {D::Heif, 4032, 3024, 3, 1}, 320, false, 4032ull * 3024 * 6},
        {"10-bit HEIC with alpha",
         {D::Heif, 4000, 3000, 4, 2},
         2560,
         false,
         4000ull * 3000 * 2 * 7},
        {"16-bit PNG", {D::Other, 1000, 1000, 4, 2}, 2560, false, 8000000},
        {"100 MP TIFF", {D::Other, 12000, 8400, 3, 1}, 2560, false, 12000ull * 8400 * 3},
        {"empty header", {D::Other, 0, 0, 0, 0}, 2560, true, 4ull << 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EstimatedDecodePeak(c.shape, c.target, c.keepsResult), c.bytes) << c.what;
    }
}

} // namespace
} // namespace vistrelle
