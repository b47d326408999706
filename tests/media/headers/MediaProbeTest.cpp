/*
 * Builds picture and clip headers byte by byte in memory and checks what the probe reads from
 * them, so these tests need no tool and no file. A builder for each container nests small boxes,
 * chunks or elements into the least a reader needs: type, codec, size, date and turn. Probe wraps
 * the bytes in a MemorySource and hands them to ProbeMedia, and the tests compare the MediaInfo or
 * the sentence DescribeMedia makes of it. Media data is mostly zeros, so whatever is reported has
 * to come from the headers.
 */
#include "media/headers/MediaProbe.h"

#include "HeaderBytes.h"
#include "media/headers/ByteSource.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using namespace test;

MediaInfo Probe(const std::string& bytes) {
    MemorySource source(bytes);
    return ProbeMedia(source);
}

std::string Zeros(std::size_t count) {
    return std::string(count, '\0');
}

// The boxes of a movie: a video track of `entry` (a sample entry's FourCC) sized `width` x
// `height` under `matrix`, and a sound track of `sound`.
std::string VideoEntry(std::string_view fourcc, int width, int height) {
    // The fixed part of a video sample entry is 78 bytes: 6 reserved, the data reference index, 16
    // unused, width and height, and 50 for the rest. The size therefore lies 24 bytes into the
    // content, and a wrong count of zeros would shift it.
    return Box(fourcc, Zeros(6) + Be16(1) + Zeros(16) + Be16(static_cast<std::uint32_t>(width)) +
                           Be16(static_cast<std::uint32_t>(height)) + Zeros(50));
}
std::string SoundEntry(std::string_view fourcc, std::string_view inside = "") {
    return Box(fourcc, Zeros(6) + Be16(1) + Zeros(20) + std::string(inside));
}
std::string Track(std::string_view handler, const std::string& entry,
                  const std::string& matrix = "") {
    // Nine numbers, 36 bytes. The two on the diagonal are 16.16 fixed point, where 0x10000 is 1,
    // but the last is 2.30, where 1 is 0x40000000.
    const std::string identity =
        Be32(0x10000) + Zeros(12) + Be32(0x10000) + Zeros(12) + Be32(0x40000000);
    // The closing eight bytes are the track's own width and height, left at zero. The size a test
    // expects can thus come only from the sample entry.
    const std::string tkhd =
        FullBox("tkhd", 0, Zeros(20) + Zeros(16) + (matrix.empty() ? identity : matrix) + Zeros(8));
    const std::string hdlr = FullBox("hdlr", 0, Zeros(4) + std::string(handler) + Zeros(12));
    const std::string stsd = FullBox("stsd", 0, Be32(1) + entry);
    return Box("trak", tkhd + Box("mdia", hdlr + Box("minf", Box("stbl", stsd))));
}
// The media data stands before the moov box, as in files whose index is written last, so the probe
// has to step over it to find the tracks. A `created` of 0 means that no date was set.
std::string Movie(const std::string& brand, std::uint32_t created, const std::string& tracks) {
    const std::string ftyp = Box("ftyp", brand + Be32(0) + brand);
    const std::string mvhd = FullBox("mvhd", 0, Be32(created) + Zeros(92));
    return ftyp + Box("mdat", Zeros(64)) + Box("moov", mvhd + tracks);
}

// Seconds from 1904 (QuickTime's epoch) of 2021-05-06 07:08:09 UTC.
constexpr std::uint32_t kCreated1904 = 1620284889u + 2082844800u;

// Same layout as the identity matrix in Track. 0xFFFF0000 is -1 in 16.16, so a point (x, y) goes
// to (-y, x), which is a quarter clockwise with y pointing down.
std::string RotatedMatrix() {
    // Turned 90 degrees clockwise, as a phone held upright writes it.
    return Be32(0) + Be32(0x10000) + Zeros(4) + Be32(0xFFFF0000) + Be32(0) + Zeros(4) + Zeros(8) +
           Be32(0x40000000);
}

