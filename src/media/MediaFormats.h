#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vistrelle {

enum class MediaKind { Picture, Video };

// Classic formats are always searched; today's only when chkModernFormats is on, after them;
// the web-ready ones, which browsers cannot show as they are, only when chkWebReady is on
// (which converts them), last. Unsearched ones are what cameras and phones make that no
// pattern takes: never searched, only counted in the run's summary, so that leaving them out
// is not silent; so are the web-ready ones in a run without chkWebReady.
enum class FormatGroup { Classic, Today, WebReady, Unsearched };

struct MediaFormat {
    std::string_view extension; // lower case, without the dot
    MediaKind kind;
    FormatGroup group;
    // What the summary calls it, when not its extension in capitals: the makers' many RAW
    // formats are one kind to a person.
    std::string_view label = {};
};

// Every extension the program knows, in search order within each group: the media search
// runs one pattern per row, and GetFileType calls a file a video when its extension (in any
// case) has a video row. Adding a format is one row here.
inline constexpr std::array<MediaFormat, 38> kMediaFormats = {{
    {"bmp", MediaKind::Picture, FormatGroup::Classic},
    {"gif", MediaKind::Picture, FormatGroup::Classic},
    {"jpg", MediaKind::Picture, FormatGroup::Classic},
    {"jpeg", MediaKind::Picture, FormatGroup::Classic},
    {"jpe", MediaKind::Picture, FormatGroup::Classic},
    {"png", MediaKind::Picture, FormatGroup::Classic},
    {"avi", MediaKind::Video, FormatGroup::Classic},
    {"mov", MediaKind::Video, FormatGroup::Classic},
    {"mpg", MediaKind::Video, FormatGroup::Classic},
    {"mpeg", MediaKind::Video, FormatGroup::Classic},
    {"mp4", MediaKind::Video, FormatGroup::Today},
    {"m4v", MediaKind::Video, FormatGroup::Today},
    {"webm", MediaKind::Video, FormatGroup::Today},
    {"webp", MediaKind::Picture, FormatGroup::Today},
    {"avif", MediaKind::Picture, FormatGroup::Today},
    {"heic", MediaKind::Picture, FormatGroup::WebReady},
    {"heif", MediaKind::Picture, FormatGroup::WebReady},
    // What phones and camcorders record that ffmpeg converts.
    {"3gp", MediaKind::Video, FormatGroup::WebReady},
    {"mts", MediaKind::Video, FormatGroup::WebReady},
    {"m2ts", MediaKind::Video, FormatGroup::WebReady},
    {"hif", MediaKind::Picture, FormatGroup::Unsearched},
    {"tif", MediaKind::Picture, FormatGroup::Unsearched},
    {"tiff", MediaKind::Picture, FormatGroup::Unsearched},
    {"jxl", MediaKind::Picture, FormatGroup::Unsearched},
    {"mkv", MediaKind::Video, FormatGroup::Unsearched},
    {"3g2", MediaKind::Video, FormatGroup::Unsearched},
    {"wmv", MediaKind::Video, FormatGroup::Unsearched},
    {"flv", MediaKind::Video, FormatGroup::Unsearched},
    {"ogv", MediaKind::Video, FormatGroup::Unsearched},
    {"vob", MediaKind::Video, FormatGroup::Unsearched},
    {"dng", MediaKind::Picture, FormatGroup::Unsearched, "RAW"},
    {"cr2", MediaKind::Picture, FormatGroup::Unsearched, "RAW"},
    {"cr3", MediaKind::Picture, FormatGroup::Unsearched, "RAW"},
    {"nef", MediaKind::Picture, FormatGroup::Unsearched, "RAW"},
    {"arw", MediaKind::Picture, FormatGroup::Unsearched, "RAW"},
    {"orf", MediaKind::Picture, FormatGroup::Unsearched, "RAW"},
    {"rw2", MediaKind::Picture, FormatGroup::Unsearched, "RAW"},
    {"raf", MediaKind::Picture, FormatGroup::Unsearched, "RAW"},
}};

// Whether the (lower-case) extension has a video row.
constexpr bool IsVideoExtension(std::string_view folded) {
    for (const auto& format : kMediaFormats) {
        if (format.kind == MediaKind::Video && format.extension == folded) {
            return true;
        }
    }
    return false;
}

// Each extension once and in lower case, or the search would find a file twice and
// GetFileType, which folds the name, would miss a row.
constexpr bool FormatRowsAreSound() {
    for (std::size_t k = 0; k < kMediaFormats.size(); ++k) {
        for (const char c : kMediaFormats[k].extension) {
            if (c >= 'A' && c <= 'Z') {
                return false;
            }
        }
        for (std::size_t j = 0; j < k; ++j) {
            if (kMediaFormats[j].extension == kMediaFormats[k].extension) {
                return false;
            }
        }
    }
    return true;
}
static_assert(FormatRowsAreSound());

} // namespace vistrelle
