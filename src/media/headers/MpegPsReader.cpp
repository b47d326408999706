/*
 * Walks the start of an MPEG program stream, or of a bare video stream, and fills in a clip's
 * video codec, frame size and sound codec. Run steps from start code to start code, skips packs
 * and packets by their lengths, and hands the payloads that PesData locates to Video, MpegAudio or
 * Private. Three flags tie these together: one remembers the form of the packs as a hint for the
 * video codec, the other two end the search for a stream once it is settled. The kind and
 * container are set first, so they stand even when the walk finds nothing more.
 */
#include "media/headers/HeaderReaders.h"

#include <algorithm>

namespace vistrelle::probe {

namespace {

// Bytes of the stream looked through at most: the first video sequence header and the first
// sound frames lie within the first packs.
constexpr std::uint64_t kScanned = 256 * 1024;
// Packets looked at at most.
constexpr int kPackets = 2048;

// These are the fourth byte of a start code, after the prefix 00 00 01.
constexpr std::uint8_t kPack = 0xBA;
// In the walk this is also a boundary: codes from here up are followed by a 16-bit length, those
// below are not.
constexpr std::uint8_t kSystemHeader = 0xBB;
constexpr std::uint8_t kPrivateStream1 = 0xBD;
constexpr std::uint8_t kSequenceHeader = 0xB3;
constexpr std::uint8_t kEnd = 0xB9;

class Scan {
public:
    Scan(HeaderReader& file, MediaInfo& info) : file_(file), info_(info) {}

    void Run() {
        info_.kind = FileKind::Clip;
        info_.container = Container::MpegPs;
        const auto first = file_.Read(0, 4);
        if (!first.empty() && first[3] == kSequenceHeader) {
            Video(0, std::min<std::uint64_t>(file_.Size(), 4096)); // a bare video stream
            return;
        }
        // Bounds where a packet header may lie; the payload it announces can reach past it.
        const std::uint64_t limit = std::min(file_.Size(), kScanned);
        std::uint64_t at = 0;
        // Packs, resyncs and skipped start codes use up the count as well, so damaged data cannot
        // prolong the walk.
        for (int packet = 0; packet < kPackets && at + 6 <= limit; ++packet) {
            const auto head = file_.Read(at, 6);
            if (head.empty()) {
                return;
            }
            if (head[0] != 0 || head[1] != 0 || head[2] != 1) {
                if (!Resync(at, limit)) {
                    return;
                }
                continue;
            }
            const std::uint8_t id = head[3];
            if (id == kEnd) {
                return;
            }
            if (id == kPack) {
                at += PackLength(at);
                continue;
            }
            if (id < kSystemHeader) {
                at += 4; // a start code of the video inside: not a packet
                continue;
            }
            const std::uint16_t length = Be16(head, 4);
            const std::uint64_t payload = at + 6;
            const std::uint64_t end = payload + length;
            if (id >= 0xE0 && id <= 0xEF && !sawVideo_) {
                Video(PesData(payload, end), end);
            } else if (id >= 0xC0 && id <= 0xDF && !sawSound_) {
                MpegAudio(PesData(payload, end));
            } else if (id == kPrivateStream1 && !sawSound_) {
                Private(PesData(payload, end));
            }
            if (sawVideo_ && sawSound_) {
                return;
            }
            at = end;
        }
    }

private:
    // Moves `at` to the next start code prefix, within the limit.
    bool Resync(std::uint64_t& at, std::uint64_t limit) {
        // Starting one byte further on guarantees progress, as the caller found no prefix at the
        // old place.
        for (std::uint64_t from = at + 1; from + 3 <= limit;) {
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(limit - from, 4096));
            const auto bytes = file_.Read(from, count);
            if (bytes.size() < 3) {
                return false;
            }
            for (std::size_t k = 0; k + 2 < bytes.size(); ++k) {
                if (bytes[k] == 0 && bytes[k + 1] == 0 && bytes[k + 2] == 1) {
                    at = from + k;
                    return true;
                }
            }
            // Blocks overlap by two bytes so that a prefix split across them is still found: after
            // 4096 bytes from 0, the next block starts at 4094.
            from += bytes.size() - 2;
        }
        return false;
    }

    // A pack has no length field, so its size follows from the two top bits after the start code.
    // For MPEG-2 the low three bits of byte 13 count stuffing: 0xFB gives 14 + 3 = 17.
    std::uint64_t PackLength(std::uint64_t at) {
        const auto pack = file_.Read(at, 14);
        if (pack.empty()) {
            return 12;
        }
        if ((pack[4] & 0xC0) == 0x40) {
            sawMpeg2Pack_ = true;
            return 14u + (pack[13] & 7u); // MPEG-2, with its stuffing
        }
        return 12; // MPEG-1
    }

