/*
 * Judges whether a browser shows a file, from the formats and codecs already found in its
 * MediaInfo. SupportIn looks up one part at a time in constant tables, and the first part refused
 * decides the verdict and its reason. A picture needs only its format; a clip is tested by
 * container, then video, then sound, so an AVI with Motion JPEG is refused for its container. A
 * new format or codec needs a row in its table, or it is refused with the caller's fallback
 * reason.
 */
#include "media/BrowserSupport.h"

#include <algorithm>

namespace vistrelle {

namespace {

// One part of a file and whether each browser takes it: Chromium, Firefox, Safari, in the
// order of kBrowsers. The reason is said of every browser that does not.
template <typename Part> struct Row {
    Part part;
    std::array<bool, 3> takes;
    // Empty only in rows that all three browsers take, where it is never read; a row with an N in
    // it needs a text.
    std::string_view reason;
};

// Short names keep the tables readable as columns. In the templates below, `N` is the array size
// instead, as the template parameter hides this constant.
constexpr bool Y = true;
constexpr bool N = false;

// As the browsers' own builds ship them at the end of 2026, without codecs that need a
// hardware decoder or a licence the browser does not carry.
constexpr Row<PictureFormat> kPictures[] = {
    {PictureFormat::Jpeg, {Y, Y, Y}, ""},
    {PictureFormat::Png, {Y, Y, Y}, ""},
    {PictureFormat::Gif, {Y, Y, Y}, ""},
    {PictureFormat::Bmp, {Y, Y, Y}, ""},
    {PictureFormat::WebP, {Y, Y, Y}, ""},
    {PictureFormat::Avif, {Y, Y, Y}, ""},
    {PictureFormat::Heif, {N, N, Y}, "HEIC pictures are not supported"},
    {PictureFormat::Tiff, {N, N, Y}, "TIFF pictures are not supported"},
};

constexpr Row<Container> kContainers[] = {
    {Container::Mp4, {Y, Y, Y}, ""},
    {Container::Mov, {Y, Y, Y}, ""},
    {Container::ThreeGp, {N, N, Y}, "the 3GP container is not supported"},
    {Container::WebM, {Y, Y, Y}, ""},
    {Container::Matroska, {N, N, N}, "the Matroska (MKV) container is not supported"},
    {Container::Avi, {N, N, N}, "the AVI container is not supported"},
    {Container::MpegPs, {N, N, N}, "MPEG program streams are not supported"},
};

// The None row is accepted by all, so that a clip with sound alone passes this table and is judged
// by its sound.
constexpr Row<VideoCodec> kVideo[] = {
    {VideoCodec::None, {Y, Y, Y}, ""},
    {VideoCodec::Unknown, {N, N, N}, "the video codec is not known"},
    {VideoCodec::H264, {Y, Y, Y}, ""},
    {VideoCodec::Hevc, {N, N, Y}, "HEVC video needs a hardware decoder"},
    {VideoCodec::Vp8, {Y, Y, Y}, ""},
    {VideoCodec::Vp9, {Y, Y, Y}, ""},
    {VideoCodec::Av1, {Y, Y, N}, "AV1 video needs a hardware decoder"},
    {VideoCodec::Mpeg1, {N, N, N}, "MPEG-1 video is not supported"},
    {VideoCodec::Mpeg2, {N, N, N}, "MPEG-2 video is not supported"},
    {VideoCodec::Mpeg4Part2, {N, N, N}, "MPEG-4 Part 2 video is not supported"},
    {VideoCodec::Mjpeg, {N, N, N}, "Motion JPEG video is not supported"},
    {VideoCodec::H263, {N, N, N}, "H.263 video is not supported"},
};

constexpr Row<AudioCodec> kAudio[] = {
    {AudioCodec::None, {Y, Y, Y}, ""},
    {AudioCodec::Unknown, {N, N, N}, "the sound codec is not known"},
    {AudioCodec::Aac, {Y, Y, Y}, ""},
    {AudioCodec::Mp3, {Y, Y, Y}, ""},
    {AudioCodec::Mp2, {N, N, N}, "MPEG-1 Layer II sound is not supported"},
    {AudioCodec::Opus, {Y, Y, Y}, ""},
    {AudioCodec::Vorbis, {Y, Y, N}, "Vorbis sound is not supported"},
    {AudioCodec::Pcm, {N, N, Y}, "PCM sound in this container is not supported"},
    {AudioCodec::Ac3, {N, N, Y}, "AC-3 sound is not supported"},
    {AudioCodec::Eac3, {N, N, Y}, "E-AC-3 sound is not supported"},
    {AudioCodec::Flac, {Y, Y, Y}, ""},
    {AudioCodec::Alac, {N, N, Y}, "ALAC sound is not supported"},
    {AudioCodec::Amr, {N, N, N}, "AMR sound is not supported"},
};

// The array size is deduced, so rows can be added without changing a count. Returns the first row
// for `part`, or null when the table has none; the pointer is into a constant table and stays
// valid.
template <typename Part, std::size_t N>
const Row<Part>* Find(const Row<Part> (&rows)[N], Part part) {
    const auto* row = std::find_if(std::begin(rows), std::end(rows),
                                   [&](const Row<Part>& r) { return r.part == part; });
    return row != std::end(rows) ? row : nullptr;
}

// Whether `browser` takes `part`, and if not, the verdict `showing` with the row's reason.
template <typename Part, std::size_t N>
std::optional<Verdict> Refusal(const Row<Part> (&rows)[N], Part part, Browser browser,
                               Showing showing, std::string_view missing) {
    const Row<Part>* row = Find(rows, part);
    // A value without a row is refused with `missing`, so a forgotten row shows up as a refusal
    // and not as support.
    if (row == nullptr) {
        return Verdict{showing, missing};
    }
    // The enum's value is the column, so Browser must number Chromium 0, Firefox 1 and Safari 2.
    // For HEVC, Firefox reads column 1, which is N, and gets that row's reason.
    if (row->takes[static_cast<std::size_t>(browser)]) {
        return std::nullopt;
    }
    return Verdict{showing, row->reason};
}

} // namespace

std::string_view BrowserName(Browser browser) {
    switch (browser) {
    case Browser::Chromium:
        return "Chromium";
    case Browser::Firefox:
        return "Firefox";
    case Browser::Safari:
        return "Safari";
    }
    // Reached only by a value outside the enumerators; without a default case, a compiler can warn
    // when a new browser has no name here.
    return "";
}

Verdict SupportIn(Browser browser, const MediaInfo& info) {
    switch (info.kind) {
    case FileKind::Unreadable:
        return {Showing::DoesNotShow, "the file cannot be read"};
    case FileKind::Unknown:
        return {Showing::DoesNotShow, "it is no picture or clip the check knows"};
    case FileKind::Picture:
        if (auto no = Refusal(kPictures, info.picture, browser, Showing::DoesNotShow,
                              "the picture format is not known")) {
            return *no;
        }
        return {};
    case FileKind::Clip:
        break;
    }
    if (auto no = Refusal(kContainers, info.container, browser, Showing::DoesNotShow,
                          "the container is not known")) {
        return *no;
    }
    // Has to be tested apart, since both None rows are accepted by every browser and an MP4 with
    // neither stream would otherwise pass.
    if (info.video == VideoCodec::None && info.audio == AudioCodec::None) {
        return {Showing::DoesNotShow, "it holds no video or sound the check knows"};
    }
    if (auto no = Refusal(kVideo, info.video, browser, Showing::DoesNotShow,
                          "the video codec is not known")) {
        return *no;
    }
    // Refused sound costs a clip with video only its sound, but leaves a clip without video
    // nothing to play. In Chromium, H.264 with AC-3 in an MP4 gives WithoutSound, and AC-3 alone
    // gives DoesNotShow.
    const Showing noSound =
        info.video == VideoCodec::None ? Showing::DoesNotShow : Showing::WithoutSound;
    // Sound comes last because its refusal may be the milder one; tested earlier, it could hide a
    // video codec that keeps the clip from showing at all.
    if (auto no = Refusal(kAudio, info.audio, browser, noSound, "the sound codec is not known")) {
        return *no;
    }
    return {};
}

} // namespace vistrelle
