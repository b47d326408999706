#pragma once

// The tags containers give codecs, mapped to the codecs the check names: one table per
// kind of tag.

#include "media/headers/MediaProbe.h"

#include <cstdint>
#include <string_view>

namespace vistrelle {

// An ISO base media sample entry ("avc1", "hvc1", "mp4a", "sowt"). For "mp4v" and "mp4a"
// the codec is the default one; the entry's object type, when read, decides.
VideoCodec VideoOfSampleEntry(std::string_view fourcc);
AudioCodec AudioOfSampleEntry(std::string_view fourcc);

// The MPEG-4 object type of an elementary stream descriptor (0x20, 0x40, 0x6B, ...).
VideoCodec VideoOfObjectType(std::uint8_t objectType);
AudioCodec AudioOfObjectType(std::uint8_t objectType);

// An AVI stream's compression FourCC ("XVID", "H264", "MJPG"), in any letter case.
VideoCodec VideoOfAviFourCc(std::string_view fourcc);
// A WAVE format tag (1 PCM, 0x55 MP3, 0x2000 AC-3, ...).
AudioCodec AudioOfWaveFormat(std::uint16_t formatTag);

// A Matroska CodecID ("V_MPEG4/ISO/AVC", "A_OPUS"); prefixes count ("A_AAC/MPEG4/LC").
VideoCodec VideoOfMatroskaId(std::string_view codecId);
AudioCodec AudioOfMatroskaId(std::string_view codecId);

} // namespace vistrelle
