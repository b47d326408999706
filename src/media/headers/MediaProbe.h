#pragma once

// What a media file is, read from its own header, never from its name: the picture format or
// the clip's container with its codecs, its size, and when it was taken. Reading is bounded
// (a few KB of a picture, a capped walk of a clip's boxes, elements or chunks) and takes no
// size in the file on trust, so a hostile or truncated file costs no more than a good one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vistrelle {

class ByteSource;

enum class FileKind {
    Unknown,    // read, but no format the check knows
    Unreadable, // could not be opened or read (the problem says why)
    Picture,
    Clip,
};

enum class PictureFormat { None, Jpeg, Png, Gif, Bmp, WebP, Avif, Heif, Tiff };

enum class Container {
    None,
    Mp4,      // ISO base media (mp4, m4v)
    Mov,      // QuickTime, the same boxes under the 'qt  ' brand
    ThreeGp,  // 3GPP and 3GPP2, the same boxes again
    WebM,     // Matroska with the "webm" document type
    Matroska, // any other Matroska
    Avi,
    MpegPs, // MPEG program stream, or a bare MPEG-1/2 video stream
};

enum class VideoCodec {
    None, // no video track
    Unknown,
    H264,
    Hevc,
    Vp8,
    Vp9,
    Av1,
    Mpeg1,
    Mpeg2,
    Mpeg4Part2,
    Mjpeg,
    H263,
};

enum class AudioCodec {
    None, // no sound track
    Unknown,
    Aac,
    Mp3,
    Mp2,
    Opus,
    Vorbis,
    Pcm,
    Ac3,
    Eac3,
    Flac,
    Alac,
    Amr,
};

// When a picture or clip was taken, as its header says.
struct TakenTime {
    // Seconds since 1970-01-01 00:00: UTC when `zoned`, otherwise the clock of the camera
    // read as if it were UTC (an EXIF date without its offset is the camera's local time).
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    bool zoned = false;
    friend bool operator==(const TakenTime&, const TakenTime&) = default;
};

struct MediaInfo {
    FileKind kind = FileKind::Unknown;
    PictureFormat picture = PictureFormat::None;
    Container container = Container::None;
    VideoCodec video = VideoCodec::None;
    AudioCodec audio = AudioCodec::None;
    // The codec's own tag when the check cannot place it (a FourCC, a Matroska CodecID), for
    // saying what it is; empty otherwise.
    std::string videoTag;
    std::string audioTag;
    // Pixels as stored (0 when the header does not say); a clip's display size is these
    // turned by `rotation`.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A picture's EXIF orientation, 1 to 8; 0 when it has none.
    int orientation = 0;
    // Degrees clockwise a player turns a clip's frames: 0, 90, 180 or 270.
    int rotation = 0;
    // A clip's length in milliseconds as its header gives it; 0 when it does not say.
    std::uint64_t durationMs = 0;
    // How a clip's video codes light, as its container says (the numbers of ITU-T H.273:
    // 1 BT.709, 16 PQ, 18 HLG); 0 when it does not say.
    int transfer = 0;
    // An Unknown file that is a text list of other files (an HLS or ffconcat playlist): a
    // player given it would fetch what it names, so it is never taken for a clip.
    bool playlist = false;
    std::optional<TakenTime> taken;
    // The file's modification time, nanoseconds since 1970, when it was read from a file.
    std::optional<std::int64_t> modified;
    // Why a file is Unknown or Unreadable, or what was cut short; empty otherwise.
    std::string problem;

    bool IsPicture() const { return kind == FileKind::Picture; }
    bool IsClip() const { return kind == FileKind::Clip; }
    // A clip of high dynamic range (PQ or HLG), which looks flat and grey where it is shown as
    // ordinary video.
    bool IsHdr() const { return transfer == 16 || transfer == 18; }
};

// Reads the header of the file at `path` through the platform layer. Never throws for the
// file's sake: a file that cannot be read comes back as Unreadable, saying why.
MediaInfo ProbeMedia(const std::string& path);

// The same over bytes from anywhere (a test, the fuzzer).
MediaInfo ProbeMedia(ByteSource& source);

// How the check and the summary name a format: "JPEG", "HEIC", "MOV", "WebM", "AVI", "MPEG",
// "H.264", "MPEG-4 Part 2", "AC-3", ...
std::string_view PictureFormatName(PictureFormat format);
std::string_view ContainerName(Container container);
std::string_view VideoCodecName(VideoCodec codec);
std::string_view AudioCodecName(AudioCodec codec);

// What the file is in a few words: "JPEG picture, 4032x3024, orientation 6",
// "MOV clip: HEVC video 1920x1080 turned 90, AAC sound", "not a picture or clip the check
// knows".
std::string DescribeMedia(const MediaInfo& info);

} // namespace vistrelle
