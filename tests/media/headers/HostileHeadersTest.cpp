#include "HeaderBytes.h"
#include "media/headers/ByteSource.h"
#include "media/headers/MediaProbe.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using namespace test;

// Counts what the check reads, to hold it to its bounds.
class CountingSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        read += into.size();
        ++reads;
        return MemorySource::ReadAt(offset, into);
    }
    std::uint64_t read = 0;
    int reads = 0;
};

MediaInfo Probe(const std::string& bytes) {
    MemorySource source(bytes);
    return ProbeMedia(source);
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k) {
        text += piece;
    }
    return text;
}

// The files of the format table, cut at every length: each is read as far as it goes,
// never past its end (the sanitizer builds see that), and never taken as unreadable.
TEST(HostileHeadersTest, EveryTruncationIsReadAsFarAsItGoes) {
    const std::string exif = ExifTiff({"2024:03:01 10:00:00", "+09:00", "5", 6, false});
    const std::string files[] = {
        JpegWithExif(exif, 4032, 3024),
        std::string("RIFF") + Le32(30) + "WEBPVP8X" + Le32(10) + std::string(10, '\x01'),
        std::string("ftyp"),
        Box("ftyp", "qt  " + Be32(0)) + Box("moov", FullBox("mvhd", 0, std::string(96, '\x7F'))),
        Element(0x1A45DFA3, Element(0x4282, "webm")) +
            Element(0x18538067, Element(0x1654AE6B, Element(0xAE, Element(0x83, Bytes({1})) +
                                                                      Element(0x86, "V_VP9")))),
        "RIFF" + Le32(100) + "AVI " + List("hdrl", Chunk("avih", std::string(56, '\x10'))),
        Bytes({0, 0, 1, 0xBA, 0x44}) + std::string(9, '\0') +
            Bytes({0, 0, 1, 0xE0, 0, 8, 0x80, 0, 0, 0, 0, 1, 0xB3, 0x16})};
    for (const std::string& file : files) {
        for (std::size_t length = 0; length <= file.size(); ++length) {
            const MediaInfo info = Probe(file.substr(0, length));
            EXPECT_NE(info.kind, FileKind::Unreadable) << length;
        }
    }
}

struct Bound {
    const char* name;
    std::string bytes;
};

// However the file is laid out, a clip costs at most its budget of bytes and a picture a few
// times its window: the walk is capped in boxes, elements and chunks, and skips what it
// does not need without reading it.
TEST(HostileHeadersTest, ReadingIsBounded) {
    const std::string manyBoxes =
        Box("ftyp", "isom" + Be32(0)) + Repeated(Box("free", ""), 300000) + Box("moov", "");
    std::string nested = Box("trak", "");
    for (int depth = 0; depth < 2000; ++depth) {
        nested = Box("trak", nested);
    }
    const std::string voids =
        Element(0x1A45DFA3, "") +
        Element(0x18538067, Repeated(Element(0xEC, ""), 200000) + Element(0x1654AE6B, ""));
    const std::string chunks =
        "RIFF" + Le32(0xFFFFFFF0) + "AVI " + Repeated(Chunk("JUNK", ""), 200000);
    std::string segments = Bytes({0xFF, 0xD8});
    for (int k = 0; k < 5000; ++k) {
        segments += Bytes({0xFF, 0xE2}) + Be16(2);
    }
    const std::string noStartCodes = Bytes({0, 0, 1, 0xBA, 0x21}) + std::string(4 << 20, '\x55');
    const Bound cases[] = {
        {"many boxes", manyBoxes},
        {"nested boxes", Box("ftyp", "isom" + Be32(0)) + Box("moov", nested)},
        {"many elements", voids},
        {"many chunks", chunks},
        {"many segments", segments},
        {"no start codes", noStartCodes},
    };
    for (const Bound& c : cases) {
        CountingSource source(c.bytes);
        ProbeMedia(source);
        EXPECT_LE(source.read, 1024u * 1024u + 4096u) << c.name;
    }
    CountingSource picture(segments);
    EXPECT_EQ(ProbeMedia(picture).kind, FileKind::Picture);
    EXPECT_LE(picture.read, 64u * 1024u + 4096u);
}