    // Where a packet's data starts after its header (MPEG-2's or MPEG-1's form).
    std::uint64_t PesData(std::uint64_t payload, std::uint64_t end) {
        const auto bytes = file_.Read(
            payload, static_cast<std::size_t>(std::min<std::uint64_t>(end - payload, 32)));
        if (bytes.empty()) {
            return end;
        }
        // MPEG-2 gives the length of its optional fields in the third byte: with 5 there, the data
        // starts at payload + 8.
        if ((bytes[0] & 0xC0) == 0x80 && bytes.size() >= 3) {
            return payload + 3 + bytes[2];
        }
        std::size_t k = 0;
        while (k < bytes.size() && bytes[k] == 0xFF) {
            ++k; // stuffing
        }
        if (k < bytes.size() && (bytes[k] & 0xC0) == 0x40) {
            k += 2; // buffer size
        }
        if (k < bytes.size()) {
            // MPEG-1 has no such length: 0010 marks one five-byte time stamp, 0011 two of them,
            // and otherwise a single byte closes the header.
            if ((bytes[k] & 0xF0) == 0x20) {
                k += 5;
            } else if ((bytes[k] & 0xF0) == 0x30) {
                k += 10;
            } else {
                k += 1;
            }
        }
        return payload + k;
    }

    // The sequence header, somewhere in [from, to): MPEG-1 unless its extension says 2.
    void Video(std::uint64_t from, std::uint64_t to) {
        if (from >= to) {
            return;
        }
        const auto bytes =
            file_.Read(from, static_cast<std::size_t>(std::min<std::uint64_t>(to - from, 4096)));
        // An extension or picture counts only after a sequence header, hence the checks of
        // sawVideo_. The scan goes on past the header because what follows can overrule the codec
        // the pack suggested; if neither follows within the bytes read, that suggestion stays.
        for (std::size_t k = 0; k + 7 < bytes.size(); ++k) {
            if (bytes[k] != 0 || bytes[k + 1] != 0 || bytes[k + 2] != 1) {
                continue;
            }
            if (bytes[k + 3] == kSequenceHeader) {
                sawVideo_ = true;
                info_.video = sawMpeg2Pack_ ? VideoCodec::Mpeg2 : VideoCodec::Mpeg1;
                // Width and height are 12 bits each and share the middle byte: 2D 02 40 gives
                // 0x2D0 = 720 and 0x240 = 576.
                info_.width = static_cast<std::uint32_t>(bytes[k + 4] << 4 | bytes[k + 5] >> 4);
                info_.height = static_cast<std::uint32_t>((bytes[k + 5] & 15) << 8 | bytes[k + 6]);
            } else if (bytes[k + 3] == 0xB5 && sawVideo_ && (bytes[k + 4] >> 4) == 1) {
                info_.video = VideoCodec::Mpeg2; // a sequence extension
                return;
            } else if (bytes[k + 3] == 0x00 && sawVideo_) {
                info_.video = VideoCodec::Mpeg1; // the first picture: no extension came
                return;
            }
        }
    }

    void MpegAudio(std::uint64_t at) {
        const auto frame = file_.Read(at, 2);
        sawSound_ = true;
        if (frame.empty() || frame[0] != 0xFF || (frame[1] & 0xE0) != 0xE0) {
            info_.audio = AudioCodec::Unknown;
            return;
        }
        // The two layer bits count backwards: 0xFB yields 1, Layer III, and 0xFD yields 2, Layer
        // II.
        const int layer = (frame[1] >> 1) & 3;
        info_.audio = layer == 1 ? AudioCodec::Mp3 : AudioCodec::Mp2;
    }

    // Only a sub-stream that is sound sets sawSound_, so a subtitle packet leaves the search open
    // for a later one.
    void Private(std::uint64_t at) {
        const auto sub = file_.Read(at, 1);
        if (sub.empty()) {
            return;
        }
        // Sub-streams 0x80 to 0x87 are AC-3, 0x88 to 0x8F DTS, 0xA0 to 0xA7 PCM; the others
        // (subtitles, menus) are no sound.
        if (sub[0] >= 0x80 && sub[0] <= 0x87) {
            info_.audio = AudioCodec::Ac3;
        } else if (sub[0] >= 0xA0 && sub[0] <= 0xA7) {
            info_.audio = AudioCodec::Pcm;
        } else if (sub[0] >= 0x88 && sub[0] <= 0x8F) {
            info_.audio = AudioCodec::Unknown;
            info_.audioTag = "DTS";
        } else {
            return;
        }
        sawSound_ = true;
    }

    HeaderReader& file_;
    MediaInfo& info_;
    bool sawMpeg2Pack_ = false;
    bool sawVideo_ = false;
    bool sawSound_ = false;
};

} // namespace

void ReadMpegPs(HeaderReader& file, MediaInfo& info) {
    Scan(file, info).Run();
}

} // namespace vistrelle::probe
