/*
 * Maps the codec tags found in container headers to the VideoCodec and AudioCodec enums. Text tags
 * are looked up in constant tables, searched from the top by one of two templates: Exact wants the
 * whole tag to be equal, while Prefix accepts an id that begins with a row's tag. Numeric tags are
 * compared directly in code. A tag that matches nothing gives Unknown rather than an error, so a
 * caller can still keep the raw tag and report it.
 */
#include "media/headers/CodecTags.h"

#include "util/AsciiCase.h"

namespace vistrelle {

namespace {

// The view points at a string literal in the tables below, so a row owns no text and can be
// constexpr.
template <typename Codec> struct Tag {
    std::string_view tag;
    Codec codec;
};

// Matched with its letter case intact, unlike the AVI table: "avc1" is found, "AVC1" is not.
constexpr Tag<VideoCodec> kVideoEntries[] = {
    {"avc1", VideoCodec::H264},       {"avc3", VideoCodec::H264},  {"hvc1", VideoCodec::Hevc},
    {"hev1", VideoCodec::Hevc},       {"dvh1", VideoCodec::Hevc},  {"dvhe", VideoCodec::Hevc},
    {"vp08", VideoCodec::Vp8},        {"vp09", VideoCodec::Vp9},   {"av01", VideoCodec::Av1},
    {"mp4v", VideoCodec::Mpeg4Part2}, {"jpeg", VideoCodec::Mjpeg}, {"mjpa", VideoCodec::Mjpeg},
    {"mjpb", VideoCodec::Mjpeg},      {"s263", VideoCodec::H263},  {"h263", VideoCodec::H263},
    {"mp1v", VideoCodec::Mpeg1},      {"mp2v", VideoCodec::Mpeg2}, {"xvid", VideoCodec::Mpeg4Part2},
};

// Spaces and capitals are part of a tag: "raw " needs its fourth character, because a FourCC read
// from a file is four bytes long, and "Opus" must be spelled just so.
constexpr Tag<AudioCodec> kAudioEntries[] = {
    {"mp4a", AudioCodec::Aac},  {".mp3", AudioCodec::Mp3},  {"Opus", AudioCodec::Opus},
    {"fLaC", AudioCodec::Flac}, {"alac", AudioCodec::Alac}, {"ac-3", AudioCodec::Ac3},
    {"ec-3", AudioCodec::Eac3}, {"samr", AudioCodec::Amr},  {"sawb", AudioCodec::Amr},
    {"sowt", AudioCodec::Pcm},  {"twos", AudioCodec::Pcm},  {"lpcm", AudioCodec::Pcm},
    {"ipcm", AudioCodec::Pcm},  {"fpcm", AudioCodec::Pcm},  {"in24", AudioCodec::Pcm},
    {"in32", AudioCodec::Pcm},  {"fl32", AudioCodec::Pcm},  {"fl64", AudioCodec::Pcm},
    {"raw ", AudioCodec::Pcm},  {"NONE", AudioCodec::Pcm},  {"ulaw", AudioCodec::Pcm},
};

// Compared in lower case.
constexpr Tag<VideoCodec> kAviVideo[] = {
    {"h264", VideoCodec::H264},       {"x264", VideoCodec::H264},
    {"avc1", VideoCodec::H264},       {"hevc", VideoCodec::Hevc},
    {"h265", VideoCodec::Hevc},       {"hev1", VideoCodec::Hevc},
    {"xvid", VideoCodec::Mpeg4Part2}, {"divx", VideoCodec::Mpeg4Part2},
    {"dx50", VideoCodec::Mpeg4Part2}, {"fmp4", VideoCodec::Mpeg4Part2},
    {"mp4v", VideoCodec::Mpeg4Part2}, {"m4s2", VideoCodec::Mpeg4Part2},
    {"3iv2", VideoCodec::Mpeg4Part2}, {"mjpg", VideoCodec::Mjpeg},
    {"avrn", VideoCodec::Mjpeg},      {"mpg1", VideoCodec::Mpeg1},
    {"mpg2", VideoCodec::Mpeg2},      {"vp80", VideoCodec::Vp8},
    {"vp90", VideoCodec::Vp9},        {"av01", VideoCodec::Av1},
    {"h263", VideoCodec::H263},
};

// Longest prefix first where one is the start of another.
constexpr Tag<VideoCodec> kMatroskaVideo[] = {
    {"V_MPEG4/ISO/AVC", VideoCodec::H264},
    {"V_MPEGH/ISO/HEVC", VideoCodec::Hevc},
    {"V_VP8", VideoCodec::Vp8},
    {"V_VP9", VideoCodec::Vp9},
    {"V_AV1", VideoCodec::Av1},
    {"V_MPEG1", VideoCodec::Mpeg1},
    {"V_MPEG2", VideoCodec::Mpeg2},
    {"V_MPEG4/ISO/", VideoCodec::Mpeg4Part2},
    {"V_MJPEG", VideoCodec::Mjpeg},
};

// No row here is the start of another, so their order does not matter. A shorter row such as
// "A_MPEG" would have to go below the two that extend it.
constexpr Tag<AudioCodec> kMatroskaAudio[] = {
    {"A_AAC", AudioCodec::Aac},   {"A_MPEG/L3", AudioCodec::Mp3},   {"A_MPEG/L2", AudioCodec::Mp2},
    {"A_OPUS", AudioCodec::Opus}, {"A_VORBIS", AudioCodec::Vorbis}, {"A_PCM/", AudioCodec::Pcm},
    {"A_EAC3", AudioCodec::Eac3}, {"A_AC3", AudioCodec::Ac3},       {"A_FLAC", AudioCodec::Flac},
    {"A_ALAC", AudioCodec::Alac},
};

// N is deduced from the array, so a table can grow without a count to keep in step. The Codec enum
// must have an Unknown value.
template <typename Codec, std::size_t N>
Codec Exact(const Tag<Codec> (&tags)[N], std::string_view tag) {
    for (const auto& row : tags) {
        if (row.tag == tag) {
            return row.codec;
        }
    }
    return Codec::Unknown;
}

// The first hit wins, so the order of rows matters: were "V_MPEG4/ISO/" above "V_MPEG4/ISO/AVC",
// H.264 would come out as MPEG-4 Part 2. As no row is empty, an empty id gives Unknown.
template <typename Codec, std::size_t N>
Codec Prefix(const Tag<Codec> (&tags)[N], std::string_view id) {
    for (const auto& row : tags) {
        if (id.starts_with(row.tag)) {
            return row.codec;
        }
    }
    return Codec::Unknown;
}

} // namespace

VideoCodec VideoOfSampleEntry(std::string_view fourcc) {
    return Exact(kVideoEntries, fourcc);
}

AudioCodec AudioOfSampleEntry(std::string_view fourcc) {
    return Exact(kAudioEntries, fourcc);
}

VideoCodec VideoOfObjectType(std::uint8_t objectType) {
    if (objectType == 0x20) {
        return VideoCodec::Mpeg4Part2;
    }
    if (objectType == 0x21) {
        return VideoCodec::H264;
    }
    if (objectType == 0x23) {
        return VideoCodec::Hevc;
    }
    // Both ends count, so six values share this codec. The range stops at 0x65 because 0x66 to
    // 0x68 are audio and belong to AudioOfObjectType.
    if (objectType >= 0x60 && objectType <= 0x65) {
        return VideoCodec::Mpeg2;
    }
    if (objectType == 0x6A) {
        return VideoCodec::Mpeg1;
    }
    if (objectType == 0x6C) {
        return VideoCodec::Mjpeg;
    }
    // An audio type such as 0x40 ends here too: the two functions split one number space, and each
    // answers Unknown for the other's values.
    return VideoCodec::Unknown;
}

AudioCodec AudioOfObjectType(std::uint8_t objectType) {
    if (objectType == 0x40 || (objectType >= 0x66 && objectType <= 0x68)) {
        return AudioCodec::Aac;
    }
    if (objectType == 0x69 || objectType == 0x6B) {
        return AudioCodec::Mp3; // MPEG audio; writers put MP3 under both
    }
    if (objectType == 0xA5) {
        return AudioCodec::Ac3;
    }
    if (objectType == 0xA6) {
        return AudioCodec::Eac3;
    }
    if (objectType == 0xAD) {
        return AudioCodec::Opus;
    }
    if (objectType == 0xDD) {
        return AudioCodec::Vorbis;
    }
    return AudioCodec::Unknown;
}

VideoCodec VideoOfAviFourCc(std::string_view fourcc) {
    // Folding comes before the lookup, so the rows of kAviVideo must be in lower case; one with a
    // capital could not match. "XVID" becomes "xvid" and gives Mpeg4Part2.
    return Exact(kAviVideo, FoldedAscii(fourcc));
}

AudioCodec AudioOfWaveFormat(std::uint16_t formatTag) {
    switch (formatTag) {
    case 0x0001: // integer PCM
    case 0x0003: // floating point PCM
    case 0x0006: // A-law
    case 0x0007: // mu-law
    case 0xFFFE: // extensible, in practice PCM
        return AudioCodec::Pcm;
    case 0x0050:
        return AudioCodec::Mp2;
    case 0x0055:
        return AudioCodec::Mp3;
    case 0x00FF:
    case 0x1610:
    case 0x706D:
        return AudioCodec::Aac;
    case 0x2000:
        return AudioCodec::Ac3;
    case 0x674F:
    case 0x6750:
    case 0x6751:
        return AudioCodec::Vorbis;
    case 0xF1AC:
        return AudioCodec::Flac;
    default:
        return AudioCodec::Unknown;
    }
}

VideoCodec VideoOfMatroskaId(std::string_view codecId) {
    // Compared without folding, so the id must have the capitals of the table.
    return Prefix(kMatroskaVideo, codecId);
}

AudioCodec AudioOfMatroskaId(std::string_view codecId) {
    return Prefix(kMatroskaAudio, codecId);
}

} // namespace vistrelle
