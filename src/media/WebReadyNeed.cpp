/*
 * Looks a file's extension up in a fixed table to tell clip from picture and whether browsers show
 * it unconverted. The contents are not opened, so a misnamed file is judged by its name. An
 * extension outside the table counts as a picture to convert.
 */
#include "media/WebReadyNeed.h"

#include "util/AsciiCase.h"
#include "util/PathText.h"

#include <array>

namespace vistrelle {

namespace {

struct Known {
    std::string_view extension;
    bool clip;
    bool browsersShow;
    std::string_view what;
};

// The extensions must be lower case: the path's extension is folded before an exact comparison, so
// "HEIC" finds "heic" and an upper-case row would never match.
constexpr auto kKnown = std::to_array<Known>({
    {"jpg", false, true, "JPEG"},   {"jpeg", false, true, "JPEG"}, {"jpe", false, true, "JPEG"},
    {"png", false, true, "PNG"},    {"gif", false, true, "GIF"},   {"bmp", false, true, "BMP"},
    {"webp", false, true, "WebP"},  {"avif", false, true, "AVIF"}, {"heic", false, false, "HEIC"},
    {"heif", false, false, "HEIF"}, {"tif", false, false, "TIFF"}, {"tiff", false, false, "TIFF"},
    {"mp4", true, true, "MP4"},     {"m4v", true, true, "M4V"},    {"webm", true, true, "WebM"},
    {"mov", true, false, "MOV"},    {"avi", true, false, "AVI"},   {"mpg", true, false, "MPEG"},
    {"mpeg", true, false, "MPEG"},  {"mkv", true, false, "MKV"},   {"3gp", true, false, "3GP"},
});

} // namespace

WebReadyNeed WebReadyNeedOf(std::string_view path) {
    const std::string extension = FoldedAscii(ExtensionOf(path));
    for (const Known& known : kKnown) {
        if (known.extension == extension) {
            return {known.clip, known.browsersShow, std::string(known.what)};
        }
    }
    // A picture by the classic rule (anything that is not a clip); one the browsers may not
    // know is converted.
    return {false, false, extension.empty() ? "file" : extension};
}

} // namespace vistrelle