// With `padded`, coded at 4096x3072 and cropped to 4032x3024 by a clean aperture, as newer
// encoders write pictures whose size is no multiple of their blocks.
std::string Heic(std::string_view brand, std::string_view itemType, bool padded = false) {
    const std::string ftyp =
        Box("ftyp", std::string(brand) + Be32(0) + "mif1" + std::string(brand));
    const std::string hdlr = FullBox("hdlr", 0, Zeros(4) + "pict" + Zeros(12));
    const std::string pitm = FullBox("pitm", 0, Be16(1));
    const std::string infe = FullBox("infe", 2, Be16(1) + Be16(0) + std::string(itemType) + '\0');
    const std::string iinf = FullBox("iinf", 0, Be16(1) + infe);
    const std::string ispe =
        FullBox("ispe", 0, padded ? Be32(4096) + Be32(3072) : Be32(4032) + Be32(3024));
    // irot counts quarter turns anticlockwise: three of them equal one clockwise, which is
    // orientation 6 in EXIF terms.
    const std::string irot = Box("irot", Bytes({3}));
    const std::string clap = Box("clap", Be32(4032) + Be32(1) + Be32(3024) + Be32(1) + Be32(0) +
                                             Be32(1) + Be32(0) + Be32(1));
    // Each byte after the count names a property by its place in ipco, counted from 1, with the
    // top bit set for an essential one. So 0x81 is ispe, 0x83 is clap and 0x02 is irot: crop
    // first, then turn. Reordering the boxes in ipco would make these numbers point at the wrong
    // ones.
    const std::string ipma =
        padded ? FullBox("ipma", 0, Be32(1) + Be16(1) + Bytes({3, 0x81, 0x83, 0x02}))
               : FullBox("ipma", 0, Be32(1) + Be16(1) + Bytes({2, 0x81, 0x02}));
    const std::string iprp = Box("iprp", Box("ipco", ispe + irot + (padded ? clap : "")) + ipma);
    return ftyp + FullBox("meta", 0, hdlr + pitm + iinf + iprp) + Box("mdat", Zeros(32));
}

