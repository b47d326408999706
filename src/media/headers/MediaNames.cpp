/*
 * Turns probe results into short English text. The name functions map each enum value to fixed
 * wording, and DescribeMedia joins those words with size, orientation or rotation into one line
 * according to the file's kind. Size and CodecText supply the parts that depend on more than one
 * field. Nothing here reads a file or changes the MediaInfo it is given.
 */
#include "media/headers/MediaProbe.h"

namespace vistrelle {

// The view points to a string literal, so it stays valid for the whole run. With no default label,
// a compiler can warn when a new enumerator lacks a case; the final return covers values outside
// the enum.
std::string_view PictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::None:
        return "";
    case PictureFormat::Jpeg:
        return "JPEG";
    case PictureFormat::Png:
        return "PNG";
    case PictureFormat::Gif:
        return "GIF";
    case PictureFormat::Bmp:
        return "BMP";
    case PictureFormat::WebP:
        return "WebP";
    case PictureFormat::Avif:
        return "AVIF";
    case PictureFormat::Heif:
        return "HEIC";
    case PictureFormat::Tiff:
        return "TIFF";
    }
    return "";
}

std::string_view ContainerName(Container container) {
    switch (container) {
    case Container::None:
        return "";
    case Container::Mp4:
        return "MP4";
    case Container::Mov:
        return "MOV";
    case Container::ThreeGp:
        return "3GP";
    case Container::WebM:
        return "WebM";
    case Container::Matroska:
        return "MKV";
    case Container::Avi:
        return "AVI";
    case Container::MpegPs:
        return "MPEG";
    }
    return "";
}

// None and Unknown give whole phrases, not bare names, so DescribeMedia must not add "video" after
// them. The sound names follow the same pattern.
std::string_view VideoCodecName(VideoCodec codec) {
    switch (codec) {
    case VideoCodec::None:
        return "no video";
    case VideoCodec::Unknown:
        return "unknown video";
    case VideoCodec::H264:
        return "H.264";
    case VideoCodec::Hevc:
        return "HEVC";
    case VideoCodec::Vp8:
        return "VP8";
    case VideoCodec::Vp9:
        return "VP9";
    case VideoCodec::Av1:
        return "AV1";
    case VideoCodec::Mpeg1:
        return "MPEG-1";
    case VideoCodec::Mpeg2:
        return "MPEG-2";
    case VideoCodec::Mpeg4Part2:
        return "MPEG-4 Part 2";
    case VideoCodec::Mjpeg:
        return "MJPEG";
    case VideoCodec::H263:
        return "H.263";
    }
    return "";
}

std::string_view AudioCodecName(AudioCodec codec) {
    switch (codec) {
    case AudioCodec::None:
        return "no sound";
    case AudioCodec::Unknown:
        return "unknown sound";
    case AudioCodec::Aac:
        return "AAC";
    case AudioCodec::Mp3:
        return "MP3";
    case AudioCodec::Mp2:
        return "MP2";
    case AudioCodec::Opus:
        return "Opus";
    case AudioCodec::Vorbis:
        return "Vorbis";
    case AudioCodec::Pcm:
        return "PCM";
    case AudioCodec::Ac3:
        return "AC-3";
    case AudioCodec::Eac3:
        return "E-AC-3";
    case AudioCodec::Flac:
        return "FLAC";
    case AudioCodec::Alac:
        return "ALAC";
    case AudioCodec::Amr:
        return "AMR";
    }
    return "";
}

namespace {

std::string Size(const MediaInfo& info) {
    // A size with either side zero counts as not known and gives an empty string, which callers
    // test before adding a separator.
    if (info.width == 0 || info.height == 0) {
        return {};
    }
    return std::to_string(info.width) + "x" + std::to_string(info.height);
}

// The codec's name, or for one the check cannot place, its own tag.
template <typename Codec>
std::string CodecText(Codec codec, std::string_view name, const std::string& tag,
                      std::string_view kind) {
    // An unknown codec with tag "abcd" and kind "video" gives "video 'abcd'"; without a tag it
    // falls back to the name, "unknown video".
    if (codec == Codec::Unknown && !tag.empty()) {
        return std::string(kind) + " '" + tag + "'";
    }
    return std::string(name);
}

} // namespace

// A full clip line reads "MP4 clip: H.264 video 1920x1080 turned 90, AAC sound". Pictures and the
// two failure kinds return from inside the switch; only clips go on below it.
std::string DescribeMedia(const MediaInfo& info) {
    std::string text;
    switch (info.kind) {
    case FileKind::Unreadable:
        return "cannot be read: " + info.problem;
    case FileKind::Unknown:
        return "not a picture or clip the check knows";
    case FileKind::Picture:
        text = std::string(PictureFormatName(info.picture)) + " picture";
        if (const std::string size = Size(info); !size.empty()) {
            text += ", " + size;
        }
        // Orientations 0 and 1 add nothing to the text.
        if (info.orientation > 1) {
            text += ", orientation " + std::to_string(info.orientation);
        }
        return text;
    case FileKind::Clip:
        break;
    }
    text = std::string(ContainerName(info.container)) + " clip: ";
    text += CodecText(info.video, VideoCodecName(info.video), info.videoTag, "video");
    // Size and rotation belong to the video, so a clip without any goes straight from "no video"
    // to the sound.
    if (info.video != VideoCodec::None) {
        if (info.video != VideoCodec::Unknown) {
            text += " video";
        }
        if (const std::string size = Size(info); !size.empty()) {
            text += " " + size;
        }
        if (info.rotation != 0) {
            text += " turned " + std::to_string(info.rotation);
        }
    }
    text += ", " + CodecText(info.audio, AudioCodecName(info.audio), info.audioTag, "sound");
    // "no sound", "unknown sound" and "sound 'tag'" already contain the word, so it is added only
    // after a recognised codec's name.
    if (info.audio != AudioCodec::None && info.audio != AudioCodec::Unknown) {
        text += " sound";
    }
    return text;
}

} // namespace vistrelle