// Sizes that would wrap around, point back or run past the end are not believed.
TEST(HostileHeadersTest, SizesInTheFileAreNotTrusted) {
    const std::string ftyp = Box("ftyp", "isom" + Be32(0));
    // A 64-bit size of 2^64 - 1 and one of 8 (less than its own header).
    const std::string huge = Be32(1) + "moov" + Be32(0xFFFFFFFF) + Be32(0xFFFFFFFF);
    const std::string tiny = Be32(1) + "free" + Be32(0) + Be32(8);
    EXPECT_EQ(Probe(ftyp + huge).kind, FileKind::Clip);
    EXPECT_EQ(Probe(ftyp + tiny + Box("moov", "")).kind, FileKind::Clip);

    // EXIF whose Exif folder is IFD0 itself, and a folder claiming 65535 entries.
    const std::string loop =
        "II" + Le16(42) + Le32(8) + Le16(1) + Le16(0x8769) + Le16(4) + Le32(1) + Le32(8) + Le32(0);
    EXPECT_EQ(Probe(JpegWithExif(loop, 5, 5)).width, 5u);
    const std::string many = "MM" + Be16(42) + Be32(8) + Be16(0xFFFF);
    EXPECT_EQ(Probe(JpegWithExif(many, 6, 6)).width, 6u);
    // An EXIF date whose place lies past the structure's end.
    const std::string away = "II" + Le16(42) + Le32(8) + Le16(1) + Le16(0x8769) + Le16(4) +
                             Le32(1) + Le32(26) + Le32(0) + Le16(1) + Le16(0x9003) + Le16(2) +
                             Le32(20) + Le32(0x7FFFFFF0) + Le32(0);
    EXPECT_EQ(Probe(JpegWithExif(away, 7, 7)).taken, std::nullopt);

    // Matroska sizes of eight bytes all set mean "unknown"; one past the end is cut there.
    const std::string unknown =
        Element(0x1A45DFA3, "") + Bytes({0x18, 0x53, 0x80, 0x67, 0xFF}) +
        Element(0x1654AE6B, Bytes({0xAE, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}));
    EXPECT_EQ(Probe(unknown).kind, FileKind::Clip);

    // HEIF counts far beyond what follows.
    const std::string ipma = FullBox("ipma", 1, Be32(0xFFFFFFFF) + Be32(1) + Bytes({0xFF}));
    const std::string iloc = FullBox("iloc", 2, Bytes({0x88, 0x40}) + Be32(0xFFFFFFFF));
    const std::string meta =
        FullBox("meta", 0,
                FullBox("hdlr", 0, std::string(4, '\0') + "pict") + Box("iprp", ipma) + iloc +
                    FullBox("iinf", 0, Be16(0xFFFF)));
    const MediaInfo heic = Probe(Box("ftyp", "heic" + Be32(0) + "mif1") + meta);
    EXPECT_EQ(heic.kind, FileKind::Picture);
    EXPECT_EQ(heic.picture, PictureFormat::Heif);
}

// A codec's tag from the file goes into log lines and pages: it comes back as printable text.
TEST(HostileHeadersTest, TagsFromTheFileArePrintable) {
    const std::string codec = "V_\x1B[31m<b>\xFF\n" + std::string(100, 'x');
    const std::string mkv =
        Element(0x1A45DFA3, "") +
        Element(0x18538067, Element(0x1654AE6B, Element(0xAE, Element(0x83, Bytes({1})) +
                                                                  Element(0x86, codec))));
    const MediaInfo info = Probe(mkv);
    EXPECT_EQ(info.video, VideoCodec::Unknown);
    EXPECT_EQ(info.videoTag, "V_?[31m<b>??" + std::string(20, 'x'));
}

} // namespace
} // namespace vistrelle