std::string Avi(std::string_view compression, std::uint16_t sound) {
    const std::string avih = Chunk("avih", Zeros(32) + Le32(640) + Le32(480) + Zeros(16));
    // The handler in strh is left blank, so the codec has to be read from the compression field of
    // strf, the fifth field after the header's size, 40.
    const std::string video =
        List("strl", Chunk("strh", std::string("vids") + "    " + Zeros(48)) +
                         Chunk("strf", Le32(40) + Le32(640) + Le32(480) + Le16(1) + Le16(24) +
                                           std::string(compression) + Zeros(20)));
    const std::string audio = List("strl", Chunk("strh", std::string("auds") + Zeros(52)) +
                                               Chunk("strf", Le16(sound) + Zeros(16)));
    const std::string body =
        std::string("AVI ") + List("hdrl", avih + video + audio) + List("movi", Zeros(16));
    // The RIFF size counts what follows it, including the four letters of "AVI ", but not its own
    // eight bytes.
    return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string Mkv(std::string_view docType, std::string_view video, std::string_view audio) {
    const std::string ebml = Element(0x1A45DFA3, Element(0x4282, docType));
    // 2021-05-06 07:08:09 UTC, in nanoseconds from 2001.
    const std::uint64_t date = (1620284889ull - 978307200ull) * 1000000000ull;
    // The date is one 8-byte big-endian number, written as two halves because the helper writes
    // four bytes.
    const std::string dateBytes =
        Be32(static_cast<std::uint32_t>(date >> 32)) + Be32(static_cast<std::uint32_t>(date));
    const std::string info = Element(0x1549A966, Element(0x4461, dateBytes));
    const std::string videoTrack =
        Element(0xAE, Element(0x83, Bytes({1})) + Element(0x86, video) +
                          Element(0xE0, Element(0xB0, Be16(640)) + Element(0xBA, Be16(360))));
    const std::string audioTrack = Element(0xAE, Element(0x83, Bytes({2})) + Element(0x86, audio));
    const std::string tracks = Element(0x1654AE6B, videoTrack + audioTrack);
    return ebml + Element(0x18538067, info + tracks + Element(0x1F43B675, Zeros(16)));
}

std::string MpegPs(bool mpeg2) {
    // A pack header, then a video packet holding a sequence header for 352x288.
    const std::string pack = mpeg2 ? Bytes({0, 0, 1, 0xBA, 0x44}) + Zeros(8) + Bytes({0xF8})
                                   : Bytes({0, 0, 1, 0xBA, 0x21}) + Zeros(7);
    // Width and height are 12 bits each, packed into three bytes: 16 01 20 splits into 0x160, 352,
    // and 0x120, 288.
    std::string sequence = Bytes({0, 0, 1, 0xB3, 0x16, 0x01, 0x20, 0x13}) + Zeros(4);
    if (mpeg2) {
        sequence += Bytes({0, 0, 1, 0xB5, 0x14}) + Zeros(5);
    }
    sequence += Bytes({0, 0, 1, 0x00}) + Zeros(4);
    // What precedes the payload differs by version: three bytes in MPEG-2, the last giving the
    // length of optional fields, here none, and a single byte in MPEG-1. It counts towards the
    // packet's length.
    const std::string header = mpeg2 ? Bytes({0x80, 0, 0}) : Bytes({0x0F});
    const std::string video = Bytes({0, 0, 1, 0xE0}) +
                              Be16(static_cast<std::uint32_t>(header.size() + sequence.size())) +
                              header + sequence;
    const std::string audioData = Bytes({0xFF, 0xFD, 0x90, 0x00}); // MPEG-1 Layer II
    const std::string audio = Bytes({0, 0, 1, 0xC0}) +
                              Be16(static_cast<std::uint32_t>(header.size() + 4)) + header +
                              audioData;
    return pack + video + audio + Bytes({0, 0, 1, 0xB9});
}

struct Case {
    const char* name;
    std::string bytes;
    std::string described;
};

// What the check says of each format family, from headers as their writers lay them out.
TEST(MediaProbeTest, SaysWhatEachHeaderIs) {
    // Several rows hold a size in an unusual form. The BMP's height is -48, for rows stored top
    // down, and must be told as 48. WebP stores sizes less one: 99 and 49 in 14 bits each give
    // 100x50, and 3F 01 00, low byte first, is 319 and gives 320. The TIFF has its width as a
    // 16-bit value, padded to four bytes, and its height as a 32-bit one. An unknown codec is told
    // by its raw code, not dropped.
    const Case cases[] = {
        {"jpeg", JpegWithExif(ExifTiff({"", "", "", 6, true}), 4032, 3024),
         "JPEG picture, 4032x3024, orientation 6"},
        {"jpeg without exif", JpegWithExif("", 640, 480), "JPEG picture, 640x480"},
        {"png", "\x89PNG\r\n\x1A\n" + Be32(13) + "IHDR" + Be32(800) + Be32(600) + Zeros(5),
         "PNG picture, 800x600"},
        {"gif", "GIF89a" + Le16(320) + Le16(200) + Zeros(8), "GIF picture, 320x200"},
        {"bmp",
         "BM" + Zeros(12) + Le32(40) + Le32(64) + Le32(static_cast<std::uint32_t>(-48)) + Zeros(28),
         "BMP picture, 64x48"},
        {"webp lossless",
         "RIFF" + Le32(20) + "WEBPVP8L" + Le32(5) + Bytes({0x2F}) + Le32((99u) | (49u << 14)),
         "WebP picture, 100x50"},
        {"webp extended",
         "RIFF" + Le32(30) + "WEBPVP8X" + Le32(10) + Zeros(4) +
             Bytes({0x3F, 0x01, 0x00, 0x1F, 0x01, 0x00}),
         "WebP picture, 320x288"},
        {"tiff",
         "MM" + Be16(42) + Be32(8) + Be16(2) + Be16(0x100) + Be16(3) + Be32(1) + Be16(1024) +
             Be16(0) + Be16(0x101) + Be16(4) + Be32(1) + Be32(768) + Be32(0),
         "TIFF picture, 1024x768"},
        {"heic", Heic("heic", "hvc1"), "HEIC picture, 4032x3024, orientation 6"},
        {"padded heic", Heic("heic", "hvc1", true), "HEIC picture, 4032x3024, orientation 6"},
        {"avif", Heic("avif", "av01"), "AVIF picture, 4032x3024, orientation 6"},
        {"mov hevc turned",
         Movie("qt  ", kCreated1904,
               Track("vide", VideoEntry("hvc1", 1920, 1080), RotatedMatrix()) +
                   Track("soun", SoundEntry("sowt"))),
         "MOV clip: HEVC video 1920x1080 turned 90, PCM sound"},
        {"mp4 h264",
         Movie("isom", kCreated1904,
               Track("vide", VideoEntry("avc1", 1280, 720)) + Track("soun", SoundEntry("mp4a"))),
         "MP4 clip: H.264 video 1280x720, AAC sound"},
        {"mp4 part 2 by object type",
         Movie("isom", 0,
               Track("vide", VideoEntry("mp4v", 320, 240)) +
                   Track("soun", SoundEntry("mp4a", FullBox("esds", 0,
                                                            Bytes({3, 13, 0, 1, 0, 4, 8, 0x6B}) +
                                                                Zeros(7))))),
         "MP4 clip: MPEG-4 Part 2 video 320x240, MP3 sound"},
        {"3gp", Movie("3gp4", 0, Track("vide", VideoEntry("s263", 176, 144))),
         "3GP clip: H.263 video 176x144, no sound"},
        {"mov of an unknown codec", Movie("qt  ", 0, Track("vide", VideoEntry("apcn", 1920, 1080))),
         "MOV clip: video 'apcn' 1920x1080, no sound"},
        {"avi", Avi("XVID", 0x55), "AVI clip: MPEG-4 Part 2 video 640x480, MP3 sound"},
        {"avi mjpeg pcm", Avi("MJPG", 1), "AVI clip: MJPEG video 640x480, PCM sound"},
        {"avi unknown", Avi("cvid", 0x1234), "AVI clip: video 'cvid' 640x480, sound '0x1234'"},
        {"webm", Mkv("webm", "V_VP9", "A_OPUS"), "WebM clip: VP9 video 640x360, Opus sound"},
        {"mkv", Mkv("matroska", "V_MPEG4/ISO/AVC", "A_AC3"),
         "MKV clip: H.264 video 640x360, AC-3 sound"},
        {"mpeg-1", MpegPs(false), "MPEG clip: MPEG-1 video 352x288, MP2 sound"},
        {"mpeg-2", MpegPs(true), "MPEG clip: MPEG-2 video 352x288, MP2 sound"},
        {"text", "hello, world", "not a picture or clip the check knows"},
        {"empty", "", "not a picture or clip the check knows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeMedia(Probe(c.bytes)), c.described) << c.name;
    }
}

TEST(MediaProbeTest, ClipsTellWhenTheyWereMade) {
    // The last field is true where the time is known in UTC, as both containers state it.
    const TakenTime made{1620284889, 0, true};
    EXPECT_EQ(Probe(Movie("qt  ", kCreated1904, Track("vide", VideoEntry("avc1", 8, 8)))).taken,
              made);
    EXPECT_EQ(Probe(Mkv("webm", "V_VP8", "A_VORBIS")).taken, made);
    // Nothing said: no date, not 1904.
    EXPECT_EQ(Probe(Movie("isom", 0, Track("vide", VideoEntry("avc1", 8, 8)))).taken, std::nullopt);
}

struct DateCase {
    ExifFields fields;
    std::optional<TakenTime> taken;
};

TEST(MediaProbeTest, ExifDateTakenWithItsOffset) {
    // 2024-03-01 10:00:00 as UTC is 1709287200.
    const DateCase cases[] = {
        {{"2024:03:01 10:00:00", "+09:00", "", 0, true}, TakenTime{1709287200 - 9 * 3600, 0, true}},
        {{"2024:03:01 10:00:00", "-05:30", "", 0, false},
         TakenTime{1709287200 + 5 * 3600 + 1800, 0, true}},
        {{"2024:03:01 10:00:00", "", "25", 0, true}, TakenTime{1709287200, 250000000, false}},
        {{"2024:03:01 10:00:00", "   :  ", "", 0, true}, TakenTime{1709287200, 0, false}},
        {{"0000:00:00 00:00:00", "+01:00", "", 0, true}, std::nullopt},
        {{"2024:02:30 10:00:00", "", "", 0, true}, std::nullopt},
        {{"    :  :     :  :  ", "", "", 0, false}, std::nullopt},
        {{"", "+01:00", "", 1, true}, std::nullopt},
    };
    // The offset is subtracted to reach UTC: 10:00 at +09:00 is 01:00, so 32400 seconds come off,
    // while -05:30 adds 19800. A blank offset keeps the camera's clock as it stands and marks the
    // time as not UTC. A day that does not exist, such as 30 February, gives no date rather than a
    // shifted one.
    for (const DateCase& c : cases) {
        const MediaInfo info = Probe(JpegWithExif(ExifTiff(c.fields), 10, 10));
        EXPECT_EQ(info.taken, c.taken)
            << c.fields.dateTimeOriginal << " " << c.fields.offsetTimeOriginal;
        // A date that cannot be used must not cost the rest of the header: the size is still read.
        EXPECT_EQ(info.width, 10u);
    }
}

} // namespace
} // namespace vistrelle
